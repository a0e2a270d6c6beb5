// The scanner screen: its layout on two screens and after a landscape load, the
// scan line on the virtual clock, the torch, and how each way out closes it.
#include <gtest/gtest.h>

#include "tests/services/ScanFixture.h"

namespace {

// Records each result with its function name in order of arrival. `onResult` runs inside the
// delegate call, so a test can look at the scanner at the very moment a result is delivered.
struct Receiver : QRCodeDelegate {
  std::vector<std::pair<std::string, std::optional<std::string>>> got;
  std::function<void()> onResult;
  void QRCodeScanFinishiResult(const std::string& r, const std::optional<std::string>& name) override {
    got.emplace_back(r, name);
    if (onResult) onResult();
  }
};

class ScannerTest : public ScanTest {
 protected:
  // Opens a scanner directly, without a message from the page, so the delegate and name are set by
  // hand before it is presented. The returned pointer shares ownership: a test that checks release
  // has to drop it first.
  std::shared_ptr<BarCodeViewController> present(std::optional<std::string> name = std::nullopt) {
    auto s = BarCodeViewController::make();
    s->delegate = receiver;
    s->callBackName = std::move(name);
    page->navigationController()->presentViewController(s, true);
    settle();
    return s;
  }
  // Compares as float because the expected positions are worked out in float. EXPECT_FLOAT_EQ
  // allows 4 units in the last place, which absorbs the rounding of a division by 3.
  static void expectFrame(const plat::View& v, plat::Rect r) {
    EXPECT_FLOAT_EQ(static_cast<float>(v.frame().x()), static_cast<float>(r.x()));
    EXPECT_FLOAT_EQ(static_cast<float>(v.frame().y()), static_cast<float>(r.y()));
    EXPECT_FLOAT_EQ(static_cast<float>(v.frame().width()), static_cast<float>(r.width()));
    EXPECT_FLOAT_EQ(static_cast<float>(v.frame().height()), static_cast<float>(r.height()));
  }
  std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(ScannerTest, TheScreenIsLaidOutForTheShorterSideWithTheBarOfTheScreensMode) {
  configureScan({{"qrcode_text_title", "扫一扫"}, {"qrcode_text_album", "相册"}, {"qrcode_text_hint", "对准二维码"}});
  struct Case {
    const char* profile;
    bool landscape;
    double bar, itemY;
  };
  // The landscape row expects the same bar height and item position as the portrait row of that
  // phone, 64 and 20.
  for (const Case& k :
       {Case{"iphone8", false, 64, 20}, Case{"iphone12", false, 88, 44}, Case{"iphone8", true, 64, 20}}) {
    SCOPED_TRACE(std::string(k.profile) + (k.landscape ? " landscape" : ""));
    plat::Screen::main().setProfile(k.profile);
    show();
    if (k.landscape) plat::Screen::main().setOrientation(plat::Orientation::LandscapeLeft);
    auto s = present();
    const plat::Size pts = plat::Screen::main().profile().points;
    const float W = static_cast<float>(pts.width), H = static_cast<float>(pts.height);
    EXPECT_FLOAT_EQ(s->screenWidth, W);
    EXPECT_FLOAT_EQ(s->screenHeight, H);
    // A centred square window two thirds of the width, with four shaded views filling the rest.
    // For 375 by 667 points, side is 250, left 62.5 and top 208.5; the lower view then ends at 250
    // + 208.5 + 208.5 = 667.
    const float side = W * 2 / 3, left = (W - side) * 0.5f, top = (H - side) * 0.5f;
    expectFrame(*s->leftBgView, {0, 0, left, H});
    expectFrame(*s->rightBgView, {left + side, 0, left, H});
    expectFrame(*s->topBgView, {left, 0, side, top});
    expectFrame(*s->bottomBgView, {left, side + top, side, top});
    expectFrame(*s->imageView, {left, top, side, side});
    EXPECT_FLOAT_EQ(static_cast<float>(s->leftBgView->backgroundColor().a), 0.25f);
    expectFrame(*s->topBar, {0, 0, W, k.bar});
    expectFrame(*s->backButton, {0, k.itemY, 50, 44});
    expectFrame(*s->titleLabel, {50, k.itemY, W - 100, 44});
    expectFrame(*s->albumButton, {W - 50, k.itemY, 50, 44});
    expectFrame(*s->hintLabel, {left + 50, top + side + 10, side - 100, 50});
    EXPECT_EQ(s->titleLabel->text(), "扫一扫");
    EXPECT_EQ(s->albumButton->titleForState(plat::ControlNormal), "相册");
    EXPECT_EQ(s->hintLabel->text(), "对准二维码");
    // With a side of 250 this is 240 * 23 / 493, about 11.2.
    EXPECT_FLOAT_EQ(s->lineHeight, (side - 10) * 23 / 493);
    s->backAction();
    settle();
    // The orientation belongs to the shared main screen, not to this scanner, so it is put back
    // before anything else uses it.
    plat::Screen::main().setOrientation(plat::Orientation::Portrait);
  }
}

TEST_F(ScannerTest, TheScanLineRunsDownAndBackTwoPointsATick) {
  configureScan();
  show();
  auto s = present();
  // Half a tick off the timer's beat, so that each later advance of n ticks fires n times.
  loop_->advance(BarCodeViewController::kLineInterval / 2);
  const int before = s->num;  // the presentation's own transition ran some ticks already
  loop_->advance(BarCodeViewController::kLineInterval * 10);
  EXPECT_EQ(s->num, before + 10);
  // `num` is the line's position in ticks: it counts up on the way down and back to 0 on the way
  // up, at 2 points each.
  EXPECT_DOUBLE_EQ(s->line->frame().y(), 2.0 * s->num);
  EXPECT_FALSE(s->upOrdown);
  // The turning point: the line's bottom reaches the window's bottom.
  const int turn = static_cast<int>(std::ceil((s->interestHeight - s->lineHeight) / 2));
  // Advances only by the ticks still missing, because `num` did not start this test's count at 0.
  loop_->advance(BarCodeViewController::kLineInterval * (turn - s->num));
  EXPECT_EQ(s->num, turn);
  EXPECT_TRUE(s->upOrdown);
  loop_->advance(BarCodeViewController::kLineInterval * 3);
  EXPECT_EQ(s->num, turn - 3);
  // The way back ends exactly at 0, where the direction flips, so the next tick gives 1 and not
  // -1.
  loop_->advance(BarCodeViewController::kLineInterval * (turn - 3));
  EXPECT_EQ(s->num, 0);
  EXPECT_FALSE(s->upOrdown);
  loop_->advance(BarCodeViewController::kLineInterval);
  EXPECT_EQ(s->num, 1);
}

TEST_F(ScannerTest, EveryWayOutClosesTheScannerAndReleasesIt) {
  configureScan();
  show();
  enum class Way { Back, CameraRead, EmptyDelivery, AlbumRead, AlbumCancel, AlbumNoCode };
  for (Way way : {Way::Back, Way::CameraRead, Way::EmptyDelivery, Way::AlbumRead, Way::AlbumCancel, Way::AlbumNoCode}) {
    SCOPED_TRACE(static_cast<int>(way));
    receiver->got.clear();
    // Weak, so that neither the test nor the hook below keeps the scanner alive.
    std::weak_ptr<BarCodeViewController> weak;
    bool onScreenAtResult = false;
    // Set anew in each pass, since it refers to that pass's own locals.
    receiver->onResult = [&] { onScreenAtResult = weak.lock() && weak.lock()->presentingViewController(); };
    {
      // This pointer lives only to the end of the inner block. After that, an unexpired `weak`
      // means something else still holds the scanner.
      auto s = present("cb");
      weak = s;
      switch (way) {
        case Way::Back:
          input->tapView(*s->backButton);
          break;
        case Way::CameraRead:
          // Two codes in one delivery: only the first may be reported.
          s->captureOutput({{plat::BarcodeType::QR, "first"}, {plat::BarcodeType::QR, "second"}});
          break;
        case Way::EmptyDelivery:
          // A delivery without codes closes the scanner too, but reports nothing.
          s->captureOutput({});
          break;
        case Way::AlbumRead:
          albumAnswers(codeFile("from the album"));
          input->tapView(*s->albumButton);
          break;
        case Way::AlbumCancel:
          albumAnswers(std::nullopt);
          input->tapView(*s->albumButton);
          break;
        case Way::AlbumNoCode:
          albumAnswers(codeFile(""));
          input->tapView(*s->albumButton);
          break;
      }
    }
    settle();
    settle();
    if (way == Way::AlbumNoCode) {
      ASSERT_FALSE(alerts->presented().empty());
      EXPECT_EQ(alerts->presented().back().title, "照片中未识别到二维码");
      EXPECT_EQ(alerts->presented().back().message, "");
      // The alert is answered first; only then are closing and release checked for this way out.
      ASSERT_TRUE(alerts->tapAction("确定", *input));
      settle();
      settle();
    }
    EXPECT_EQ(scanner(), nullptr);
    EXPECT_TRUE(weak.expired()) << "the scanner is kept after it closed";
    using Got = std::vector<std::pair<std::string, std::optional<std::string>>>;
    if (way == Way::CameraRead) {
      EXPECT_EQ(receiver->got, (Got{{"first", "cb"}}));
      EXPECT_TRUE(onScreenAtResult);  // the camera's result comes before the scanner closes
    } else if (way == Way::AlbumRead) {
      EXPECT_EQ(receiver->got, (Got{{"from the album", "cb"}}));
      EXPECT_FALSE(onScreenAtResult);  // the album's result comes once the scanner has gone
    } else {
      // Back, an empty delivery, a cancelled picker and a picture without a code give no delegate
      // call at all, not one with an empty text.
      EXPECT_TRUE(receiver->got.empty());
    }
  }
}

TEST_F(ScannerTest, AScannerWithoutNameOrDelegateStillCloses) {
  configureScan();
  show();
  auto s = present();
  s->captureOutput({{plat::BarcodeType::QR, "text"}});
  settle();
  ASSERT_EQ(receiver->got.size(), 1u);
  // A missing name reaches the delegate as nullopt, not as an empty string.
  EXPECT_EQ(receiver->got[0].second, std::nullopt);
  auto t = present();
  // With no delegate the result has nowhere to go, yet the scanner must close all the same; the
  // count stays at the 1 from the first scanner.
  t->delegate.reset();
  t->captureOutput({{plat::BarcodeType::QR, "text"}});
  settle();
  EXPECT_EQ(scanner(), nullptr);
  EXPECT_EQ(receiver->got.size(), 1u);
}

TEST_F(ScannerTest, DeliveriesQueuedBeforeTheSessionStoppedGiveNoSecondResult) {
  configureScan();
  show();
  auto s = present("cb");
  // The reader had read two frames before the first result stopped it.
  s->captureOutput({{plat::BarcodeType::QR, "first frame"}});
  // No settle() in between, so this delivery reaches the scanner before the closing begun by the
  // first has run its course.
  s->captureOutput({{plat::BarcodeType::QR, "second frame"}});
  settle();
  ASSERT_EQ(receiver->got.size(), 1u);
  EXPECT_EQ(receiver->got[0].first, "first frame");
}

}  // namespace
