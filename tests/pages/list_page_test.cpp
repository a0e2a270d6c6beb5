// The native list page against a local server: its address and paging, the
// rows of each list type and their sizes, the load-more footer's states, a
// failed next page, the cache, a refresh that overtakes an older request, and
// the taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/DictionaryExtras.h"
#include "frames/ViewController.h"
#include "pages/ListViewController.h"
#include "platform/foundation/AppFolders.h"
#include "tests/pages/HomePageFixture.h"

namespace {

using plat::IndexPath;
using plat::Rect;
using plat::Value;
using FooterState = plat::RefreshFooter::State;

// Joins n copies of the row with commas and none at the ends, so rows(2, "x") gives "x,x". For n =
// 0 it gives an empty string, which still leaves valid JSON between the brackets of a list.
std::string rows(int n, const std::string& row) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + row;
  return out;
}

// A page of `n` picture-list rows whose links name the page and the row.
std::string picPage(int page, int n) {
  // The comma goes before every row but the first. Row 0 of page 2 links to ".../item/2-0", so a
  // test can tell from a link which page a row came from and where it stood in it.
  std::string list;
  for (int i = 0; i < n; ++i)
    list += std::string(i ? "," : "") + R"({"imgurl":"","titles":[],"link":"https://site.example/item/)" +
            std::to_string(page) + "-" + std::to_string(i) + R"("})";
  return R"({"all_data":{"type":"piclistimgleft_subright","list":[)" + list + "]}}";
}

// Runs the list page against replies chosen by the page number in the query. A test sets them with
// servePage, starts the page with startList, then drives it by calls or drags and counts requests
// to know when a reply is due. The server's handler runs on a thread of its own, so the replies it
// shares with the test are kept under a mutex.
class ListPageTest : public HomePageTest {
 protected:
  // The defaults describe a good reply with no rows, which is what a page number that was never
  // set with servePage gets.
  struct Reply {
    int status = 200;
    std::string body = R"({"all_data":{"type":"piclistimgleft_subright","list":[]}})";
    double delay = 0;
  };
  void SetUp() override {
    HomePageTest::SetUp();
    // The handler is registered after the base set-up and before a test starts the page, so the
    // first request already finds it.
    onList([this](const httplib::Request& req, httplib::Response& res) {
      Reply r;
      {
        // The lock covers just the lookup and the copy. Holding it through the delay would block
        // servePage in the test thread, and the refresh test changes page 1 while page 2 is still
        // waiting here.
        std::lock_guard<std::mutex> lock(m_);
        auto it = pages_.find(req.get_param_value("p"));
        // The reply is copied, so a later servePage changes the answers to later requests and not
        // the one being sent.
        if (it != pages_.end()) r = it->second;
      }
      if (r.delay > 0) server_.sleepUnlessStopped(r.delay);
      res.status = r.status;
      res.set_content(r.body, "text/html");
    });
  }
  // Replaces whatever the page number answered before. Tests use this to let a page fail first and
  // succeed on the next try.
  void servePage(int page, std::string body, int status = 200, double delay = 0) {
    std::lock_guard<std::mutex> lock(m_);
    pages_[std::to_string(page)] = Reply{status, std::move(body), delay};
  }
  Value listSettings() const {
    Value s = settings();
    // The last part of this address, 12, is what the page takes as its parameter. It stands in for
    // the "*" of the API address, so the first request asks for "cat=12&p=1".
    s["Tabbar"].mutableArray()[0]["btn_url"] = "https://site.example/list/12";
    s["nativeListApiUrl"] = server_.url("/list?cat=*");
    s["nativeListApiParam"] = "p";
    s["isNativeListNav"] = "1";
    return s;
  }
  ListViewController* startList(const Value& s) {
    // The cast gives null when the root shows another kind of page. The wait is skipped then, and
    // the caller's ASSERT_NE stops the test instead of a time-out.
    list_ = dynamic_cast<ListViewController*>(startRoot(s));
    if (list_) waitForRequests(1);
    return list_;
  }
  // The queries of the list requests so far, in order.
  std::vector<std::string> queries() const {
    // Other requests to the same server are left out by their path, so the result can be compared
    // as a whole with the expected sequence of pages.
    std::vector<std::string> out;
    for (const auto& r : server_.requests())
      if (r.path == "/list") out.push_back(r.query);
    return out;
  }
  // Drags the list up to its end, as a user does, and waits for what follows.
  void dragToEnd() {
    plat::CollectionView& cv = *list_->collectionView();
    const Rect f = cv.frame();
    // The count is taken before the drag, because the request may reach the server while the drag
    // or the advance is still running.
    const std::size_t before = server_.requestCount();
    // The finger moves from 20 points above the bottom edge to 20 below the top one, which pushes
    // the content up by nearly one screen.
    input_->drag({f.midX(), f.maxY() - 20}, {f.midX(), f.y() + 20});
    loop_->advance(1);
    // Waits when a request was sent or the footer shows that one is coming. With no more data
    // neither holds, and waiting for a request that never comes would fail the test.
    if (server_.requestCount() > before || list_->footer()->isRefreshing()) waitForRequests(before + 1);
  }
  // n is the number of requests since the test began, not a page number: a retry of page 2 can be
  // the third request.
  std::size_t listed(std::size_t n) {
    waitForRequests(n);
    return list_->dataArray().size();
  }

  // Not owned. dragToEnd reads it without a check, so a test that doesn't go through startList
  // must set it first.
  ListViewController* list_ = nullptr;

 private:
  // Guards pages_, which the test thread writes and the server's handler reads.
  std::mutex m_;
  std::map<std::string, Reply> pages_;
};

}  // namespace

TEST_F(ListPageTest, TheAddressJoinsItsQueryAndFollowsThePage) {
  struct Case {
    const char* api;
    const char* param;
    int page;
    const char* expected;
  };
  // The cases cover the separators: "?" when the address has none, "&" when it has one, and
  // nothing when it already ends in either. Each "*" is replaced, so two of them with "7" give
  // "a=7&b=7", and an empty parameter does no harm to an address without a star.
  const Case cases[] = {
      {"https://s.example/list", "12", 1, "https://s.example/list?p=1"},
      {"https://s.example/list?cat=*", "12", 3, "https://s.example/list?cat=12&p=3"},
      {"https://s.example/l/*/x?", "ab", 2, "https://s.example/l/ab/x?p=2"},
      {"https://s.example/l?a=1&", "", 2, "https://s.example/l?a=1&p=2"},
      {"https://s.example/l?a=*&b=*", "7", 10, "https://s.example/l?a=7&b=7&p=10"},
  };
  for (const Case& c : cases) {
    Value s = listSettings();
    s["nativeListApiUrl"] = c.api;
    writeSetting(s);
    // The changed setting is written and a new run begun before the page is built, so that each
    // case reads its own address and not that of the case before.
    newRun();
    ListViewController page;
    page.setParam(c.param);
    page.setPage(c.page);
    EXPECT_EQ(page.requestUrl(), c.expected) << c.api;
  }

  // In the real page: page 1, two load-mores, then a refresh.
  servePage(1, picPage(1, 2));
  // Two rows a page make the refresh visible: after three pages there would be six rows, and after
  // the refresh there must be two.
  servePage(2, picPage(2, 2));
  servePage(3, picPage(3, 2));
  ListViewController* list = startList(listSettings());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->param(), "12");
  list->loadMoreData();
  // Each load must be finished before the next is asked for, because a load-more during a running
  // request sends nothing.
  waitForRequests(2);
  list->loadMoreData();
  waitForRequests(3);
  list->reload();
  waitForRequests(4);
  EXPECT_EQ(queries(), (std::vector<std::string>{"cat=12&p=1", "cat=12&p=2", "cat=12&p=3", "cat=12&p=1"}));
  EXPECT_EQ(list->page(), 1);
  EXPECT_EQ(list->dataArray().size(), 2u) << "the refresh shows the first page alone";
  EXPECT_EQ(list->collectionView()->itemCount(0), 2);
}

TEST_F(ListPageTest, EachListTypeMakesItsRowsInOneFlowingSection) {
  // An odd number of rows leaves the third line half full, which shows that the last row keeps its
  // width and stays at the left.
  servePage(1, R"({"all_data":{"type":"goodslistimgup_subleft","list":[)" + rows(5, R"({"titles":[]})") + "]}}");
  ListViewController* list = startList(listSettings());
  ASSERT_NE(list, nullptr);
  plat::CollectionView& cv = *list->collectionView();
  // The list leaves 64 points free above and 49 below, so it is 554 high on this screen.
  EXPECT_EQ(cv.frame(), Rect(0, 64, 375, 667 - 64 - 49));
  ASSERT_EQ(cv.sectionCount(), 1);
  ASSERT_EQ(cv.itemCount(0), 5);
  // Two of 177.5 and a gap of 10 fill the 365 points between the insets: 2, 2, 1.
  const Rect expected[] = {Rect(5, 0, 177.5, 310), Rect(192.5, 0, 177.5, 310), Rect(5, 320, 177.5, 310),
                           Rect(192.5, 320, 177.5, 310), Rect(5, 640, 177.5, 310)};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cv.frameForItem({0, i}), expected[i]) << i;
  // The entry's type names the kind of model, while the type inside the model keeps the text from
  // the JSON, as the check two lines on shows.
  EXPECT_EQ(list->dataArray()[0].type, "GoodsListImgModel2");
  ASSERT_TRUE(list->dataArray()[0].as<GoodsListImgModel>());
  EXPECT_EQ(list->dataArray()[0].as<GoodsListImgModel>()->type, "goodslistimgup_subleft");
  EXPECT_FALSE(list->dataArray()[0].arr) << "rows keep their model, never a list";
  ASSERT_NE(cv.cellForItemAt({0, 0}), nullptr);
  EXPECT_EQ(cv.cellForItemAt({0, 0})->reuseIdentifier(), "GoodsView3CollectionViewCell");

  // Each type's rows, appended as a page (sizes on the 375 x 667 screen).
  struct Case {
    // Each text is the object that stands under "all_data" in a reply, since updateDataWithDic
    // takes that inner object.
    std::string json;
    std::size_t added;
    const char* kind;
    const char* cell;
    double width, height;
  };
  // Rows of titleimg2 carry the type themselves. The same row without it is among the cases that
  // add nothing.
  const std::string typed2 = R"({"type":"titleimg2","list":[]})";
  // Some heights follow from the content: titleimg2 has 345 / 2 + 80 = 252.5, titleimg3 has 335 /
  // 3 + 80, about 191.7, and twotext adds 15 to each of its text sizes, 14 + 15 + 12 + 15 = 56.
  // Only twotext is 375 wide instead of 365.
  const Case cases[] = {
      {R"({"type":"img4","list":[{"list":[]}]})", 1, "FourMapModel", "FourMapCollectionViewCell", 365, 200},
      {R"({"type":"img3right","list":[{"type":"img3right","list":[]}]})", 1, "ThreeMapModel",
       "ThreeMapCollectionViewCell", 365, 200},
      {R"({"type":"piclistimgright_subleft","list":[{"titles":[]},{"titles":[]}]})", 2, "ListImgModel",
       "ListLeftImgCollectionViewCell", 365, 130},
      {R"({"type":"titleimg2","list":[)" + typed2 + "," + typed2 + "]}", 2, "TitleImgModel2",
       "TitleImg2CollectionViewCell", 365, 345.0 / 2 + 80},
      {R"({"type":"titleimg3","list":[{"type":"titleimg3"}]})", 1, "TitleImgModel3", "TitleImg3CollectionViewCell", 365,
       335.0 / 3 + 80},
      {R"({"type":"goodslistimgleft_subright","list":[{"titles":[]}]})", 1, "GoodsListImgModel1",
       "GoodsView2CollectionViewCell", 365, 160},
      {R"({"type":"twotext","list":[{"titles":[{"left_textsize":14},{"left_textsize":12}]}]})", 1, "TwoTextModel",
       "TwoTextCollectionViewCell", 375, 14 + 15 + 12 + 15},
      // Rows that fit no builder add nothing.
      {R"({"type":"titleimg2","list":[{"list":[]},{"type":"titleimg9"}]})", 0, "", "", 0, 0},
      {R"({"type":"banner","list":[{"list":[]}]})", 0, "", "", 0, 0},
      {R"({"type":"gongge","list":[{"title":"I"}]})", 0, "", "", 0, 0},
      {R"({"type":"piclist","list":[{"title":"P"}]})", 0, "", "", 0, 0},
      {R"({"type":"imgrow","list":[{"list":[]}]})", 0, "", "", 0, 0},
      {R"({"list":[{"titles":[]}]})", 0, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    // The rows of all cases pile up in the same list, so the old size is also the index of the
    // first row a case adds.
    const std::size_t before = list->dataArray().size();
    list->updateDataWithDic(*Value::fromJson(c.json));
    ASSERT_EQ(list->dataArray().size(), before + c.added) << c.json;
    EXPECT_EQ(cv.itemCount(0), static_cast<int>(before + c.added)) << c.json;
    EXPECT_EQ(list->footer()->state(), FooterState::Idle) << "a list with rows leaves the footer idle: " << c.json;
    // A case without rows has nothing at this index, so its frame and cell can't be asked for.
    if (!c.added) continue;
    EXPECT_EQ(list->dataArray()[before].type, c.kind) << c.json;
    const Rect f = cv.frameForItem({0, static_cast<int>(before)});
    EXPECT_DOUBLE_EQ(f.width(), c.width) << c.json;
    EXPECT_DOUBLE_EQ(f.height(), c.height) << c.json;
    EXPECT_EQ(f.x(), 5) << "each such row fills a line alone: " << c.json;
    // The first five rows alone reach down to 950 in a view 554 high, so a new row starts below
    // the screen and is brought into view before its cell is read.
    cv.scrollToItem({0, static_cast<int>(before)}, false);
    ASSERT_NE(cv.cellForItemAt({0, static_cast<int>(before)}), nullptr) << c.json;
    EXPECT_EQ(cv.cellForItemAt({0, static_cast<int>(before)})->reuseIdentifier(), c.cell) << c.json;
  }
}

TEST_F(ListPageTest, DraggingToTheEndLoadsTheNextPageUntilAnEmptyOneAndARefreshStartsAgain) {
  servePage(1, picPage(1, 4));
  servePage(2, picPage(2, 4));
  servePage(3, R"({"all_data":{"type":"piclistimgleft_subright","list":[]}})");
  ListViewController* list = startList(listSettings());
  ASSERT_NE(list, nullptr);
  plat::RefreshFooter& footer = *list->footer();
  // The footer lies inside the scrolling content and moves with the rows.
  EXPECT_EQ(footer.superview(), list->collectionView());
  EXPECT_EQ(footer.stateLabel().text(), "点击或者上拉刷新");
  EXPECT_EQ(footer.stateLabel().fontSize(), 14);
  // This comes to 550 in a view 554 high: just 4 points of the footer show at first, so a drag is
  // needed to reach it.
  EXPECT_EQ(footer.frame().y(), 4 * 130 + 3 * 10) << "below the last row";
  ASSERT_EQ(list->dataArray().size(), 4u);

  dragToEnd();
  EXPECT_EQ(queries().back(), "cat=12&p=2");
  ASSERT_EQ(list->dataArray().size(), 8u);
  EXPECT_EQ(list->linkOfItem({0, 4}), "https://site.example/item/2-0") << "the next page follows the first";
  EXPECT_EQ(footer.state(), FooterState::Idle);
  EXPECT_FALSE(list->hudImage() && list->hudImage()->isShowing());

  // Page 3 holds an empty list. That ends the paging without touching the rows already shown.
  dragToEnd();
  EXPECT_EQ(queries().back(), "cat=12&p=3");
  EXPECT_EQ(list->dataArray().size(), 8u) << "the rows of pages 1 and 2 stay";
  EXPECT_EQ(footer.state(), FooterState::NoMoreData);
  EXPECT_EQ(footer.stateLabel().text(), "没有更多");
  // Taken once the footer is in its end state, so the drag and the tap below must leave the count
  // as it is.
  const std::size_t asked = server_.requestCount();
  dragToEnd();
  input_->tapView(footer);
  loop_->advance(1);
  EXPECT_EQ(server_.requestCount(), asked) << "no more data: neither a drag nor a tap asks";

  list->reload();
  EXPECT_EQ(list->dataArray().size(), 8u) << "the rows shown stay until the first page arrives";
  waitForRequests(asked + 1);
  EXPECT_EQ(queries().back(), "cat=12&p=1");
  // The first page replaces all eight rows instead of being added to them, and paging starts over,
  // so the next load asks for page 2 and not page 4.
  EXPECT_EQ(list->dataArray().size(), 4u);
  EXPECT_EQ(list->collectionView()->itemCount(0), 4);
  EXPECT_EQ(footer.state(), FooterState::Idle);
  // A tap on the footer asks for the next page too.
  list->collectionView()->setContentOffset(list->collectionView()->maximumOffset());
  // The footer starts at 550, almost out of view, so the list is scrolled to its end before the
  // tap can hit it. The refresh also had to take the footer out of its end state, in which a tap
  // does nothing.
  input_->tapView(footer);
  waitForRequests(asked + 2);
  EXPECT_EQ(queries().back(), "cat=12&p=2");
  EXPECT_EQ(list->dataArray().size(), 8u);
}

TEST_F(ListPageTest, AFailedNextPageAddsNothingAndIsAskedForAgain) {
  servePage(1, picPage(1, 4));
  servePage(2, "oops", 500);
  // Counts the calls that report the end of loading to the frames. In this test a failed request
  // adds one and a good reply none.
  int ready = 0;
  ListViewController* list = dynamic_cast<ListViewController*>(
      startRoot(listSettings(), [&] { NativePage::setFrames(std::make_shared<ReadyCountingFrames>(ready)); }));
  ASSERT_NE(list, nullptr);
  // The counting frames have to be put in place during the start, which startList offers no way to
  // do, so this test sets list_ and waits for the first request itself.
  list_ = list;
  waitForRequests(1);
  ASSERT_EQ(list->dataArray().size(), 4u);
  EXPECT_EQ(ready, 0) << "a page that loads hands nothing over";
  // The first page is in the cache by now, so the failure that follows has something it could
  // wrongly append.
  ASSERT_TRUE(DictionaryExtras::readDicFromFile(ListViewController::kCacheFile));

  list->loadMoreData();
  // The number goes up as soon as the request is sent. A failure takes it back to 1, which is why
  // the next attempt asks for page 2 again instead of skipping to 3.
  EXPECT_EQ(list->page(), 2);
  EXPECT_EQ(listed(2), 4u) << "neither the cache nor anything else is appended";
  EXPECT_EQ(list->page(), 1) << "the last page received";
  EXPECT_EQ(list->footer()->state(), FooterState::Idle);
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(list->hudImage() && list->hudImage()->isShowing());

  servePage(2, picPage(2, 3));
  list->loadMoreData();
  // Four rows of page 1 and the three of the repaired page 2.
  EXPECT_EQ(listed(3), 7u);
  EXPECT_EQ(queries(), (std::vector<std::string>{"cat=12&p=1", "cat=12&p=2", "cat=12&p=2"}));

  // A failed refresh shows the cached page (the last one received) alone.
  servePage(1, "oops", 500);
  list->reload();
  // Page 2 was the last good reply and overwrote page 1 in the cache, so the refresh falls back to
  // its three rows and not to the seven shown before.
  EXPECT_EQ(listed(4), 3u);
  EXPECT_EQ(list->linkOfItem({0, 0}), "https://site.example/item/2-0");
  EXPECT_EQ(list->footer()->state(), FooterState::Idle);
  // Without a cache it shows nothing, and no more data.
  std::filesystem::remove(plat::AppFolders::documents() + "/" + ListViewController::kCacheFile);
  list->reload();
  EXPECT_EQ(listed(5), 0u);
  EXPECT_EQ(list->collectionView()->itemCount(0), 0);
  EXPECT_EQ(list->footer()->state(), FooterState::NoMoreData);
  // One for the failed page 2 and one for each of the two failed refreshes. The good reply in
  // between added none.
  EXPECT_EQ(ready, 3);
}

TEST_F(ListPageTest, TheCacheKeepsTheLastAllDataWithoutItsNulls) {
  // Nulls stand in three places: as a field of a row, as a whole row and as a field beside the
  // list. Dropping them leaves one row and no "x".
  servePage(1, R"({"all_data":{"type":"piclistimgleft_subright","list":[{"imgurl":null,"titles":[]},null],"x":null}})");
  servePage(2, R"({"other":1})");
  ListViewController* list = startList(listSettings());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->dataArray().size(), 1u);
  auto cached = DictionaryExtras::readDicFromFile(ListViewController::kCacheFile);
  ASSERT_TRUE(cached);
  EXPECT_EQ((*cached)["type"].asString(), "piclistimgleft_subright");
  EXPECT_FALSE(cached->contains("x"));
  EXPECT_EQ((*cached)["list"].size(), 1u);
  // A reply without "all_data" adds nothing, shows no more data and keeps the cache.
  list->loadMoreData();
  EXPECT_EQ(listed(2), 1u);
  EXPECT_EQ(list->footer()->state(), FooterState::NoMoreData);
  // Compares the whole stored object with the one read earlier, so a partial overwrite would show
  // up too.
  EXPECT_EQ(DictionaryExtras::readDicFromFile(ListViewController::kCacheFile), cached);
  // A page whose "all_data" is no object shows nothing new either.
  list->updateDataWithDic(Value("text"));
  // Here the object and its type are fine but "list" is an object instead of an array, so it
  // yields no rows.
  list->updateDataWithDic(*Value::fromJson(R"({"type":"twotext","list":{"titles":[]}})"));
  EXPECT_EQ(list->dataArray().size(), 1u);
}

TEST_F(ListPageTest, ARefreshDropsTheReplyOfAnOlderRequest) {
  servePage(1, picPage(1, 4));
  ListViewController* list = startList(listSettings());
  ASSERT_NE(list, nullptr);
  // The delay keeps page 2 under way long enough for the refresh to start after it and finish
  // before it.
  servePage(2, picPage(2, 4), 200, 1.5);
  list->loadMoreData();
  // Waits until the request has reached the server, not until its reply is in. Otherwise the
  // refresh would have no older request to overtake.
  ASSERT_TRUE(loop_->runUntil([&] { return server_.requestCount() >= 2; }, 30));
  list->loadMoreData();  // one request at a time: this waits for the running one
  EXPECT_EQ(list->page(), 2);
  servePage(1, picPage(1, 2));
  list->reload();
  // Two rows can come only from the new page 1: the old one had four, and adding page 2 would make
  // eight.
  ASSERT_TRUE(loop_->runUntil([&] { return list->dataArray().size() == 2; }, 30));
  // The slow page 2 arrives after the refresh: it is dropped.
  waitForRequests(3);
  ASSERT_TRUE(loop_->drain(10));
  // Gives the late reply time to arrive and be handled. Checked earlier, the row count could be
  // right merely because the reply was still on its way.
  loop_->advance(3);
  loop_->runUntilIdle();
  EXPECT_EQ(list->dataArray().size(), 2u);
  EXPECT_EQ(list->collectionView()->itemCount(0), 2);
  EXPECT_EQ(list->page(), 1);
  // The second load-more left no trace here: it neither sent a request nor was kept to run after
  // the refresh.
  EXPECT_EQ(queries(), (std::vector<std::string>{"cat=12&p=1", "cat=12&p=2", "cat=12&p=1"}));
}

TEST_F(ListPageTest, RowsAndTheirPicturesOpenTheirLinks) {
  servePage(
      1,
      R"({"all_data":{"type":"piclistimgleft_subright","list":[{"titles":[],"link":"https://site.example/a"},{"titles":[],"link":""}]}})");
  ListViewController* list = startList(listSettings());
  ASSERT_NE(list, nullptr);
  plat::NavigationController* stack = homeStack();
  plat::CollectionView& cv = *list->collectionView();
  // The row with the empty link is tapped first, while the list is the sole page on the stack, so
  // a page opened by mistake would show in the count.
  input_->tapView(*cv.cellForItemAt({0, 1}));
  loop_->advance(1);
  EXPECT_EQ(stack->viewControllers().size(), 1u) << "an empty link opens nothing";
  input_->tapView(*cv.cellForItemAt({0, 0}));
  loop_->advance(1);
  ASSERT_EQ(stack->viewControllers().size(), 2u);
  auto* page = dynamic_cast<ViewController*>(stack->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->beginUrl(), "https://site.example/a");
  // Brings the stack back to one page, so that the count of 2 further down proves a new page was
  // opened.
  stack->popViewController(false);
  loop_->advance(1);

  // A mosaic picture opens its link as on the home page.
  list->updateDataWithDic(*Value::fromJson(R"({"type":"img4","list":[{"list":[)" +
                                           rows(4, R"({"imgurl":"","link":"https://site.example/m"})") + "]}]}"));
  // The two rows from the server and one mosaic row: its four pictures share a single row.
  ASSERT_EQ(list->dataArray().size(), 3u);
  cv.scrollToItem({0, 2}, false);
  plat::CollectionViewCell* mosaic = cv.cellForItemAt({0, 2});
  ASSERT_NE(mosaic, nullptr);
  const Rect f = mosaic->frame();
  // A quarter of the way in from the left and the top lies within a picture and not on the middle
  // of the row. The tap takes window coordinates, so the point is converted from the list's own,
  // which also takes the scrolling into account.
  const plat::Point inWindow = cv.convertPointToView({f.x() + f.width() / 4, f.y() + f.height() / 4}, nullptr);
  input_->tap(inWindow);
  loop_->advance(1);
  ASSERT_EQ(stack->viewControllers().size(), 2u);
  page = dynamic_cast<ViewController*>(stack->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->beginUrl(), "https://site.example/m");
}
