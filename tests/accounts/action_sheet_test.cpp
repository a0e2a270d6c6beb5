// The spare share sheet: where its panel ends up for list and grid sheets with
// and without a prompt (the grid's columns and rows), and real taps through the
// touch router: a row or a grid button picks its index and closes the sheet,
// the dimmed area and "取消" close it without a pick, the panel's own gaps
// close nothing. The two alert helpers of the login layer.
#include <gtest/gtest.h>

#include "accounts/ActionSheetView.h"
#include "accounts/LoginTool.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/ui/Window.h"
#include "tests/headless/UiTest.h"

namespace {

std::vector<std::string> names(std::size_t n, const char* stem) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

class ActionSheetTest : public UiTest {
 protected:
  std::shared_ptr<ActionSheetView> show(std::size_t titles, std::size_t images, const char* prompt, int type) {
    auto sheet = ActionSheetView::initWithShareHeadOprationWith(names(titles, "t"), names(images, "i"), prompt, type);
    window_->addSubview(sheet);
    sheet->btnClick = [this](int index) { picks.push_back(index); };
    loop_->advance(ActionSheetView::kDuration + 0.05);
    return sheet;
  }
  bool closed(const std::shared_ptr<ActionSheetView>& sheet) {
    loop_->advance(ActionSheetView::kDuration + 0.05);
    return sheet->superview() == nullptr;
  }
  std::vector<int> picks;
};

TEST_F(ActionSheetTest, ThePanelsHeightAndPlaceFollowTheStyleThePromptAndTheCount) {
  const double SW = 375, SH = 667;
  struct Case {
    int type;
    std::size_t count;
    const char* prompt;
    plat::Rect panel;
    std::size_t columns;  // grid only
  };
  const Case cases[] = {
      {1, 3, "分享至", plat::Rect(0, SH - 252, SW, 252), 0},  // 45 + 3 x 50 + 57
      {1, 3, "", plat::Rect(0, SH - 207, SW, 207), 0},       {1, 0, "", plat::Rect(0, SH - 57, SW, 57), 0},
      {0, 6, "", plat::Rect(7, SH - 230, SW - 14, 230), 3},   // two rows of three
      {0, 5, "p", plat::Rect(7, SH - 275, SW - 14, 275), 4},  // two rows of four, the prompt
      {0, 12, "", plat::Rect(7, SH - 382, SW - 14, 382), 3},  // four rows of three
      {0, 0, "", plat::Rect(7, SH - 154, SW - 14, 154), 4},   // at least one row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.count) + " " + c.prompt);
    auto sheet = show(c.type ? c.count : 0, c.type ? 0 : c.count, c.prompt, c.type);
    EXPECT_EQ(sheet->frame(), window_->bounds());
    EXPECT_EQ(sheet->backGroundView()->frame(), c.panel);
    EXPECT_EQ(sheet->proL() != nullptr, *c.prompt != 0);
    const plat::Rect cancel = sheet->cancelBtn()->frame();
    if (c.type) {
      EXPECT_EQ(cancel, plat::Rect(0, c.panel.height() - 50, SW, 50));
      const auto& rows = sheet->backGroundView()->subviews();
      for (std::size_t i = 0; i < c.count; ++i)
        EXPECT_EQ(rows[i + (*c.prompt ? 1 : 0)]->frame(), plat::Rect(0, (*c.prompt ? 45 : 0) + 50.0 * i, SW, 50));
    } else {
      EXPECT_EQ(cancel, plat::Rect(0, c.panel.height() - 57, SW - 14, 50));
      EXPECT_EQ(sheet->topsheetView()->frame().height(), c.panel.height() - 64);
      EXPECT_EQ(sheet->LXActionSheetHeight, *c.prompt ? 52 : 7);
      const auto& buttons = sheet->topsheetView()->subviews();
      const double cell = (SW - 14) / static_cast<double>(c.columns);
      for (std::size_t i = 0; i < c.count; ++i) {
        const plat::Rect f = buttons[i + (*c.prompt ? 1 : 0)]->frame();
        EXPECT_EQ(f, plat::Rect(cell * (i % c.columns), sheet->LXActionSheetHeight + 76.0 * (i / c.columns), cell, 70))
            << i;
        EXPECT_LE(f.maxY(), sheet->topsheetView()->frame().height()) << i;  // inside the clipping sheet
      }
    }
    sheet->removeFromSuperview();
  }
}

TEST_F(ActionSheetTest, ATapPicksItsIndexOrClosesWithoutOne) {
  auto list = show(3, 0, "分享至", 1);
  const auto& rows = list->backGroundView()->subviews();
  input_->tapView(*rows[2]);  // the second row, under the prompt
  EXPECT_EQ(picks, std::vector<int>{1});
  EXPECT_TRUE(closed(list));

  list = show(3, 0, "", 1);
  // The grey gap above "取消" belongs to the panel: nothing happens.
  input_->tap(plat::Point{100, 667 - 50 - 3});
  loop_->advance(1);
  EXPECT_TRUE(list->superview());
  input_->tap(plat::Point{187, 100});  // the dimmed area
  EXPECT_TRUE(closed(list));
  EXPECT_EQ(picks, std::vector<int>{1});

  auto grid = show(0, 5, "", 0);
  input_->tapView(*grid->topsheetView()->subviews()[4]);
  EXPECT_EQ(picks, (std::vector<int>{1, 4}));
  EXPECT_TRUE(closed(grid));
  grid = show(0, 5, "", 0);
  input_->tapView(*grid->cancelBtn());
  EXPECT_TRUE(closed(grid));
  EXPECT_EQ(picks, (std::vector<int>{1, 4}));
}

class Delegate : public LoginToolAlertDelegate {
 public:
  void alertViewClickedButtonAtIndex(std::size_t index) override { tapped.push_back(index); }
  std::vector<std::size_t> tapped;
};

TEST_F(ActionSheetTest, TheLoginToolsAlertsShowTheirButtonsAndTellTheDelegate) {
  plat::headless::AlertRecorder alerts;
  auto root = plat::ViewController::make();
  window_->setRootViewController(root);
  LoginTool::alertToolWithController(*root, "好", "不", "标题", "消息", plat::AlertControllerStyle::ActionSheet);
  loop_->advance(plat::ViewController::kTransitionDuration);
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].title, "标题");
  EXPECT_EQ(alerts.presented()[0].message, "消息");
  EXPECT_EQ(alerts.presented()[0].actions, (std::vector<std::string>{"不", "好"}));
  auto* alert = static_cast<plat::AlertController*>(root->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->preferredStyle(), plat::AlertControllerStyle::ActionSheet);
  EXPECT_EQ(alert->modalPresentationStyle(), plat::PresentationStyle::FullScreen);
  ASSERT_TRUE(alerts.tapAction("好", *input_));
  loop_->advance(plat::ViewController::kTransitionDuration);
  EXPECT_EQ(root->presentedViewController(), nullptr);

  auto delegate = std::make_shared<Delegate>();
  LoginTool::alertToolWithTitle("t", "m", delegate, "取消", "确定");
  loop_->advance(plat::ViewController::kTransitionDuration);
  ASSERT_EQ(plat::Window::allWindows().size(), 2u);
  EXPECT_EQ(plat::Window::allWindows().back()->windowLevel(), plat::Window::LevelAlert);
  EXPECT_EQ(alerts.presented().back().actions, (std::vector<std::string>{"取消", "确定"}));
  ASSERT_TRUE(alerts.tapAction("确定", *input_));
  loop_->advance(plat::ViewController::kTransitionDuration);
  loop_->runUntilIdle();
  EXPECT_EQ(delegate->tapped, std::vector<std::size_t>{1});
  EXPECT_EQ(plat::Window::allWindows().size(), 1u);
  // A delegate that has gone hears nothing (and nothing breaks).
  LoginTool::alertToolWithTitle("t", "m", delegate, "取消", "");
  loop_->advance(plat::ViewController::kTransitionDuration);
  delegate.reset();
  ASSERT_TRUE(alerts.tapAction("取消", *input_));
  loop_->advance(plat::ViewController::kTransitionDuration);
  loop_->runUntilIdle();
  EXPECT_EQ(plat::Window::allWindows().size(), 1u);
  window_->setRootViewController(nullptr);
}

}  // namespace
