// The download list's row: its look for a download and its sliding panel.
#include <gtest/gtest.h>

#include "services/DownloadCell.h"
#include "tests/support/TestSupport.h"

namespace {

// Keeps the delegate calls in the order they came. `allow` is the answer to the question whether
// the panel may open; the question itself is not recorded.
struct RecordingDelegate : DownloadCellDelegate {
  bool allow = true;
  std::vector<std::string> events;
  bool DownloadCellShouldShowRightBtn(DownloadCell&) override { return allow; }
  void DownloadCellShowRightBtn(DownloadCell&) override { events.push_back("show"); }
  void DownloadCellHiddenRightBtn(DownloadCell&) override { events.push_back("hide"); }
  void DownloadCellSelecteCell(DownloadCell&) override { events.push_back("select"); }
  void DownloadCellDeleteCell(DownloadCell&) override { events.push_back("delete"); }
  void DownloadCellReDownloadCell(DownloadCell&) override { events.push_back("again"); }
};

class DownloadCellTest : public testsupport::AppTest {
 protected:
  // No table lays the row out here, so the frames are set and layoutSubviews is called by hand.
  void SetUp() override {
    AppTest::SetUp();
    cell = plat::View::make<DownloadCell>();
    cell->setFrame(plat::Rect(0, 0, 375, 60));
    cell->contentView()->setFrame(cell->bounds());
    cell->layoutSubviews();
    cell->setDelegate(delegate);
  }
  std::shared_ptr<DownloadCell> cell;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(DownloadCellTest, ShowsTheDownloadWithItsProgressRing) {
  Download d;
  d.fileName = "manual.pdf";
  d.progress = 0.25;
  cell->setDownload(d);
  EXPECT_EQ(cell->nameLabel()->text(), "manual.pdf");
  EXPECT_EQ(cell->stateLabel()->text(), "下载中");
  EXPECT_EQ(cell->progressLabel()->text(), "25%");
  EXPECT_DOUBLE_EQ(cell->progressView()->progress(), 0.25);
  EXPECT_EQ(cell->progressView()->lineWidth(), 2);
  EXPECT_EQ(cell->progressView()->ringWidth(), 0.5);
  EXPECT_FALSE(cell->progressView()->fillOnTouch());
  // The ring is drawn: the top of the circle is in the tint colour, the bottom in the ring's.
  auto image = cell->progressView()->image();
  ASSERT_TRUE(image);
  const double s = image->scale();
  // The image is measured in pixels and the ring in points, hence the factor: at scale 2, point
  // (18, 1) is pixel (36, 2).
  const plat::Color top = image->pixelAt(int(18 * s), int(1 * s));
  EXPECT_NEAR(top.b, 251 / 255.0, 0.1);
  d.loadState = Download::kFinished;
  d.progress = 1;
  cell->setDownload(d);
  EXPECT_EQ(cell->stateLabel()->text(), "已完成");
  EXPECT_EQ(cell->progressLabel()->text(), "100%");
}

TEST_F(DownloadCellTest, ThePanelSlidesOpenAndShutBySwipesPansAndTaps) {
  cell->swiped(true);
  EXPECT_TRUE(cell->isPanelShown());
  EXPECT_EQ(cell->slideView()->frame().x(), -DownloadCell::kPanelWidth);
  cell->tapped();  // an open panel closes; nothing is selected
  EXPECT_FALSE(cell->isPanelShown());
  cell->tapped();
  // A pan follows the finger within the panel's width and settles at the end.
  cell->panMoved(-200);
  // Dragging 200 points to the left is held at the panel's 120.
  EXPECT_EQ(cell->openWidth(), DownloadCell::kPanelWidth);
  // The argument is the whole distance since the pan began, not a step: -50 after -200 puts the
  // panel at -50.
  cell->panMoved(-50);
  EXPECT_EQ(cell->slideView()->frame().x(), -50);
  cell->panEnded();
  EXPECT_FALSE(cell->isPanelShown()) << "50 of 120 points: it closes";
  // 61 is just past half of 120, so letting go opens the panel, where 50 closed it.
  cell->panMoved(-61);
  cell->panEnded();
  EXPECT_TRUE(cell->isPanelShown());
  cell->swiped(false);
  EXPECT_FALSE(cell->isPanelShown());
  delegate->allow = false;
  cell->swiped(true);
  EXPECT_FALSE(cell->isPanelShown()) << "the delegate refused";
  delegate->allow = true;
  cell->swiped(true);
  cell->deleteTapped();
  cell->reDownloadTapped();
  EXPECT_FALSE(cell->isPanelShown());
  // Moves the loop's clock just past the slide's duration, so that calls made when the animation
  // ends are in the list too.
  loop_->advance(DownloadCell::kAnimationDuration + 0.01);
  // The refused swipe leaves no entry, and the closing caused by the delete button reports
  // "delete" without a "hide". The first "hide" after "select" comes from the pan let go at 50
  // points.
  EXPECT_EQ(delegate->events,
            (std::vector<std::string>{"show", "hide", "select", "hide", "show", "hide", "show", "delete", "again"}));
}

}  // namespace
