// A decoded image: one frame, or the frames of an animated GIF with their
// durations. Pixels are premultiplied ARGB in native 32-bit words (cairo's
// layout). The size is in points: pixels divided by the scale (2 for "@2x").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

namespace plat {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image {
 public:
  struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // width * height words, row by row
    double duration = 0;                // seconds this frame shows (animations)
  };

  // A bundle image by name: "name" tries name@3x.png, name@2x.png, name.png
  // (the screen's scale first), then name.jpg, name.gif; a name with an
  // extension is looked up as given. Nothing when it is missing or undecodable.
  static ImagePtr named(std::string_view name);
  // PNG, JPEG or GIF bytes (other formats gdk-pixbuf reads work too).
  static ImagePtr fromData(std::string_view bytes, double scale = 1);
  static ImagePtr fromFile(const std::string& path, double scale = 0);  // 0: from the "@Nx" in the name
  static ImagePtr fromFrames(std::vector<Frame> frames, double scale = 1);

  Size size() const;
  double scale() const { return scale_; }
  int pixelWidth() const { return frames_.empty() ? 0 : frames_[0].width; }
  int pixelHeight() const { return frames_.empty() ? 0 : frames_[0].height; }
  std::size_t frameCount() const { return frames_.size(); }
  const Frame& frame(std::size_t i) const { return frames_[i]; }
  bool isAnimated() const { return frames_.size() > 1; }
  double duration() const;  // total of the frames
  // The frame showing `seconds` after the animation started (looping).
  std::size_t frameIndexAt(double seconds) const;
  // Unpremultiplied colour of one pixel (clear outside the image).
  Color pixelAt(int x, int y, std::size_t frame = 0) const;

  // A copy at the given opacity (every pixel's alpha multiplied).
  ImagePtr withAlpha(double alpha) const;
  // The first frame as PNG bytes.
  std::string pngData() const;
  // The first frame as JPEG bytes at `quality` (0 to 1), over white where it is
  // transparent; empty when it cannot be encoded.
  std::string jpegData(double quality) const;
  // The first frame drawn into a new bitmap of exactly `width` x `height`
  // pixels at scale 1 (smooth filtering); nothing for a size below 1 pixel.
  ImagePtr drawnAtPixelSize(int width, int height) const;
  bool writePng(const std::string& path) const;

 private:
  std::vector<Frame> frames_;
  double scale_ = 1;
};

}  // namespace plat
