/*
 * Turns a share request into the rows of an action sheet and presents it. itemsOf() sorts the
 * request's items by kind, shareSheetRows() builds a row for each thing that can be done with
 * them, and presentDesktopShareSheet() finds the controller to present from and makes each row an
 * alert action. The rows hold copies of what they act on, so they can run after the request is
 * gone.
 */
#include "platform/ui/DesktopShareSheet.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/net/Url.h"
#include "platform/ui/ExternalUrl.h"
#include "platform/ui/Window.h"

namespace plat {

namespace {

struct Items {
  std::vector<std::string> texts, urls;
  std::vector<ImagePtr> images;
};

// One item may carry a text, an image and a link at once and then lands in all three lists. Empty
// strings and null images are dropped here, so the callers only need to test whether a list is
// empty.
Items itemsOf(const ShareSheetRequest& request) {
  Items items;
  for (const ShareActivityItem& item : request.items) {
    if (item.text && !item.text->empty()) items.texts.push_back(*item.text);
    if (item.image) items.images.push_back(item.image);
    if (item.url && !item.url->empty()) items.urls.push_back(*item.url);
  }
  return items;
}

// The line break goes before each line but the first: "a" and "b" give "a\nb", with none at the
// end.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

}  // namespace

std::string shareMailtoAddress(const ShareSheetRequest& request) {
  const Items items = itemsOf(request);
  if (items.urls.empty()) return {};
  std::string address = "mailto:?";
  // Only the first text fits the subject. The "&" comes with it, so a request without texts gives
  // "mailto:?body=...".
  if (!items.texts.empty()) address += "subject=" + percentEncode(items.texts.front()) + "&";
  return address + "body=" + percentEncode(joined(items.urls));
}

std::vector<ShareSheetRow> shareSheetRows(const ShareSheetRequest& request, const DesktopShareSheetActions& actions) {
  const Items items = itemsOf(request);
  // Unlike the copy and save actions, opening has a fallback, so the browser and mail rows below
  // depend only on the links.
  auto open = actions.openUrl ? actions.openUrl : [](const std::string& address) { openExternalUrl(address); };
  std::vector<ShareSheetRow> rows;
  if (!items.texts.empty() && actions.copyText)
    rows.push_back({"复制文本", ShareActivity::CopyToPasteboard,
                    [copy = actions.copyText, text = joined(items.texts)] { copy(text); }});
  if (!items.urls.empty() && actions.copyText)
    rows.push_back({"复制链接", ShareActivity::CopyToPasteboard,
                    [copy = actions.copyText, text = joined(items.urls)] { copy(text); }});
  // Copies the first image only, whereas the save row below takes all of them.
  if (!items.images.empty() && actions.copyImage)
    rows.push_back({"复制图片", ShareActivity::CopyToPasteboard,
                    [copy = actions.copyImage, image = items.images.front()] { copy(image); }, true});
  // The browser row opens the first link that passes the web address test; when none does, the row
  // is left out though the links can still be copied or mailed.
  const auto web = std::find_if(items.urls.begin(), items.urls.end(),
                                [](const std::string& u) { return plat::isLowerCaseWebAddress(u); });
  if (web != items.urls.end())
    rows.push_back({"在浏览器中打开", ShareActivity::OpenInBrowser, [open, address = *web] { open(address); }});
  if (!items.images.empty() && actions.saveImage)
    rows.push_back({"存储到相册", ShareActivity::SaveToCameraRoll,
                    [save = actions.saveImage, images = items.images] {
                      // A failed image is logged and the loop goes on, so the remaining images are
                      // still saved.
                      for (const ImagePtr& image : images)
                        if (!save(image)) log("an image of the share could not be saved to the photo album");
                    },
                    true});
  if (!items.urls.empty())
    rows.push_back(
        {"通过邮件发送", ShareActivity::Mail, [open, address = shareMailtoAddress(request)] { open(address); }});
  const auto& excluded = request.excludedActivities;
  // The exclusions are applied last, over the finished rows. The picture test comes first, so with
  // keepsAppTargets set the copy-image and save rows stay even when their activity is on the
  // excluded list.
  std::erase_if(rows, [&](const ShareSheetRow& row) {
    if (row.takesPictures && request.keepsAppTargets) return false;
    return std::find(excluded.begin(), excluded.end(), row.activity) != excluded.end();
  });
  return rows;
}

std::shared_ptr<AlertController> presentDesktopShareSheet(ViewController* from, const ShareSheetRequest& request,
                                                          DesktopShareSheetActions actions) {
  // The top of what the window of `from` presents (a child controller does
  // not know what its outermost controller presents); a controller whose view
  // a full-screen presentation took out of its window: the key window's.
  Window* window = from && from->isViewLoaded() ? from->view()->window() : nullptr;
  if (!window) window = Window::keyWindow();
  if (window && window->rootViewController()) from = window->rootViewController();
  // Still null only when the caller gave no controller and no window offered a root. A controller
  // outside any window is otherwise used as it was passed.
  if (!from) return nullptr;
  while (from->presentedViewController()) from = from->presentedViewController();
  const Items items = itemsOf(request);
  // The header shows what goes out: the text over the link.
  auto sheet = AlertController::make(items.texts.empty() ? "" : items.texts.front(),
                                     items.urls.empty() ? "" : items.urls.front(), AlertControllerStyle::ActionSheet);
  // The row's closure is moved into the action, which therefore owns everything it needs once the
  // vector of rows is destroyed at the end of the loop.
  for (ShareSheetRow& row : shareSheetRows(request, actions))
    sheet->addAction({row.title, AlertActionStyle::Default, [run = std::move(row.run)](const AlertAction&) { run(); }});
  sheet->addAction({"取消", AlertActionStyle::Cancel, {}});
  from->presentViewController(sheet, true);
  return sheet;
}

ShareSheet::Presenter desktopShareSheetPresenter(DesktopShareSheetActions actions) {
  // The presenter keeps its own copy of the actions and passes a fresh copy at each call, so it
  // can be used for many requests.
  return [actions = std::move(actions)](ViewController* from, const ShareSheetRequest& request) {
    presentDesktopShareSheet(from, request, actions);
  };
}

}  // namespace plat
