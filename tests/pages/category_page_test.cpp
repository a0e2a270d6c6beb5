// The native category page against a local server: the two panes, the
// category list and its selection, the goods addresses page by page, the
// footer's states, the caches of both panes and the launch hand-off.
#include <gtest/gtest.h>

#include <cmath>

#include "base/DictionaryExtras.h"
#include "pages/ClassificationListViewController.h"
#include "platform/ui/Window.h"
#include "tests/pages/HomePageFixture.h"

namespace {

using plat::Rect;
using plat::Value;

class CategoryPageTest : public HomePageTest {
 protected:
  Value categorySettings() const {
    Value s = settings();
    s["Tabbar"].mutableArray()[0]["btn_url"] = server_.url("/cat/5");
    s["nativeLinkageMatchUrl"] = server_.url("/cat/*");
    s["nativeLinkageApiUrl"] = server_.url("/cats");
    s["nativeLinkageApiParam"] = "p";
    s["isNativeLinkageNav"] = "1";
    s["nativeLinkageNavLeftFuntion"] = "7";
    return s;
  }
  std::string categories(int n = 3) const {
    const char* links[] = {"/goods/a", "/goods/b?x=1", "/goods/c"};
    std::string list;
    for (int i = 0; i < n; ++i)
      list += std::string(i ? "," : "") + R"({"name":")" + std::string(1, static_cast<char>('A' + i)) +
              R"(","link":")" + server_.url(links[i]) + "\"}";
    return R"({"list":[)" + list + "]}";
  }
  static std::string goods(int items, int current, int all, const std::string& name = "g", int num = 3) {
    std::string list;
    for (int i = 0; i < items; ++i) list += std::string(i ? "," : "") + R"({"txt":")" + name + R"(","size":12})";
    return R"({"num":)" + std::to_string(num) + R"(,"current":)" + std::to_string(current) + R"(,"all":)" +
           std::to_string(all) + R"(,"list":[)" + list + "]}";
  }
  ClassificationListViewController* startCategory(const std::function<void()>& installed = {}) {
    page_ = dynamic_cast<ClassificationListViewController*>(startRoot(categorySettings(), installed));
    if (page_) settle();
    return page_;
  }
  // Until every request sent has its answer handled.
  void settle() {
    EXPECT_TRUE(loop_->drain(10));
    loop_->runUntilIdle();
    loop_->advance(1);
    EXPECT_TRUE(loop_->drain(10));
    loop_->runUntilIdle();
  }
  std::vector<std::string> goodsQueries(const std::string& path) const {
    std::vector<std::string> out;
    for (auto& r : requestsTo(path)) out.push_back(r.query);
    return out;
  }
  BHCategoryRightCollectionView& grid() const { return *page_->rightView(); }
  ClassificationListViewController* page_ = nullptr;
};

TEST_F(CategoryPageTest, PanesFirstCategoryHighlightAndSquareItems) {
  setRoute("/cats", categories());
  setRoute("/goods/a", goods(4, 1, 3));
  ASSERT_NE(startCategory(), nullptr);
  EXPECT_EQ(page_->leftView()->frame(), Rect(0, 64, 100, 603));
  EXPECT_EQ(grid().frame(), Rect(101, 64, 274, 603));
  EXPECT_EQ(requestsTo("/cats").size(), 1u);
  EXPECT_EQ(goodsQueries("/goods/a"), std::vector<std::string>{"p=1"}) << "no goods request before a category";
  EXPECT_EQ(server_.requestCount(), 2u);

  BHCategoryLeftTabelView& left = *page_->leftView();
  ASSERT_EQ(left.dataArray().size(), 3u);
  for (int r = 0; r < 3; ++r) {
    auto* cell = dynamic_cast<BHCategoryLeftTableViewCell*>(left.cellForRowAt({0, r}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), std::string(1, static_cast<char>('A' + r)));
    EXPECT_EQ(cell->leftLine()->isHidden(), r != 0) << r;
    EXPECT_EQ(cell->backgroundColor(),
              r == 0 ? BHCategoryLeftTabelView::kSelectedBackground : BHCategoryLeftTabelView::kBackground);
  }
  ASSERT_EQ(grid().itemCount(0), 4);
  const double side = 274.0 / 3;
  EXPECT_NEAR(grid().frameForItem({0, 1}).x(), side, 1e-9);
  EXPECT_NEAR(grid().frameForItem({0, 1}).width(), 91.333, 1e-3);
  EXPECT_NEAR(grid().frameForItem({0, 1}).height(), side, 1e-9);
  EXPECT_NEAR(grid().frameForItem({0, 3}).y(), side, 1e-9) << "three to a line";
  auto* item = dynamic_cast<BHCategoryRightCollectionCell*>(grid().cellForItemAt({0, 0}));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->goodNameLabel()->text(), "g");
  EXPECT_NEAR(item->goodImageView()->frame().width(), side - 25, 1e-9);
  // The pane's overlay lay on the topmost window and is gone.
  ASSERT_NE(grid().hudImage(), nullptr);
  EXPECT_FALSE(grid().hudImage()->isShowing());
  grid().showHUDImage();
  ASSERT_NE(plat::Window::topmost(), nullptr);
  EXPECT_EQ(grid().hudImage()->superview(), plat::Window::topmost().get());
  EXPECT_EQ(grid().hudImage()->frame(), plat::Window::topmost()->bounds());
  grid().hiddenHUDImage();
  auto cached = DictionaryExtras::readDicFromFile(BHCategoryRightCollectionView::kCacheFile);
  ASSERT_TRUE(cached);
  EXPECT_EQ((*cached)[BHCategoryRightCollectionView::kCacheLinkKey].asString(), server_.url("/goods/a"));
  EXPECT_TRUE(DictionaryExtras::readDicFromFile(BHCategoryLeftTabelView::kCacheFile));
}

TEST_F(CategoryPageTest, LoadMoreAsksForTheNextPagesUntilTheLastAndASelectionStartsOver) {
  setRoute("/cats", categories());
  setRoute("/goods/a", goods(3, 1, 3));
  setRoute("/goods/b", goods(2, 0, 0, "b", 0));
  ASSERT_NE(startCategory(), nullptr);
  plat::RefreshFooter& footer = *grid().refreshFooter();
  grid().loadMoreData();
  settle();
  setRoute("/goods/a", goods(3, 3, 3));
  grid().loadMoreData();
  settle();
  EXPECT_EQ(goodsQueries("/goods/a"), (std::vector<std::string>{"p=1", "p=2", "p=3"}));
  EXPECT_EQ(grid().itemCount(0), 9);
  EXPECT_EQ(footer.state(), plat::RefreshFooter::State::Idle);
  // "current" equals "all": no more, nothing asked for.
  grid().loadMoreData();
  settle();
  EXPECT_EQ(requestsTo("/goods/a").size(), 3u);
  EXPECT_EQ(footer.state(), plat::RefreshFooter::State::NoMoreData);
  EXPECT_EQ(footer.stateLabel().text(), "没有更多");

  // A tap on the second category: highlighted, the grid emptied at once, the
  // footer idle again, page 1 of its link (which has a query of its own).
  holdRoutes();  // the reply would fill the grid again
  input_->tapView(*page_->leftView()->cellForRowAt({0, 1}));
  EXPECT_EQ(page_->leftView()->selectedRow(), 1);
  EXPECT_EQ(grid().itemCount(0), 0);
  EXPECT_EQ(grid().page(), 1);
  releaseRoutes();
  settle();
  EXPECT_EQ(footer.state(), plat::RefreshFooter::State::Idle);
  EXPECT_EQ(grid().requestUrl(), server_.url("/goods/b?x=1&p=1")) << "the page after the link's own query";
  EXPECT_EQ(goodsQueries("/goods/b"), std::vector<std::string>{"p=1&x=1"}) << "as the server reads it";
  EXPECT_EQ(grid().itemCount(0), 2);
  EXPECT_EQ(grid().eachLineNum(), 3) << "a \"num\" below 1 keeps the previous count";
  EXPECT_TRUE(
      dynamic_cast<BHCategoryLeftTableViewCell*>(page_->leftView()->cellForRowAt({0, 0}))->leftLine()->isHidden());
  // "current" 0: every load-more asks for the next page.
  for (int i = 0; i < 2; ++i) {
    grid().loadMoreData();
    settle();
  }
  EXPECT_EQ(goodsQueries("/goods/b"), (std::vector<std::string>{"p=1&x=1", "p=2&x=1", "p=3&x=1"}));
  // An empty page: no more data.
  setRoute("/goods/b", goods(0, 0, 0));
  grid().loadMoreData();
  settle();
  EXPECT_EQ(footer.state(), plat::RefreshFooter::State::NoMoreData);
  EXPECT_EQ(grid().itemCount(0), 6);

  // Code "7" on the bar: the categories again, the first selected and opened.
  page_->navView()->leftAction();
  settle();
  EXPECT_EQ(requestsTo("/cats").size(), 2u);
  EXPECT_EQ(page_->leftView()->selectedRow(), 0);
  EXPECT_EQ(goodsQueries("/goods/a").back(), "p=1");
  EXPECT_EQ(grid().itemCount(0), 3);
}

TEST_F(CategoryPageTest, AReplyForAnEarlierCategoryIsDropped) {
  setRoute("/cats", categories());
  setRoute("/goods/a", goods(5, 1, 1, "a"));
  setRoute("/goods/b", goods(2, 1, 1, "b"));
  ASSERT_NE(startCategory(), nullptr);
  // Two choices in a row: only the later one's goods show.
  page_->leftView()->CellSelectedBlock({0, 0});
  page_->leftView()->CellSelectedBlock({0, 1});
  settle();
  EXPECT_EQ(requestsTo("/goods/b").size(), 1u);
  ASSERT_EQ(grid().itemCount(0), 2);
  EXPECT_EQ(grid().dataArray()[0]["txt"].asString(), "b");
}

TEST_F(CategoryPageTest, TheGoodsCacheShowsOnlyInAnEmptyGridOfItsOwnCategory) {
  setRoute("/cats", categories());
  setRoute("/goods/a", goods(4, 1, 2, "a"));
  setRoute("/goods/b", "down", 500);
  int ready = 0;
  ASSERT_NE(startCategory([&] { NativePage::setFrames(std::make_shared<ReadyCountingFrames>(ready)); }), nullptr);
  ASSERT_EQ(grid().itemCount(0), 4);
  EXPECT_EQ(ready, 0);
  // A failed next page appends nothing and is asked for again.
  setRoute("/goods/a", "down", 500);
  grid().loadMoreData();
  settle();
  EXPECT_EQ(grid().itemCount(0), 4) << "the cache of page 1 is not appended again";
  EXPECT_EQ(grid().page(), 1);
  EXPECT_EQ(ready, 1);
  grid().loadMoreData();
  settle();
  EXPECT_EQ(goodsQueries("/goods/a"), (std::vector<std::string>{"p=1", "p=2", "p=2"}));

  // Another category fails: the cache of the first is not its own.
  page_->leftView()->CellSelectedBlock({0, 1});
  settle();
  EXPECT_EQ(grid().itemCount(0), 0);
  EXPECT_FALSE(grid().hudImage()->isShowing());
  // Back to the first, which fails too: its own cache fills the empty grid.
  page_->leftView()->CellSelectedBlock({0, 0});
  settle();
  ASSERT_EQ(grid().itemCount(0), 4);
  EXPECT_EQ(grid().dataArray()[0]["txt"].asString(), "a");

  // With the category list down too, the cached list shows and opens its first.
  stopRoot();
  setRoute("/cats", "down", 500);
  ASSERT_NE(startCategory(), nullptr);
  EXPECT_EQ(page_->leftView()->dataArray().size(), 3u);
  EXPECT_EQ(grid().url(), server_.url("/goods/a"));
  EXPECT_EQ(grid().itemCount(0), 4);
}

TEST_F(CategoryPageTest, AnEmptyCategoryListLeavesTheGoodsEmptyAndReportsTheHandOff) {
  setRoute("/cats", R"({"list":[]})");
  int ready = 0;
  ASSERT_NE(startCategory([&] { NativePage::setFrames(std::make_shared<ReadyCountingFrames>(ready)); }), nullptr);
  EXPECT_EQ(server_.requestCount(), 1u) << "no goods request";
  EXPECT_EQ(grid().itemCount(0), 0);
  EXPECT_EQ(grid().url(), "");
  EXPECT_EQ(ready, 1);
  grid().loadMoreData();
  settle();
  EXPECT_EQ(server_.requestCount(), 1u) << "no category: load-more asks for nothing";
}

TEST_F(CategoryPageTest, TheGoodsOverlayGoesFromTheWindowWithItsPane) {
  setRoute("/cats", R"({"list":[]})");
  ASSERT_NE(startCategory(), nullptr);
  auto pane = plat::View::make<BHCategoryRightCollectionView>(Rect(0, 0, 100, 100));
  pane->showHUDImage();
  ASSERT_NE(pane->hudImage(), nullptr);
  auto hud = std::static_pointer_cast<plat::View>(pane->hudImage()->shared_from_this());
  EXPECT_EQ(hud->superview(), plat::Window::topmost().get());
  pane.reset();  // a page gone while its request was on its way
  EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(CategoryPageTest, WithoutTheBarBothPanesStartAtTheTop) {
  setRoute("/cats", categories(1));
  setRoute("/goods/a", goods(1, 1, 1));
  Value s = categorySettings();
  s["isNativeLinkageNav"] = "0";
  page_ = dynamic_cast<ClassificationListViewController*>(startRoot(s));
  ASSERT_NE(page_, nullptr);
  settle();
  EXPECT_EQ(page_->leftView()->frame(), Rect(0, 0, 100, 667));
  EXPECT_EQ(grid().frame().y(), 0);
  EXPECT_EQ(page_->navView()->frame().height(), 0);
}

}  // namespace
