// The cache cleaning overlay in the real app, as the user sees it: a real click
// on the page asks for a cleaning through the bridge; the display shows the
// white panel over the page in the middle of the window with its working text,
// then (not before a second has passed) its done text, then (a second later at
// the least) the page again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/RealWindow.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace e2e {
namespace {

constexpr int kScale = 2, kWidth = 750, kHeight = 1334;
constexpr std::uint32_t kPage = 0x3355cc;

// The panel (164 x 89 points) in the middle of the 375 x 667-point window, and
// its text line (20 points high, 61 points below the panel's top), in pixels.
constexpr int kPanelW = 2 * 164, kPanelH = 2 * 89;
constexpr int kPanelX = (kWidth - kPanelW) / 2, kPanelY = (kHeight - kPanelH) / 2;
constexpr int kTextY = kPanelY + 2 * 61, kTextH = 2 * 20;

const char* kCleaningPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width'></head>"
    "<body style='margin:0;background:#3355cc;height:100vh' "
    "onclick=\"ZRQJSBridge({methodName:'cleanCache'});report('cleanAsked','1');\"><script>REPORT"
    "window.addEventListener('load',function(){report('shown','1');});</script></body></html>";

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// How many pixels of the text line differ clearly between two captures.
int textDifference(const Picture& a, const Picture& b) {
  int n = 0;
  for (int y = kTextY; y < kTextY + kTextH; ++y)
    for (int x = kPanelX; x < kPanelX + kPanelW; ++x)
      if (!nearColour(a.at(x, y), b.at(x, y), 64)) ++n;
  return n;
}

// Dark pixels (the black text) on the text line.
int textPixels(const Picture& p) {
  int n = 0;
  for (int y = kTextY; y < kTextY + kTextH; ++y)
    for (int x = kPanelX; x < kPanelX + kPanelW; ++x)
      if (nearColour(p.at(x, y), 0x000000, 100)) ++n;
  return n;
}

class RealWindowCleaning : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.server().Get("/", [](const httplib::Request&, httplib::Response& r) {
      std::string page = kCleaningPage;
      replaceAll(page, "REPORT", kReportScript);
      r.set_content(page, "text/html; charset=utf-8");
    });
    site_.server().Get("/r", [](const httplib::Request&, httplib::Response& r) { r.set_content("", "text/plain"); });
    site_.start();
    ASSERT_TRUE(display_.ok()) << "no Xvfb";
    app_ = startPhoneApp(display_, kScale, tmp_.file("run"), tmp_.file("data"), [&](plat::Value& config) {
      config["MainUrl"] = site_.url("/");
      config["is_bottom_menu"] = "0";
      config["JSControlCleanCache"] = "1";
    });
    ASSERT_TRUE(app_) << "no bundle";
    ASSERT_TRUE(eventually([&] { return (window_ = findWindow(display_, kWidth, kHeight)).has_value(); }))
        << "no window";
  }

  Picture window() { return capture(display_).crop(window_->x, window_->y, window_->width, window_->height); }
  bool requested(const std::string& key) {
    for (const auto& r : site_.requests())
      if (r.path == "/r" && r.query.find("k=" + key) != std::string::npos) return true;
    return false;
  }
  // The panel covers the middle of the window (its corners and text aside).
  static bool panelUp(const Picture& w) {
    return nearColour(w.at(kWidth / 2, kPanelY + 10), 0xffffff, 8) &&
           nearColour(w.at(kPanelX + 10, kHeight / 2), 0xffffff, 8) &&
           nearColour(w.at(kPanelX + kPanelW - 10, kHeight / 2), 0xffffff, 8);
  }
  // The page shows where the panel was, and just outside it.
  static bool pageThere(const Picture& w) {
    return nearColour(w.at(kWidth / 2, kPanelY + 10), kPage, 8) &&
           nearColour(w.at(kPanelX + 10, kHeight / 2), kPage, 8);
  }

  testsupport::TempDir tmp_;
  testsupport::LocalHttpServer site_;
  XDisplay display_{800, 1400};
  std::unique_ptr<AppshellProcess> app_;
  std::optional<Box> window_;
};

TEST_F(RealWindowCleaning, TheOverlaySaysItCleansForASecondThenThatItIsDoneForASecondThenGoes) {
  ASSERT_TRUE(eventually([&] { return requested("shown"); })) << app_->errors();
  ASSERT_TRUE(eventually([&] { return pageThere(window()); })) << "the page is not on the display";

  const Clock::time_point clicked = Clock::now();
  ASSERT_TRUE(display_.click(window_->x + kWidth / 2, window_->y + 200));

  // Working: the panel, with its text, within two seconds of the click.
  Picture working;
  double before = 0;
  ASSERT_TRUE(eventually(
      [&] {
        before = since(clicked);
        working = window();
        return panelUp(working);
      },
      2))
      << "no cleaning panel within 2 s\n"
      << app_->errors();
  working.savePng(tmp_.file("working.png"));
  EXPECT_TRUE(requested("cleanAsked"));
  EXPECT_TRUE(nearColour(working.at(kPanelX - 10, kHeight / 2), kPage, 8)) << "the page stays visible around the panel";
  EXPECT_GT(textPixels(working), 100) << "no text on the panel";

  // Done: another text on the same panel, not before the working text has
  // shown for a second. `before` is when a capture last began that still
  // showed the working text.
  Picture done;
  double changedAt = 0;
  ASSERT_TRUE(eventually(
      [&] {
        const double began = since(clicked);
        done = window();
        changedAt = since(clicked);
        if (panelUp(done) && textDifference(working, done) < 50) before = began;
        return panelUp(done) && textDifference(working, done) >= 50;
      },
      15))
      << "the panel's text never changed\n"
      << app_->errors();
  done.savePng(tmp_.file("done.png"));
  EXPECT_GE(changedAt, 1.0) << "the working text showed for less than a second";
  EXPECT_GT(textPixels(done), 100) << "no text on the panel";

  // Gone: the page again where the panel was, not before the done text has
  // shown for a second.
  double goneAt = 0;
  ASSERT_TRUE(eventually(
      [&] {
        const bool gone = pageThere(window());
        goneAt = since(clicked);
        return gone;
      },
      10))
      << "the panel never went\n"
      << app_->errors();
  EXPECT_GE(goneAt - before, 1.0) << "the done text showed for less than a second";
}

}  // namespace
}  // namespace e2e
