// The native home page against a local server: its request, the sections,
// sizes, insets and header gaps of every block kind, the taps, the cache and
// the start-image hand-off.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/DictionaryExtras.h"
#include "frames/ViewController.h"
#include "pages/ListViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/pages/HomePageFixture.h"

namespace {

using plat::IndexPath;
using plat::Rect;
using plat::Value;

// Joins n copies of one JSON item with commas, without any escaping, so the item must be valid
// JSON itself. For n = 0 the result is empty, which still makes a valid empty list between
// brackets.
std::string items(int n, const std::string& item) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out;
}

// The order of the blocks fixes the section numbers the tests use, so a new kind belongs at the
// end. Item counts are chosen to wrap: five items at four to a line, and three goods at two to a
// line.
std::string everyKind() {
  return R"({"all_data":[
    {"type":"banner","height":150,"list":[{"imgurl":"","link":"x"}]},
    {"type":"gongge","num":4,"list":[)" +
         items(5, R"({"height":40,"width":40,"title":"I"})") + R"(]},
    {"type":"piclist","list":[{"title":"P"}]},
    {"type":"img4","list":[)" +
         items(4, R"({"imgurl":""})") + R"(]},
    {"type":"imgrow","radius":"1","height":80,"list":[)" +
         items(3, R"({"img":""})") + R"(]},
    {"type":"imgrow","radius":"0","height":60,"list":[)" +
         items(3, R"({"img":""})") + R"(]},
    {"type":"goodslistimgup_subleft","list":[)" +
         items(3, R"({"titles":[]})") + R"(]},
    {"type":"twotext","list":[{"titles":[{"left_textsize":14}]}]}]})";
}

TEST_F(HomePageTest, RequestsTheHomeAddressWithItsParameterAndLaysOutEveryKind) {
  setReply(everyKind());
  MainViewController* home = startHome(settings());
  ASSERT_NE(home, nullptr);
  ASSERT_GE(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].query, "again=7&id=7") << "every \"*\" becomes the parameter";
  EXPECT_EQ(home->param(), "7");
  plat::CollectionView& cv = *home->collectionView();
  ASSERT_EQ(cv.sectionCount(), 8);
  // Under the bar, above the tab bar.
  EXPECT_EQ(cv.frame(), Rect(0, 64, 375, 667 - 64 - 49));
  struct Item {
    IndexPath ip;
    Rect frame;
  };
  // Each section starts 10 below the end of the one before: the banner ends at 150, so the grid
  // starts at 160. Its cells are floor(375 / 4) = 93 wide and the fifth wraps to y 240. The
  // rounded image row is inset by 5 with cells of 125 - 10 = 115, so its third starts at 5 + 2 *
  // 125 = 255; the plain row uses the full 125. Goods are two to a line, the second at 5 + 177.5 +
  // 10 = 192.5.
  const Item expected[] = {
      {{0, 0}, Rect(5, 0, 375, 150)},    {{1, 0}, Rect(0, 160, 93, 80)},         {{1, 3}, Rect(279, 160, 93, 80)},
      {{1, 4}, Rect(0, 240, 93, 80)},    {{2, 0}, Rect(5, 330, 375, 100)},       {{3, 0}, Rect(5, 440, 365, 200)},
      {{4, 0}, Rect(5, 650, 115, 80)},   {{4, 2}, Rect(255, 650, 115, 80)},      {{5, 0}, Rect(0, 740, 125, 60)},
      {{5, 2}, Rect(250, 740, 125, 60)}, {{6, 1}, Rect(192.5, 810, 177.5, 310)}, {{6, 2}, Rect(5, 1130, 177.5, 310)},
      {{7, 0}, Rect(5, 1450, 375, 29)},
  };
  for (const Item& i : expected) EXPECT_EQ(cv.frameForItem(i.ip), i.frame) << i.ip.section << "/" << i.ip.row;
  EXPECT_EQ(cv.frameForHeader(0).height(), 0) << "no gap above the first section";
  EXPECT_EQ(cv.frameForHeader(1), Rect(0, 150, 375, 10));
  EXPECT_EQ(cv.frameForHeader(7), Rect(0, 1440, 375, 10));

  // Cells exist only near the visible region; scrolling brings the rest.
  EXPECT_NE(cv.cellForItemAt({6, 1}), nullptr);
  // The last section lies at y 1450 and the view is 554 high, so its cell has not been made yet. A
  // cell can be missing for any item out of reach, so callers must expect null.
  EXPECT_EQ(cv.cellForItemAt({7, 0}), nullptr);
  cv.setContentOffset(cv.maximumOffset());
  ASSERT_NE(cv.cellForItemAt({7, 0}), nullptr);
  EXPECT_EQ(cv.cellForItemAt({0, 0}), nullptr);
  EXPECT_EQ(cv.cellForItemAt({7, 0})->contentView()->backgroundColor(), plat::Color::white());
  // Scrolled back because the pixel positions below assume the top of the content.
  cv.setContentOffset({0, 0});

  // What the window shows: the bar's colour, a grey gap and a white card.
  plat::View* window = home->view()->window();
  ASSERT_NE(window, nullptr);
  // At scale 1 a point is one pixel, so layout numbers serve directly as pixel positions.
  plat::ImagePtr shot = plat::renderViewTree(*window, 1);
  // Leaves each colour component a tolerance of 0.02, as rendered values need not match exactly.
  // Alpha is not compared.
  auto near = [](plat::Color a, plat::Color b) {
    return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02;
  };
  EXPECT_TRUE(near(shot->pixelAt(200, 10), plat::Color::rgb(0x336699)));
  // The list begins 64 below the window's top, and content y 155 is the middle of the gap from 150
  // to 160. The white sample further down, at content y 480, falls within the mosaic's 440 to 640.
  EXPECT_TRUE(near(shot->pixelAt(200, 64 + 155), plat::Color::rgb(0xF5F5F5)))
      << shot->pixelAt(200, 64 + 155).r << " " << shot->pixelAt(200, 64 + 155).g << " "
      << shot->pixelAt(200, 64 + 155).b;
  EXPECT_TRUE(near(shot->pixelAt(100, 64 + 480), plat::Color::white()))
      << shot->pixelAt(100, 64 + 480).r << " " << shot->pixelAt(100, 64 + 480).g << " "
      << shot->pixelAt(100, 64 + 480).b;
}

TEST_F(HomePageTest, SizesFollowTheLayoutScaleOnALargerScreen) {
  // Set before the page starts, so that the page is laid out for this screen from the beginning.
  plat::Screen::main().setProfile("iphone8plus");
  setReply(everyKind());
  MainViewController* home = startHome(settings());
  ASSERT_NE(home, nullptr);
  const double sw = 414.0 / 375, sh = 736.0 / 667;
  plat::CollectionView& cv = *home->collectionView();
  // Grid cells divide the real screen width and are rounded down, 103.5 to 103; they are not the
  // 93 of the smaller screen multiplied by the scale.
  EXPECT_EQ(cv.frameForItem({1, 0}).width(), 103) << "floor(414 / 4)";
  EXPECT_NEAR(cv.frameForItem({1, 0}).height(), 80 * sh, 1e-9);
  // A third of the screen, 138, less the scaled gap of 11.04 gives 126.96.
  EXPECT_NEAR(cv.frameForItem({4, 0}).width(), 138 - 10 * sw, 1e-5);
  EXPECT_NEAR(cv.frameForItem({3, 0}).width(), 414 - 10 * sw, 1e-9);
  EXPECT_NEAR(cv.frameForHeader(1).height(), 10 * sh, 1e-9);
  // The gap taken from the width comes back as spacing, so the second cell starts at 5 + 138 =
  // 143. The inset of 5 is not scaled.
  EXPECT_NEAR(cv.frameForItem({4, 1}).x(), 5 + (138 - 10 * sw) + 10 * sw, 1e-5) << "spacing aW(10), insets 5 plain";
  EXPECT_NEAR(cv.frame().y(), 64 * sh, 1e-9);
}

TEST_F(HomePageTest, SelectingAnItemOpensItsLinkAsATabANativePageOrAWebPage) {
  const std::string web = "https://site.example/web";
  // Five items at five to a line fit one row at the top, so every cell exists when it is tapped.
  // Each link takes a different way: a tab, a native page, a web page, an unsupported scheme and
  // no address.
  setReply(
      R"({"all_data":[{"type":"gongge","num":5,"list":[{"link":")" + web +
      R"("},{"link":"https://site.example/list/9"},{"link":"https://site.example/page"},{"link":"ftp://x"},{"link":""}]}]})");
  MainViewController* home = startHome(settings());
  ASSERT_NE(home, nullptr);
  plat::CollectionView& cv = *home->collectionView();
  // Looks the cell up afresh for each tap, since the list may have replaced it in the meantime,
  // and then moves the clock on so that a page change can finish before the checks.
  auto tap = [&](int i) {
    input_->tapView(*cv.cellForItemAt({0, i}));
    loop_->runUntilIdle();
    loop_->advance(1);
  };
  tap(0);
  EXPECT_EQ(gx_->selectedIndex(), 1u) << "a tab's address selects the tab";
  // Back to the first tab, because the next taps are on cells of the home page.
  gx_->selectedIndex(0);
  loop_->advance(1);
  tap(1);
  ASSERT_EQ(homeStack()->viewControllers().size(), 2u);
  auto* list = dynamic_cast<ListViewController*>(homeStack()->topViewController());
  ASSERT_NE(list, nullptr);
  // The parameter is the part of the address after "list/", just as the home page takes its own
  // from its address.
  EXPECT_EQ(list->param(), "9");
  // Its left button goes back whatever its code.
  list->navView()->leftAction();
  loop_->advance(1);
  ASSERT_EQ(homeStack()->viewControllers().size(), 1u);
  tap(2);
  ASSERT_EQ(homeStack()->viewControllers().size(), 2u);
  auto* page = dynamic_cast<ViewController*>(homeStack()->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->beginUrl(), "https://site.example/page");
  // Removes the web page so that the last check counts from the root page alone; both remaining
  // taps must leave that count at 1.
  homeStack()->popViewController(false);
  loop_->advance(1);
  tap(3);
  tap(4);
  EXPECT_EQ(homeStack()->viewControllers().size(), 1u) << "neither native nor http(s), or empty: nothing opens";
}

TEST_F(HomePageTest, AFailedRequestShowsTheCacheWithoutItsNullsAndTellsTheStartImage) {
  setReply(R"({"all_data":[{"type":"piclist","list":[{"title":null},{"title":"B"}]},null],"extra":null})");
  MainViewController* home = startHome(settings());
  ASSERT_NE(home, nullptr);
  // The two entries are the two items of the picture list, and the null block adds none. The item
  // with the null title still counts, both here and when it is read back from the cache.
  EXPECT_EQ(home->dataArray().size(), 2u);
  auto cached = DictionaryExtras::readDicFromFile(MainViewController::kCacheFile);
  ASSERT_TRUE(cached) << "a reply with nulls is kept, without them";
  EXPECT_FALSE(cached->contains("extra"));
  EXPECT_EQ((*cached)["all_data"].size(), 1u);

  // The next start fails: the cached blocks show and the start image hears of it.
  setReply("oops", 500);
  int ready = 0;
  // The first page has to go before a second start. The cache file outlives it, and that is what
  // the restarted page falls back on.
  stopRoot();
  MainViewController* again =
      startHome(settings(), false, [&] { NativePage::setFrames(std::make_shared<ReadyCountingFrames>(ready)); });
  ASSERT_NE(again, nullptr);
  // The server's count runs on across both starts, so the restarted page's request is the second.
  waitForRequests(2);
  EXPECT_EQ(again->dataArray().size(), 2u);
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(again->hudImage() && again->hudImage()->isShowing());

  // Without any cache the page stays empty, and the start image still hears.
  std::filesystem::remove(plat::AppFolders::documents() + "/" + MainViewController::kCacheFile);
  again->reload();
  waitForRequests(3);
  // The blocks on screen are not kept when a reload fails and there is no cache to read: the page
  // goes from two entries to none.
  EXPECT_TRUE(again->dataArray().empty());
  EXPECT_EQ(ready, 1) << "reported once, after the first reply";
}

TEST_F(HomePageTest, ANativeFirstTabThatLoadsTellsTheStartImage) {
  setReply(R"({"all_data":[]})");
  int ready = 0;
  MainViewController* home =
      startHome(settings(), false, [&] { NativePage::setFrames(std::make_shared<ReadyCountingFrames>(ready)); });
  ASSERT_NE(home, nullptr);
  waitForRequests(1);
  // Success reports once, exactly as failure does in the test above, so the start image gets its
  // signal whichever way the first request ends.
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(DictionaryExtras::readDicFromFile(MainViewController::kCacheFile)) << "an empty reply is cached too";
}

TEST_F(HomePageTest, ARefreshKeepsTheOldSectionsAndDropsTheOlderReply) {
  setReply(R"({"all_data":[{"type":"piclist","list":[{"title":"A"}]}]})");
  MainViewController* home = startHome(settings());
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->dataArray().size(), 1u);
  // The first refresh's reply is slow; a second refresh overtakes it.
  slowNext(R"({"all_data":[{"type":"piclist","list":[{"title":"B"},{"title":"B"}]}]})", 1.5);
  home->reload();
  // Waits until the slow request has reached the server. Only then may the reply be changed, or
  // the first refresh could be answered with the content meant for the second.
  ASSERT_TRUE(loop_->runUntil([&] { return server_.requestCount() >= 2; }, 30));
  loop_->runUntilIdle();
  EXPECT_EQ(home->dataArray().size(), 1u) << "the old sections stay meanwhile";
  EXPECT_EQ(home->collectionView()->sectionCount(), 1);
  setReply(R"({"all_data":[{"type":"piclist","list":[{"title":"C"}]}]})");
  home->reload();
  waitForRequests(3);
  // Without this wait the test could finish before the late reply arrives, and would then pass
  // without having tested that it is dropped.
  EXPECT_TRUE(loop_->drain(10)) << "the slow reply has come too";
  loop_->runUntilIdle();
  ASSERT_EQ(home->dataArray().size(), 1u) << "the overtaken reply is dropped";
  EXPECT_EQ(home->dataArray()[0].as<GoodsViewModel>()->title, "C");
}

TEST_F(HomePageTest, AMosaicPictureOpensOnATapAndNotWhenAScrollStartsOnIt) {
  // The eight further items make the content far taller than the view, so the drag below has
  // something to scroll.
  setReply(R"({"all_data":[{"type":"img4","list":[)" + items(4, R"({"link":"https://site.example/m"})") +
           R"(]},{"type":"piclist","list":[)" + items(8, R"({"title":"P"})") + R"(]}]})");
  MainViewController* home = startHome(settings());
  ASSERT_NE(home, nullptr);
  plat::CollectionViewCell* cell = home->collectionView()->cellForItemAt({0, 0});
  ASSERT_NE(cell, nullptr);
  // Asserted because the next checks index into the pictures; with fewer of them those reads would
  // be out of range.
  ASSERT_EQ(cell->contentView()->subviews().size(), 4u);
  EXPECT_EQ(cell->contentView()->subviews()[1]->frame(), Rect(182.5, 0, 182.5, 100)) << "half the card's width";
  EXPECT_TRUE(cell->contentView()->clipsToBounds());
  EXPECT_EQ(cell->cornerRadius(), 10);
  // Taken once, while the list is at the top. The point stays fixed on the screen when the content
  // moves, so the list has to be scrolled back before the same point is tapped again.
  const plat::Point p = cell->contentView()->subviews()[0]->convertPointToView({50, 50}, nullptr);
  input_->drag(p, {p.x, p.y - 150});
  loop_->advance(1);
  EXPECT_EQ(homeStack()->viewControllers().size(), 1u) << "a scroll opened nothing";
  home->collectionView()->setContentOffset({0, 0});
  loop_->runUntilIdle();
  input_->tap(p);
  loop_->advance(1);
  // The same point that opened nothing as the start of a drag now opens the page, which shows that
  // the drag did begin on a picture that can be tapped.
  EXPECT_EQ(homeStack()->viewControllers().size(), 2u);
}

}  // namespace

namespace {

TEST_F(HomePageTest, PullingTheContentDownReloadsAndTheHeaderClosesWithTheReply) {
  setReply(R"({"all_data":[{"type":"piclist","list":[{"title":"A"}]}]})");
  MainViewController* home = startHome(settings());
  ASSERT_NE(home, nullptr);
  plat::RefreshHeader* header = home->collectionView()->refreshHeader();
  ASSERT_NE(header, nullptr);
  input_->drag({187, 200}, {187, 420}, 0.5, 20);
  loop_->runUntilIdle();
  // Either outcome is right at this moment: the header may still be open, or a quick reply may
  // have closed it already, in which case the second request has been counted.
  EXPECT_TRUE(header->isRefreshing() || server_.requestCount() >= 2);
  waitForRequests(2);
  // An exact count, so a pull that sent more than one request would fail here.
  EXPECT_EQ(server_.requestCount(), 2u) << "the pull reloads";
  EXPECT_FALSE(header->isRefreshing()) << "the reply closes the header";
  // The reload replaces the entries; had it appended them there would be two.
  EXPECT_EQ(home->dataArray().size(), 1u);
}

}  // namespace

namespace {

TEST_F(HomePageTest, TheTextAndTitledKindsTakeTheirSizesOnBothProfiles) {
  struct Case {
    const char* profile;
    double sw, sh;
  };
  for (const Case& c : {Case{"iphone8", 1, 1}, Case{"iphone8plus", 414.0 / 375, 736.0 / 667}}) {
    SCOPED_TRACE(c.profile);
    plat::Screen::main().setProfile(c.profile);
    // Runs on the first pass too, before this test has started a page, so it has to cope with
    // there being none. On the second pass it removes the page laid out for the other profile.
    stopRoot();
    // The titled kinds come without a list, and they still take their full size: the height
    // depends on the kind and the screen, not on the number of pictures.
    setReply(R"({"all_data":[{"type":"piclistimgleft_subleft","list":[{}]},{"type":"titleimg1"},{"type":"titleimg2"},
      {"type":"titleimg3"},{"type":"goodslistimgleft_subleft","list":[{}]}]})");
    MainViewController* home = startHome(settings());
    ASSERT_NE(home, nullptr);
    const double W = plat::Screen::main().bounds().width();
    // On the smaller screen the titled kinds with one or two pictures are (375 - 30) / 2 + 80 =
    // 252.5 high, and the one with three is (375 - 40) / 3 + 80 = 191.67. Widths and gaps use the
    // horizontal scale, while the fixed 80 for title and subtitle uses the vertical one.
    const plat::Size expected[] = {{W - 10 * c.sw, 130 * c.sh},
                                   {W - 10 * c.sw, (W - 30 * c.sw) / 2 + 80 * c.sh},
                                   {W - 10 * c.sw, (W - 30 * c.sw) / 2 + 80 * c.sh},
                                   {W - 10 * c.sw, (W - 40 * c.sw) / 3 + 80 * c.sh},
                                   {W - 10 * c.sw, 160 * c.sh}};
    ASSERT_EQ(home->collectionView()->sectionCount(), 5);
    for (int s = 0; s < 5; ++s) {
      const plat::Rect f = home->collectionView()->frameForItem({s, 0});
      EXPECT_NEAR(f.width(), expected[s].width, 1e-9) << s;
      EXPECT_NEAR(f.height(), expected[s].height, 1e-9) << s;
      EXPECT_EQ(f.x(), 5) << "plain insets of 5";
    }
    // Measured from the end of the section above, so this checks the gap alone, whatever the
    // heights are.
    EXPECT_NEAR(home->collectionView()->frameForItem({1, 0}).y(),
                home->collectionView()->frameForItem({0, 0}).maxY() + 10 * c.sh, 1e-9)
        << "a grey gap of aH(10) between sections";
  }
}

}  // namespace
