// The replies of the native pages from arbitrary bytes: read as the pages' requests
// read them, then handed to the home, list, member and category pages, which lay
// out and fill their cells; the home page's reply also goes through its cache.
// Any reply builds some page, never a crash.
#include <memory>

#include "base/DataRequest.h"
#include "base/DictionaryExtras.h"
#include "pages/ClassificationListViewController.h"
#include "pages/ListViewController.h"
#include "pages/MainViewController.h"
#include "pages/PersonViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Window.h"
#include "tests/fuzz/FuzzApp.h"

namespace {

// The page in a window of its own, its collection views laid out so that each
// visible cell is made and filled.
template <typename Page>
std::shared_ptr<Page> shown(const std::shared_ptr<plat::Window>& window) {
  auto page = std::make_shared<Page>();
  window->setRootViewController(page);
  page->view()->layoutIfNeeded();
  return page;
}

void layOut(plat::View& view) {
  view.setNeedsLayout();
  view.layoutIfNeeded();
  for (const plat::ViewPtr& child : std::vector<plat::ViewPtr>(view.subviews())) layOut(*child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUpApp();
  const std::string_view input = fuzz::text(data, size);
  plat::HttpResponse response;
  response.status = 200;
  response.contentType = "text/html";
  response.body = std::string(input);
  plat::Value reply;
  if (plat::readJsonReply(response, DataRequest::getAcceptedContentTypes(), &reply)) return 0;

  static const std::shared_ptr<plat::Window> window = [] {
    auto w = plat::Window::make();
    w->makeKeyAndVisible();
    return w;
  }();
  fuzz::runMainLoop();  // the pages' own first requests fail (no network) and show their caches

  auto home = shown<MainViewController>(window);
  home->updateDataWithDic(reply);
  layOut(*home->view());
  // The home page keeps its reply as a property list, and shows it when offline.
  DictionaryExtras::writeDic(DictionaryExtras::withoutNulls(reply), MainViewController::kCacheFile);
  home->updateDataWithDic(DictionaryExtras::readDicFromFile(MainViewController::kCacheFile).value_or(plat::Value()));

  auto list = shown<ListViewController>(window);
  list->updateDataWithDic(reply);
  list->updateDataWithDic(reply);  // the next page appends
  layOut(*list->view());

  auto member = shown<PersonViewController>(window);
  member->updateDataWithDic(reply);
  layOut(*member->view());

  auto category = shown<ClassificationListViewController>(window);
  if (category->leftView()) category->leftView()->updateDataWithDic(reply);
  if (category->rightView()) {
    category->rightView()->updateDataWithDic(reply);
    category->rightView()->loadMoreData();
  }
  layOut(*category->view());
  fuzz::runMainLoop();
  window->setRootViewController(nullptr);
  fuzz::runMainLoop();
  return 0;
}
