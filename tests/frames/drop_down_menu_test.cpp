// The drop-down navigation menu: its geometry from the items and the row
// height, showing and dismissing over the key window, a tap on the dimmed area
// and the choice of a row.
#include <gtest/gtest.h>

#include "frames/CCNavigationBarMenu.h"
#include "platform/headless/InputSimulator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives each test a key window of its own on the "iphone8" profile. The tests never hand this
// window to the menu: show() has to find it as the key window, and the superview checks compare
// against window_.
class DropDownMenuTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    window_ = plat::Window::make();
    window_->makeKeyAndVisible();
    input_ = std::make_unique<plat::headless::InputSimulator>(*loop_);
  }
  void TearDown() override {
    window_.reset();
    AppTest::TearDown();
  }
  static std::vector<CCNavigationBarMenuItemPtr> threeItems() {
    return {CCNavigationBarMenuItem::navigationBarMenuItemWithImage(nullptr, "Scan"),
            CCNavigationBarMenuItem::navigationBarMenuItemWithImage(nullptr, "Share"),
            CCNavigationBarMenuItem::navigationBarMenuItemWithImage(nullptr, "About")};
  }
  plat::WindowPtr window_;
  std::unique_ptr<plat::headless::InputSimulator> input_;
};

TEST_F(DropDownMenuTest, GeometryFollowsTheItemsAndTheRowHeight) {
  auto menu = CCNavigationBarMenu::initWithOrigin({200, 64}, 150);
  EXPECT_EQ(menu->triangleFrame(), plat::Rect(125, 5, 16, 12));
  // With no items the content is only as tall as the bottom of the triangle: 5 + 12 = 17.
  EXPECT_EQ(menu->contentView().frame(), plat::Rect(200, 64, 150, 17));
  menu->setItems(threeItems());
  // The table starts below the triangle at 17 and holds three rows of the default height: 3 x 60 =
  // 180, so the content becomes 17 + 180 = 197.
  EXPECT_EQ(menu->tableView().frame(), plat::Rect(0, 17, 150, 180));
  EXPECT_EQ(menu->contentView().frame().height(), 197);
  menu->setRowHeight(44);
  // Changing the row height lays the menu out again without setting the items anew: 3 x 44 = 132
  // and 17 + 132 = 149.
  EXPECT_EQ(menu->tableView().frame().height(), 132);
  EXPECT_EQ(menu->contentView().frame().height(), 149);
  menu->settriangleFrame(plat::Rect(10, 0, 20, 10));
  // The y passed in was 0 but the view sits at 5: the top gap is kept whatever the caller gives.
  // The table then moves up to 5 + 10 = 15.
  EXPECT_EQ(menu->triangleView().frame(), plat::Rect(10, 5, 20, 10));
  EXPECT_EQ(menu->tableView().frame().y(), 15);
  // The triangle points up: clear at the top corners, white at the bottom ones.
  const plat::ImagePtr& t = menu->triangleView().image();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->pixelAt(0, 0).a, 0);
  EXPECT_EQ(t->pixelAt(t->pixelWidth() / 2, 1).a, 1);
  EXPECT_EQ(t->pixelAt(0, t->pixelHeight() - 1).a, 1);
  EXPECT_EQ(menu->separatorColor().b, 0) << "yellow until set";
}

TEST_F(DropDownMenuTest, RowsShowTheItemsInTheirOwnStyle) {
  auto menu = CCNavigationBarMenu::initWithOrigin({0, 64}, 200);
  auto items = threeItems();
  items[1]->titleColor = plat::Color::black();
  items[1]->titleFont = 17;
  menu->setItems(items);
  menu->show();
  loop_->advance(1);
  std::vector<plat::TableViewCell*> cells = menu->tableView().visibleCells();
  ASSERT_EQ(cells.size(), 3u);
  auto* first = dynamic_cast<CCNavigationBarMenuTableViewCell*>(cells[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->itemTitleLabel().text(), "Scan");
  EXPECT_EQ(first->itemTitleLabel().textColor().r, 1) << "an item left alone has a red title";
  EXPECT_EQ(first->itemTitleLabel().fontSize(), 13);
  first->layoutIfNeeded();
  // These items have no image, yet its place is kept: it spans x 15 to 115 and the title follows
  // 10 further on, at 125.
  EXPECT_EQ(first->itemImageView().frame(), plat::Rect(15, 10, 100, 40));
  EXPECT_EQ(first->itemTitleLabel().frame().x(), 125);
  auto* second = dynamic_cast<CCNavigationBarMenuTableViewCell*>(cells[1]);
  EXPECT_EQ(second->itemTitleLabel().fontSize(), 17);
}

TEST_F(DropDownMenuTest, ShowDismissTapOutsideAndChoosingARow) {
  auto menu = CCNavigationBarMenu::initWithOrigin({100, 64}, 200);
  menu->setItems(threeItems());
  std::vector<std::string> chosen;
  menu->setDidSelectMenuItem(
      [&](CCNavigationBarMenu&, const CCNavigationBarMenuItem& item) { chosen.push_back(item.title); });

  menu->show();
  EXPECT_EQ(menu->maskView().superview(), window_.get());
  EXPECT_EQ(menu->contentView().superview(), window_.get());
  // Read before the loop advances, so these are the target values set by show(), not a stage of a
  // fade.
  EXPECT_DOUBLE_EQ(menu->maskView().alpha(), CCNavigationBarMenu::kMaskAlpha);
  EXPECT_DOUBLE_EQ(menu->contentView().alpha(), 1);
  loop_->advance(1);

  // A tap beside the menu closes it and chooses nothing.
  input_->tap({20, 500});
  // The content covers x 100 to 300 and y 64 to 261, so (20, 500) lies on the mask alone. The
  // views leave the window only once the loop has run.
  loop_->advance(1);
  EXPECT_FALSE(menu->maskView().superview());
  EXPECT_FALSE(menu->contentView().superview());
  EXPECT_TRUE(chosen.empty());

  // The same menu object is shown a second time, so a dismissal must leave it fit for use again.
  menu->show();
  loop_->advance(1);
  // Section 0, row 1 is the second item, "Share". The row's centre is converted to window
  // coordinates because that is what the tap takes.
  const plat::Rect row = menu->tableView().rectForRow({0, 1});
  input_->tap(menu->tableView().convertPointToView({row.midX(), row.midY()}, nullptr));
  EXPECT_EQ(chosen, std::vector<std::string>{"Share"});
  loop_->advance(1);
  EXPECT_FALSE(menu->contentView().superview()) << "a choice closes the menu";
}

}  // namespace
