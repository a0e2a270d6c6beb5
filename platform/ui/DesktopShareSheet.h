// The desktop's own share sheet: an action sheet over the key window whose
// rows are what the desktop can do with a request's items. Copying text, a
// link or an image, opening a link in the browser, saving the images to the
// photo album and mailing the links through the desktop's mailto handler; a
// request's excluded activities take their rows away (but for the picture
// rows of a request that keeps the apps' targets), and "取消" closes the
// sheet. What the rows reach lies outside this layer: the caller passes it in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/ShareSheet.h"

namespace plat {

struct DesktopShareSheetActions {
  std::function<void(const std::string& text)> copyText;
  std::function<void(const ImagePtr& image)> copyImage;
  // Saves one image to the photo album; false when it could not be saved.
  std::function<bool(const ImagePtr& image)> saveImage;
  // Hands a web or mailto address to the desktop; empty: openExternalUrl.
  std::function<void(const std::string& address)> openUrl;
};

struct ShareSheetRow {
  std::string title;
  const char* activity;  // the ShareActivity name that leaves the row out
  std::function<void()> run;
  bool takesPictures = false;  // saves or copies the request's pictures
};

// The rows for a request, in the sheet's order, without the excluded ones
// (a request that keeps the apps' targets keeps the picture rows) and without
// those that have no item to act on (or no action to reach).
std::vector<ShareSheetRow> shareSheetRows(const ShareSheetRequest& request, const DesktopShareSheetActions& actions);

// "mailto:" with the first text as the subject and the links, one a line, as
// the body; empty when the request has no link.
std::string shareMailtoAddress(const ShareSheetRequest& request);

// Presents the sheet over whatever the window of `from` shows on top (the key
// window's when `from` is in none); null when there is nothing to present from.
std::shared_ptr<AlertController> presentDesktopShareSheet(ViewController* from, const ShareSheetRequest& request,
                                                          DesktopShareSheetActions actions);

// A presenter for ShareSheet::setPresenter that shows the desktop sheet.
ShareSheet::Presenter desktopShareSheetPresenter(DesktopShareSheetActions actions);

}  // namespace plat
