// The share panel on its own: its frames for one to eight items in portrait
// and landscape on two screens, and real touches through the touch router: a
// tap picks (the select block once, before the fade), a tap that drags inside
// the button picks nothing, a tap on the "取消" strip closes without a pick.
#include <gtest/gtest.h>

#include "accounts/YPopView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/Window.h"
#include "tests/headless/UiTest.h"

namespace {

// Titles carry the index so that a pick can be traced to its button; the second argument is the
// same for all items.
std::vector<YItem> itemsOf(std::size_t n) {
  std::vector<YItem> items;
  for (std::size_t i = 0; i < n; ++i) items.push_back(YItem::initWithTitle("item" + std::to_string(i), "weixin"));
  return items;
}

class SharePanelTest : public UiTest {
 protected:
  // Replaces the window and the panel and clears the picks, so a test may call it repeatedly. The
  // profile and orientation are set before the window is made, because the panel takes its frame
  // from the window. It turns the screen to landscape but not back: the caller must restore
  // portrait.
  void open(const char* profile, bool landscape, std::size_t n) {
    plat::Screen::main().setProfile(profile);
    if (landscape) plat::Screen::main().setOrientation(plat::Orientation::LandscapeLeft);
    window = plat::Window::make();
    window->makeKeyAndVisible();
    picks.clear();
    panel = YPopView::showToView(*window, itemsOf(n), [this](const YItem& item) {
      // Reads the panel member at the time of the pick, so it must have been assigned before any
      // touch is sent. The suffix records whether the panel was still attached and visible at that
      // moment.
      picks.push_back(item.title + (panel->superview() && panel->alpha() > 0 ? " shown" : " gone"));
    });
  }
  // The screen is shared by all tests in the process, so its profile and orientation are put back
  // here.
  void TearDown() override {
    panel.reset();
    window.reset();
    plat::Screen::main().setOrientation(plat::Orientation::Portrait);
    plat::Screen::main().setProfile("iphone8");
    UiTest::TearDown();
  }
  plat::Point centreOf(const plat::View& v) {
    return v.convertPointToView(plat::Point{v.bounds().width() / 2, v.bounds().height() / 2}, nullptr);
  }
  // Each touch is 0.05 later than the one before. The time is not reset by open(), so it keeps
  // rising within a test.
  void touch(plat::TouchPhase phase, plat::Point p) { plat::TouchRouter::shared().touch(phase, p, t += 0.05); }
  void tap(plat::Point p) {
    touch(plat::TouchPhase::Began, p);
    touch(plat::TouchPhase::Ended, p);
  }
  // Moves the clock on far enough for the fade to end. The black view is checked separately
  // because it hangs on the window, not on the panel, and could be left behind alone.
  bool panelGone() {
    loop_->advance(1.0);
    return panel->superview() == nullptr && panel->blackView()->superview() == nullptr;
  }

  plat::WindowPtr window;
  std::shared_ptr<YPopView> panel;
  std::vector<std::string> picks;
  double t = 0;
};

TEST_F(SharePanelTest, GridAndButtonFramesFollowTheItemCountTheOrientationAndTheScreen) {
  struct Case {
    const char* profile;
    bool landscape;
    std::size_t n;
  };
  for (const char* profile : {"iphone8", "iphonex"})
    for (bool landscape : {false, true})
      for (std::size_t n = 1; n <= 8; ++n) {
        SCOPED_TRACE(std::string(profile) + (landscape ? " landscape " : " portrait ") + std::to_string(n));
        open(profile, landscape, n);
        const plat::Rect s = plat::Screen::main().bounds();
        const double H = panel->frame().height(), W = panel->frame().width();
        EXPECT_EQ(panel->frame(), window->bounds());
        // Rounds up to rows of four: 4 items give 7 / 4 = 1 row, 5 items give 8 / 4 = 2.
        const std::size_t rows = (n + 3) / 4;
        // Sizes are designed for a 375 by 667 screen and scaled to the actual one, so at height
        // 667 the portrait strip is 50 high.
        const double bar = s.height() * (landscape ? 70.0 : 50.0) / 667;
        // Portrait gives each row 0.16 of the height. Landscape uses fixed factors instead, 0.4 of
        // the height for one row and 0.56 for two, so two rows are not twice as high as one.
        const double gh = landscape ? 0.16 * H * (rows == 1 ? 2.5 : 3.5) : 0.16 * H * static_cast<double>(rows);
        const plat::Rect grid = panel->centerView()->frame();
        EXPECT_NEAR(grid.height(), gh, 1e-9);
        EXPECT_NEAR(grid.maxY(), H - bar, 1e-9);
        EXPECT_EQ(grid.width(), W);
        EXPECT_NEAR(panel->bottomBar()->frame().height(), bar, 1e-9);
        EXPECT_NEAR(panel->bottomBar()->frame().maxY(), H, 1e-9);
        EXPECT_EQ(panel->bottomBar()->closeBtn()->currentTitle(), "取消");
        EXPECT_NEAR(panel->bottomBar()->closeBtn()->fontSize(), s.width() * 16 / 375, 1e-9);
        EXPECT_EQ(panel->blackView()->superview(), window.get());
        ASSERT_EQ(panel->centerView()->visableBtnArray().size(), n);
        for (std::size_t i = 0; i < n; ++i) {
          const auto& b = panel->centerView()->visableBtnArray()[i];
          // Up to four buttons fill the whole grid height; from five on each takes half. Button 5
          // of 8 then sits in column 5 % 4 = 1 and row 5 / 4 = 1.
          const double bh = n < 5 ? gh : gh / 2;
          EXPECT_NEAR(b->frame().x(), W * 0.25 * static_cast<double>(i % 4), 1e-9);
          EXPECT_NEAR(b->frame().y(), bh * static_cast<double>(i / 4), 1e-9);
          EXPECT_NEAR(b->frame().width(), W / 4, 1e-9);
          EXPECT_NEAR(b->frame().height(), bh, 1e-9);
          EXPECT_NEAR(b->fontSize(), s.width() * 9 / 375, 1e-9);
          const plat::Rect image = b->imageRectForContentRect(b->bounds());
          const plat::Rect title = b->titleRectForContentRect(b->bounds());
          EXPECT_NEAR(image.height(), s.height() * (landscape ? 96.0 : 65.0) / 667, 1e-9);
          EXPECT_NEAR(title.y(), image.maxY(), 1e-9);
          // Image and title are stacked without a gap and centred as one block, leaving equal
          // space above and below.
          EXPECT_NEAR(image.y(), (bh - image.height() - title.height()) / 2, 1e-9);
        }
        // Lets the opening animation finish, then removes panel and black view by hand, since no
        // tap closes them here. Portrait is restored because open() would otherwise start the next
        // case in landscape.
        loop_->advance(1.0);
        panel->hideItems();
        panel->removeFromSuperview();
        panel->blackView()->removeFromSuperview();
        plat::Screen::main().setOrientation(plat::Orientation::Portrait);
      }
}

TEST_F(SharePanelTest, ATapPicksOnceBeforeTheFadeADragInsidePicksNothingTheStripCloses) {
  open("iphone8", false, 6);
  loop_->advance(1.0);  // the buttons have moved in
  const auto& buttons = panel->centerView()->visableBtnArray();
  // Tap and drag a little inside: no pick, the button back to its size.
  const plat::Point p = centreOf(*buttons[1]);
  touch(plat::TouchPhase::Began, p);
  EXPECT_DOUBLE_EQ(buttons[1]->transform().scaleX, 1.2);
  // A move of 3 and 2 points is enough to cancel the pick, although the finger is still inside the
  // button.
  touch(plat::TouchPhase::Moved, plat::Point{p.x + 3, p.y + 2});
  touch(plat::TouchPhase::Ended, plat::Point{p.x + 3, p.y + 2});
  EXPECT_TRUE(picks.empty());
  EXPECT_DOUBLE_EQ(buttons[1]->transform().scaleX, 1.0);
  EXPECT_FALSE(panel->centerView()->btnCanceled());
  // A plain tap picks that item once, while the panel is still shown.
  tap(centreOf(*buttons[2]));
  tap(centreOf(*buttons[3]));  // the panel is fading: a second pick is not taken
  // The suffix "shown" proves that the select block ran before the fade had ended, and the single
  // entry that the tap on button 3 was dropped.
  EXPECT_EQ(picks, std::vector<std::string>{"item2 shown"});
  // The picked button grows to 1.7 while the others shrink to 0.3.
  EXPECT_DOUBLE_EQ(buttons[2]->transform().scaleX, 1.7);
  EXPECT_DOUBLE_EQ(buttons[0]->transform().scaleX, 0.3);
  EXPECT_TRUE(panelGone());

  // The "取消" strip closes without a pick.
  open("iphone8", false, 3);
  loop_->advance(1.0);
  tap(centreOf(*panel->bottomBar()->closeBtn()));
  EXPECT_TRUE(panelGone());
  EXPECT_TRUE(picks.empty());
}

// Builds its window directly because open() makes plain items only. Tapping the group reports it
// through the select block like any item, but the panel stays open and moves on by one page width.
TEST_F(SharePanelTest, AGroupOpensItsPageAndItsItemsArePicked) {
  plat::Screen::main().setProfile("iphone8");
  window = plat::Window::make();
  window->makeKeyAndVisible();
  std::vector<YItem> items = itemsOf(2);
  items.push_back(YGroup::initWithTitle("more", "weixin", itemsOf(3)));
  panel = YPopView::showToView(*window, items, [this](const YItem& item) { picks.push_back(item.title); });
  loop_->advance(1.0);
  tap(centreOf(*panel->centerView()->visableBtnArray()[2]));
  EXPECT_EQ(picks, std::vector<std::string>{"more"});
  EXPECT_TRUE(panel->bottomBar()->isMoreBar());
  EXPECT_DOUBLE_EQ(panel->centerView()->contentOffset().x, panel->centerView()->frame().width());
  // The button array now holds the group's three items instead of the first page's. The count
  // matters because "item1" exists on both pages.
  ASSERT_EQ(panel->centerView()->visableBtnArray().size(), 3u);
  // The new page's buttons must have moved in before their centres are used for a tap.
  loop_->advance(1.0);
  tap(centreOf(*panel->centerView()->visableBtnArray()[1]));
  EXPECT_EQ(picks, (std::vector<std::string>{"more", "item1"}));
}

}  // namespace
