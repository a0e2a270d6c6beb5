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

struct ShareSheetRequest {
  std::vector<ShareActivityItem> items;
  std::vector<std::string> excludedActivities;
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
