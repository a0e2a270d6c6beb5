/*
 * Drives a pull-to-refresh header with simulated drags, first over a web view and then over a
 * native scroll view. The fixture puts a web view in the test window, attaches a header whose
 * action counts refreshes, and sets a recorder as scroll delegate, so a test can compare the
 * gesture, the header's state and the order of the drag callbacks. A refresh takes a downward pull
 * from the top that passes the header's height before the release; the header then stays open
 * until endRefreshing is called.
 */
#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"

using namespace plat;

namespace {

struct Recorder : WebScrollDelegate {
  std::vector<std::string> calls;
  std::vector<double> offsets;
  void scrollViewWillBeginDragging(WebView&) override { calls.push_back("begin"); }
  void scrollViewDidEndDragging(WebView&, bool) override { calls.push_back("end"); }
  void scrollViewDidScroll(WebView& w) override { offsets.push_back(w.contentOffset().y); }
};

class RefreshHeaderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    headless::HeadlessWebBackend::install();
    web = WebView::create(Rect(0, 0, 375, 600));
    window_->addSubview(web);
    header = RefreshHeader::make<RefreshHeader>([this] { ++refreshes; });
    web->setRefreshHeader(header);
    web->setScrollDelegate(recorder);
  }
  std::shared_ptr<WebView> web;
  RefreshHeaderPtr header;
  // Built with the fixture, before SetUp runs, so it exists when SetUp hands it to the web view.
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  int refreshes = 0;
};

}  // namespace

TEST_F(RefreshHeaderTest, APullPastTheHeaderAtThePageTopRefreshesAndHoldsTheHeaderOpen) {
  EXPECT_TRUE(header->isHidden());
  input_->down({100, 100});
  input_->moveTo({100, 140}, 0.1);
  // Pulled 40 of its 54 points: shown, not yet past.
  EXPECT_FALSE(header->isHidden());
  EXPECT_EQ(web->contentOffset().y, -40);
  EXPECT_EQ(header->state(), RefreshHeader::State::Idle);
  // The header hangs directly above the pulled page: at 40 of 54 points its top is at 40 - 54 =
  // -14.
  EXPECT_EQ(header->frame().y(), 40 - RefreshHeader::kDefaultHeight);
  input_->moveTo({100, 200}, 0.1);
  EXPECT_EQ(header->state(), RefreshHeader::State::Pulling);
  EXPECT_GT(header->pullingPercent(), 1);
  input_->up(0.05);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(header->isRefreshing());
  EXPECT_EQ(web->contentOffset().y, 0);  // the page springs back, the header stays
  EXPECT_FALSE(header->isHidden());
  EXPECT_EQ(header->frame().y(), 0);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"begin", "end"}));
  header->endRefreshing();
  EXPECT_EQ(header->state(), RefreshHeader::State::Idle);
  EXPECT_TRUE(header->isHidden());
}

TEST_F(RefreshHeaderTest, ShortPullsScrolledPagesAndSidewaysDragsDoNotRefresh) {
  input_->drag({100, 100}, {100, 140});
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(header->isHidden());

  web->setContentOffset({0, 300});
  // From 300 down, a 200-point drag cannot bring the page to its top, so there is no pull to
  // measure.
  input_->drag({100, 100}, {100, 300});
  EXPECT_EQ(refreshes, 0);

  web->setContentOffset({0, 0});
  recorder->calls.clear();
  // The 60 points down exceed the header's height, so distance alone would be enough; the 200
  // points sideways rule the drag out, before any drag callback is sent.
  input_->drag({100, 100}, {300, 160});
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(RefreshHeaderTest, AnOwnerThatSetsTheOffsetBackKeepsThePageFromBeingPulled) {
  // As a page without refresh does: each scroll at or above the top goes back to 0.
  struct Resetter : Recorder {
    void scrollViewDidScroll(WebView& w) override {
      // The check for a negative offset also ends recursion: if setting the offset reports a
      // scroll, that nested call sees 0 and does nothing.
      if (w.contentOffset().y < 0) w.setContentOffset({w.contentOffset().x, 0});
    }
  };
  auto resetter = std::make_shared<Resetter>();
  web->setScrollDelegate(resetter);
  input_->drag({100, 100}, {100, 300});
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(header->isHidden());
  EXPECT_EQ(header->state(), RefreshHeader::State::Idle);
}

TEST_F(RefreshHeaderTest, ANativeScrollViewPullsItsContentDownAndSpringsBack) {
  auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 375, 600));
  scroll->setContentSize({375, 300});  // shorter than the view: it scrolls only to refresh
  window_->addSubview(scroll);
  int native = 0;
  auto h = RefreshHeader::make<RefreshHeader>([&] { ++native; });
  scroll->setRefreshHeader(h);
  EXPECT_EQ(h->frame(), Rect(0, -RefreshHeader::kDefaultHeight, 375, RefreshHeader::kDefaultHeight));
  input_->drag({100, 650 - 600}, {100, 200});
  EXPECT_EQ(native, 1);
  // Unlike the web page, the native content is held down by a top inset while refreshing, so its
  // resting offset is minus the header's height.
  EXPECT_EQ(scroll->contentInset().top, RefreshHeader::kDefaultHeight);
  EXPECT_EQ(scroll->contentOffset().y, -RefreshHeader::kDefaultHeight);
  h->endRefreshing();
  // The way back is animated, so the virtual clock has to run before inset and offset are compared
  // with 0.
  loop_->advance(1);
  EXPECT_EQ(scroll->contentInset().top, 0);
  EXPECT_EQ(scroll->contentOffset().y, 0);
}
