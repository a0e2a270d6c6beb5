// The photo album: on the desktop the user's pictures folder (the XDG pictures
// folder, ~/Pictures when none is set); a test sets a folder of its own. Saved
// files get generated names ("IMG_<date>_<time>[_N].<ext>") and never replace a
// file that is already there; each file appears whole or not at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Image.h"

namespace plat {

class PhotoAlbum {
 public:
  // The folder the album saves into; empty goes back to the desktop's.
  static void setFolder(std::string path);
  static std::string folder();

  // An image's bytes as they came (JPEG, PNG, GIF, TIFF, WebP), named by their
  // kind; nothing when they are no image of those kinds or cannot be written.
  static std::optional<std::string> saveImageData(std::string_view bytes);
  // A decoded image, written as PNG.
  static std::optional<std::string> saveImage(const ImagePtr& image);
  // Whether the file is a video the album takes (a media file with a video track).
  static bool isVideoCompatible(const std::string& path);
  // A copy of a video file, keeping its extension (".mp4" when it has none).
  static std::optional<std::string> saveVideo(const std::string& path);
};

// The kind of image that bytes begin with, told by their first byte as the
// download check reads it: "jpeg" (0xFF), "png" (0x89), "gif" (0x47), "tiff" (0x49,
// 0x4D), "webp" (12 bytes or more of "RIFF....WEBP"); empty for anything else.
std::string imageKindOfData(std::string_view bytes);

}  // namespace plat
