// Wheel and touchpad scrolling over the views: the innermost scroll view under
// the pointer that can move takes it, within its offsets; its rest starts the
// load-more footer and settles a paging view on a page.
#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchRouter.h"

using namespace plat;

namespace {

class WheelTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A page that scrolls down, holding a strip that scrolls sideways.
    outer = std::make_shared<ScrollView>(Rect(0, 0, 375, 600));
    outer->setContentSize({375, 1000});
    window_->addSubview(outer);
    strip = std::make_shared<ScrollView>(Rect(0, 100, 375, 100));
    strip->setContentSize({1125, 100});
    strip->setPagingEnabled(true);
    outer->addSubview(strip);
    outer->onScroll = [this](ScrollView&) { ++scrolls; };
    strip->onDidEndDecelerating = [this](ScrollView&) { ++stripRests; };
  }
  bool wheel(Point at, Point delta) { return TouchRouter::shared().wheel(at, delta); }
  std::shared_ptr<ScrollView> outer, strip;
  int scrolls = 0, stripRests = 0;
};

}  // namespace

TEST_F(WheelTest, TheInnermostScrollViewThatCanMoveTakesItWithinItsOffsets) {
  struct Case {
    Point at, delta;
    Point outerAfter, stripAfter;
  };
  const Case cases[] = {
      {{100, 150}, {80, 0}, {0, 0}, {80, 0}},  // over the strip, sideways: the strip
      // The strip cannot move down: the page does, and the strip's turn is over
      // (it settles on its page).
      {{100, 150}, {0, 60}, {0, 60}, {0, 0}},
      {{100, 400}, {0, 120}, {0, 180}, {0, 0}},   // over the page: it scrolls down
      {{100, 400}, {0, 1000}, {0, 400}, {0, 0}},  // no further than its end
      {{100, 400}, {0, -50}, {0, 350}, {0, 0}},   // and back
      {{100, 0}, {0, -1000}, {0, 0}, {0, 0}},     // to its top, no bounce past it
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.at.x << "," << k.at.y << " by " << k.delta.x << "," << k.delta.y);
    EXPECT_TRUE(wheel(k.at, k.delta));
    EXPECT_EQ(outer->contentOffset(), k.outerAfter);
    EXPECT_EQ(strip->contentOffset(), k.stripAfter);
  }
  EXPECT_GT(scrolls, 0) << "the page's scroll reports";
  // Nothing can move: the wheel is left alone.
  EXPECT_FALSE(wheel({100, 400}, {0, -10}));
  strip->setScrollEnabled(false);
  EXPECT_FALSE(wheel({100, 150}, {-10, 0}));
  EXPECT_FALSE(wheel({500, 700}, {0, 10})) << "outside every view";
}

TEST_F(WheelTest, AtRestAPagingViewSettlesOnAPageAndAFooterInViewStarts) {
  ASSERT_TRUE(wheel({100, 150}, {150, 0}));
  EXPECT_EQ(strip->contentOffset().x, 150);
  loop_->advance(0.05);
  ASSERT_TRUE(wheel({100, 150}, {60, 0}));  // the turn goes on
  loop_->advance(0.1);
  EXPECT_EQ(stripRests, 0);
  loop_->advance(0.2);
  EXPECT_EQ(stripRests, 1);
  EXPECT_EQ(strip->contentOffset().x, 375) << "not left between two pages";

  int loads = 0;
  auto footer = View::make<RefreshFooter>([&] { ++loads; });
  outer->setRefreshFooter(footer);
  ASSERT_TRUE(wheel({100, 400}, {0, 2000}));
  EXPECT_EQ(outer->contentOffset().y, outer->maximumOffset().y);
  EXPECT_EQ(loads, 0) << "not before the turn ends";
  TouchRouter::shared().wheelEnded();  // a touchpad's lift ends it at once
  EXPECT_EQ(loads, 1);
  ASSERT_TRUE(wheel({100, 400}, {0, -100}));  // a turn back up starts nothing
  loop_->advance(1);
  footer->endRefreshing();
  ASSERT_TRUE(wheel({100, 400}, {0, -10}));
  loop_->advance(1);
  EXPECT_EQ(loads, 1);
}
