// The platform's share sheet: what the desktop can do with a page's items
// (copy the text, the link or the image, open the link, save the image, mail
// the link). A backend installs how it is shown; without one (headless runs)
// the sheet only records what it was given.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace plat {

class ViewController;

// One item of a share, in the caller's order.
struct ShareActivityItem {
  std::optional<std::string> text;
  ImagePtr image;
  std::optional<std::string> url;
  static ShareActivityItem ofText(std::string t) { return {std::move(t), nullptr, std::nullopt}; }
  static ShareActivityItem ofImage(ImagePtr i) { return {std::nullopt, std::move(i), std::nullopt}; }
  static ShareActivityItem ofUrl(std::string u) { return {std::nullopt, nullptr, std::move(u)}; }
};

// The activities a request can leave out (its `excludedActivities`). The
// desktop sheet offers the first four; the others name what a phone's sheet
// offers and the desktop has not, so leaving them out changes nothing here.
namespace ShareActivity {
inline constexpr char CopyToPasteboard[] = "copyToPasteboard";  // every copy row
inline constexpr char OpenInBrowser[] = "openInBrowser";
inline constexpr char SaveToCameraRoll[] = "saveToCameraRoll";
inline constexpr char Mail[] = "mail";
inline constexpr char PostToFacebook[] = "postToFacebook";
inline constexpr char PostToTwitter[] = "postToTwitter";
inline constexpr char PostToWeibo[] = "postToWeibo";
inline constexpr char Message[] = "message";
inline constexpr char Print[] = "print";
inline constexpr char AssignToContact[] = "assignToContact";
inline constexpr char AddToReadingList[] = "addToReadingList";
inline constexpr char PostToFlickr[] = "postToFlickr";
inline constexpr char PostToVimeo[] = "postToVimeo";
inline constexpr char PostToTencentWeibo[] = "postToTencentWeibo";
inline constexpr char AirDrop[] = "airDrop";
inline constexpr char OpenInBooks[] = "openInBooks";
}  // namespace ShareActivity

struct ShareSheetRequest {
  std::vector<ShareActivityItem> items;
  std::vector<std::string> excludedActivities;  // ShareActivity names
  // The phone's sheet keeps other apps' share targets whatever it excludes (a
  // share meant for one app leaves its target in place). The desktop has none:
  // its own picture rows (save to the album, copy the picture) stand in for
  // them, and the exclusions do not take those away.
  bool keepsAppTargets = false;
};

class ShareSheet {
 public:
  using Presenter = std::function<void(ViewController* from, const ShareSheetRequest& request)>;
  static void present(ViewController* from, ShareSheetRequest request);
  static void setPresenter(Presenter presenter);
  // Every request since the last clear (also when a presenter shows them).
  static const std::vector<ShareSheetRequest>& presented();
  static void clearPresented();
};

}  // namespace plat
