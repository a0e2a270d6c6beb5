#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"

using namespace plat;

namespace {

using State = RefreshFooter::State;

class RefreshFooterTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    scroll = std::make_shared<ScrollView>(Rect(0, 0, 375, 600));
    scroll->setContentSize({375, 1000});
    window_->addSubview(scroll);
    footer = View::make<RefreshFooter>([this] { ++loads; });
    scroll->setRefreshFooter(footer);
  }
  // A slow drag that comes to rest where it is let go (no fling).
  void slowDrag(double fromY, double toY) {
    input_->down({100, fromY});
    for (int i = 1; i <= 10; ++i) input_->moveTo({100, fromY + (toY - fromY) * i / 10}, 0.1);
    input_->moveTo({100, toY}, 0.3);
    input_->up(0.3);
  }
  std::shared_ptr<ScrollView> scroll;
  RefreshFooterPtr footer;
  int loads = 0;
};

}  // namespace

TEST_F(RefreshFooterTest, SitsBelowTheContentWithRoomMadeForItAndFollowsItsGrowth) {
  EXPECT_EQ(footer->frame(), Rect(0, 1000, 375, RefreshFooter::kDefaultHeight));
  EXPECT_EQ(scroll->contentInset().bottom, RefreshFooter::kDefaultHeight);
  EXPECT_EQ(scroll->maximumOffset().y, 1000 + RefreshFooter::kDefaultHeight - 600);
  scroll->setContentInset({0, 0, 10, 0});  // an owner's inset keeps the footer's room
  EXPECT_EQ(scroll->contentInset().bottom, 10 + RefreshFooter::kDefaultHeight);
  scroll->setContentSize({375, 1500});
  EXPECT_EQ(footer->frame().y(), 1500);
  EXPECT_EQ(footer->stateLabel().text(), "点击或者上拉刷新");
  EXPECT_EQ(footer->stateLabel().fontSize(), 14);
  EXPECT_EQ(footer->stateLabel().textColor(), Color::black());
  scroll->setRefreshFooter(nullptr);
  EXPECT_EQ(scroll->contentInset().bottom, 10);
  EXPECT_EQ(footer->superview(), nullptr);
}

TEST_F(RefreshFooterTest, AScrollThatComesToRestAtTheEndStartsItOnce) {
  slowDrag(500, 80);  // 420 of the 444 points: the footer is half in view
  EXPECT_FALSE(footer->isWhollyVisible());
  EXPECT_EQ(loads, 0);
  slowDrag(300, 500);  // back to 220

  input_->drag({100, 500}, {100, 350});  // a fling that decelerates to the end
  EXPECT_TRUE(scroll->isDecelerating());
  EXPECT_EQ(loads, 0);
  loop_->advance(1);
  EXPECT_EQ(scroll->contentOffset().y, scroll->maximumOffset().y);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(footer->state(), State::Refreshing);
  EXPECT_EQ(footer->stateLabel().text(), "加载中 ...");

  slowDrag(300, 500);  // while refreshing nothing starts it again
  slowDrag(500, 100);
  input_->tapView(*footer);
  EXPECT_EQ(loads, 1);
  footer->endRefreshing();
  EXPECT_EQ(footer->stateLabel().text(), "点击或者上拉刷新");
  slowDrag(500, 400);  // at rest at the end again
  EXPECT_EQ(loads, 2);
}

TEST_F(RefreshFooterTest, NoMoreDataKeepsItStillUntilItEndsRefreshing) {
  scroll->setContentSize({375, 200});  // short content: the footer is always in view
  footer->setTitle("完", State::NoMoreData);
  footer->beginRefreshing();
  EXPECT_EQ(loads, 1);
  footer->endRefreshingWithNoMoreData();
  EXPECT_EQ(footer->stateLabel().text(), "完");
  input_->tapView(*footer);
  slowDrag(300, 100);
  footer->beginRefreshing();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(footer->state(), State::NoMoreData);

  footer->endRefreshing();  // also from no more data
  EXPECT_EQ(footer->state(), State::Idle);
  input_->tapView(*footer);
  EXPECT_EQ(loads, 2);
  footer->endRefreshing();
  slowDrag(300, 100);  // a pull up on short content
  EXPECT_EQ(loads, 3);
  footer->endRefreshing();
  slowDrag(100, 130);  // a pull down, though the footer is in view
  EXPECT_EQ(loads, 3);
}

TEST_F(RefreshFooterTest, APullThatRefreshesStartsNoLoad) {
  scroll->setContentSize({375, 200});
  int refreshes = 0;
  auto header = RefreshHeader::make<RefreshHeader>([&] { ++refreshes; });
  scroll->setRefreshHeader(header);
  slowDrag(100, 300);
  EXPECT_EQ(refreshes, 1);
  slowDrag(300, 100);  // a push up while the header refreshes
  EXPECT_EQ(loads, 0);
  header->endRefreshing();
  loop_->advance(1);
  slowDrag(300, 100);
  EXPECT_EQ(loads, 1);
}

TEST_F(RefreshFooterTest, ItsTextIsDrawnBlackInTheMiddle) {
  scroll->setContentSize({375, 200});
  scroll->setBackgroundColor(Color::white());
  ImagePtr shot = renderViewTree(*scroll, 1);
  auto dark = [&](double y0, double y1) {
    int n = 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
      for (int x = 0; x < shot->pixelWidth(); ++x)
        if (shot->pixelAt(x, y).r < 0.3) ++n;
    return n;
  };
  EXPECT_GT(dark(200, 244), 50);
  EXPECT_EQ(dark(0, 200), 0);
  EXPECT_EQ(dark(244, 600), 0);
}
