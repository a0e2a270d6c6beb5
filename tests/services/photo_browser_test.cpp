// The photo browser as pages open it ("OpenImages" and tapped marked pictures):
// pictures from a local server, the real touches of the window for swipes,
// taps and pinches, and the pages' layout, zoom, retry and progress.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ui/ViewRenderer.h"
#include "services/DZMPhotoBrowser.h"
#include "tests/services/ScanFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "web/PageTouches.h"
#include "web/WebImgBrowse.h"

namespace {

// Tests open the browser through the page's own messages and then look it up again with pages() or
// shown() whenever they need it. Everything is driven by window touches, so coordinates are those
// of the window.
class PhotoBrowserTest : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    PageTouches::install();
    // On a screen 375 wide, the first picture has to shrink to fit and the second is smaller than
    // the screen. The third is higher than it is wide.
    for (auto [path, w, h] : {std::tuple{"/big.png", 2000, 1000}, {"/small.png", 100, 50}, {"/tall.png", 300, 900}}) {
      // The leading slash is dropped to get a plain file name from the path.
      const std::string file = picture(std::string(path).substr(1), w, h);
      server.server().Get(path, [file](const httplib::Request&, httplib::Response& res) {
        res.set_content(*plat::readFile(file), "image/png");
      });
    }
    server.start();
    configure(plat::Value::dictionary());
  }
  void TearDown() override {
    // The cache is shared by the whole process, so its pictures are dropped here and not left in
    // memory for the next test.
    ImageCache::shared().clearMemory();
    ScanTest::TearDown();
  }
  static plat::Value list(std::initializer_list<plat::Value> entries) {
    plat::Value l = plat::Value::array();
    for (auto& e : entries) l.push_back(e);
    return l;
  }
  plat::Value urls(std::initializer_list<const char*> paths) {
    plat::Value l = plat::Value::array();
    for (const char* p : paths) l.push_back(server.url(p));
    return l;
  }
  // Left out, the titles go as an empty value and the orientation as 0.
  void openImages(const plat::Value& imgs, const plat::Value& titles = plat::Value(), int orientation = 0) {
    post(msg("OpenImages", {{"imgs", imgs}, {"title", titles}, {"orientation", orientation}}));
    loaded();
  }
  // Lets the pages' loads and transitions end.
  void loaded() {
    // The first drain finishes loads, settle() ends the transition, and the second drain takes the
    // work that came up during the transition.
    drain();
    settle();
    drain();
  }
  // Walks up the chain of presented controllers and returns null when no browser is open. shown(),
  // counter() and title() use the result unchecked, so a test has to be sure that the pages are
  // there.
  DZMPhotoPageController* pages() const {
    for (plat::ViewController* top = page->navigationController(); top; top = top->presentedViewController())
      if (auto* p = dynamic_cast<DZMPhotoPageController*>(top)) return p;
    return nullptr;
  }
  // The reference belongs to the page shown at the moment. After a swipe it has to be fetched
  // again, or it would speak of the page before.
  DZMPhotoView& shown() {
    auto viewer = std::dynamic_pointer_cast<DZMPhotoViewerController>(pages()->currentViewController());
    return *viewer->photoView();
  }
  std::string counter() { return pages()->pageLabel()->text(); }
  std::string title() { return pages()->imgTitleLabel()->text(); }
  // Going to the next page means moving the finger to the left, from x 330 to 45, and back the
  // other way round. The drag covers 285 points of a screen 375 wide.
  void swipe(bool toNext) {
    const double y = 400;
    input->drag({toNext ? 330.0 : 45.0, y}, {toNext ? 45.0 : 330.0, y}, 0.2, 10);
    loaded();
  }
  // The window point at the middle of the shown picture.
  plat::Point pictureCentre() {
    // The middle is converted from the picture's own coordinates, so the point is right for a
    // zoomed or scrolled picture as well.
    auto iv = shown().imageView();
    return iv->convertPointToView({iv->bounds().midX(), iv->bounds().midY()}, nullptr);
  }

  testsupport::LocalHttpServer server;
};

TEST_F(PhotoBrowserTest, OpenImagesPagesThroughThePicturesWithCounterAndTitles) {
  show();
  // Three pictures get only two titles, and the orientation value 1 asks for portrait.
  openImages(urls({"/big.png", "/small.png", "/tall.png"}), list({"first", "second"}), 1);
  ASSERT_NE(pages(), nullptr);
  EXPECT_TRUE(plat::Screen::main().isStatusBarHidden());
  EXPECT_EQ(pages()->supportedInterfaceOrientations(), plat::OrientationMaskPortrait);
  EXPECT_EQ(counter(), "1/3");
  EXPECT_EQ(title(), "first");
  EXPECT_EQ(shown().photo()->url, server.url("/big.png"));
  ASSERT_NE(shown().imageView()->image(), nullptr);

  swipe(true);
  EXPECT_EQ(counter(), "2/3");
  EXPECT_EQ(title(), "second");
  swipe(true);
  EXPECT_EQ(counter(), "3/3");
  EXPECT_EQ(title(), "second") << "a page past the titles keeps the last title";
  swipe(true);
  EXPECT_EQ(counter(), "3/3") << "no page after the last";
  EXPECT_EQ(shown().photo()->url, server.url("/tall.png"));
  // One swipe back from the third page leads to 2/3, so the swipe past the end was not counted as
  // a page.
  swipe(false);
  EXPECT_EQ(counter(), "2/3");
  // A short drag goes back to the page it started on.
  input->drag({200, 400}, {150, 400}, 1.0, 10);
  loaded();
  EXPECT_EQ(counter(), "2/3");
  // The strip of pages must rest at 0 again and not stay part of the way along.
  EXPECT_EQ(pages()->view()->subviews().front()->frame().x(), 0);
}

TEST_F(PhotoBrowserTest, NothingOpensWithoutPictures) {
  show();
  // An empty list, no value and a plain text in place of a list all open nothing.
  for (const plat::Value& imgs : {plat::Value::array(), plat::Value(), plat::Value("a.png")}) {
    post(msg("OpenImages", {{"imgs", imgs}}));
    loaded();
    EXPECT_EQ(pages(), nullptr);
  }
  // The browser object counts too: none may be left behind after a message that opened nothing.
  EXPECT_EQ(DZMPhotoBrowser::liveBrowsers(), 0);
  EXPECT_FALSE(plat::Screen::main().isStatusBarHidden());
}

TEST_F(PhotoBrowserTest, BackClosesThePagesAndNothingOfTheBrowserStays) {
  show();
  // A weak pointer does not keep the pages alive, so it can show after closing whether anything
  // else still holds them.
  std::weak_ptr<plat::ViewController> weakPages;
  openImages(urls({"/big.png", "/small.png"}));
  ASSERT_NE(pages(), nullptr);
  weakPages = pages()->shared_from_this();
  EXPECT_EQ(DZMPhotoBrowser::liveBrowsers(), 1);
  input->tapView(*pages()->backBtn());
  loaded();
  EXPECT_EQ(pages(), nullptr);
  EXPECT_FALSE(plat::Screen::main().isStatusBarHidden());
  EXPECT_EQ(DZMPhotoBrowser::liveBrowsers(), 0);
  EXPECT_TRUE(weakPages.expired());
}

TEST_F(PhotoBrowserTest, ThePagesSlideInFromTheRightAndWhatTheyCoveredComesBackFromTheLeft) {
  show();
  // loaded() is not called here, because it would run the slide to its end before it could be
  // looked at.
  post(msg("OpenImages", {{"imgs", urls({"/big.png"})}}));
  ASSERT_NE(pages(), nullptr);
  plat::View& shownPages = *pages()->view();
  const double w = shownPages.frame().width();
  // The view's own transform already has its final value. Only the presentation shows where the
  // slide has got to.
  EXPECT_EQ(shownPages.transform(), plat::Transform::identity());
  // Halfway in time need not be halfway in distance, so the checks accept anything from a tenth to
  // nine tenths of the width.
  loop_->advance(DZMPhotoPageController::kPushDuration / 2);
  const double halfway = shownPages.presentation().transform.tx;
  EXPECT_GT(halfway, 0.1 * w);
  EXPECT_LT(halfway, 0.9 * w);
  loaded();
  EXPECT_EQ(shownPages.presentation().transform.tx, 0);

  // The covered controller is fetched before the tap, since pages() is null as soon as closing
  // begins.
  plat::ViewController* covered = pages()->presentingViewController();
  ASSERT_NE(covered, nullptr);
  input->tapView(*pages()->backBtn());
  EXPECT_EQ(pages(), nullptr);
  loop_->advance(DZMPhotoPageController::kPushDuration / 2);
  // A negative shift means that the view stands to the left of its place and is coming back to the
  // right.
  const double back = covered->view()->presentation().transform.tx;
  EXPECT_LT(back, -0.1 * w);
  EXPECT_GT(back, -0.9 * w);
  loaded();
  EXPECT_EQ(covered->view()->presentation().transform, plat::Transform::identity());
}

TEST_F(PhotoBrowserTest, ATappedMarkedPictureOpensAtItsIndexAndOnlyFromThePagesOwnFrames) {
  show();
  // The load gives the page its own origin, which the messages below either match or not.
  web(*page).load(plat::URLRequest("https://site.example/gallery"));
  web(*page).finishLoad();
  const std::vector<std::string> handlers = web(*page).configuration().userContentController->handlerNames();
  const auto& userScripts = web(*page).configuration().userContentController->userScripts();
  // The script has to run in every frame, not just the main one, and only at the end of the
  // document.
  ASSERT_TRUE(std::any_of(userScripts.begin(), userScripts.end(), [](const plat::UserScript& s) {
    return s.source == WebImgBrowse::script() && !s.forMainFrameOnly &&
           s.injectionTime == plat::UserScriptInjectionTime::AtDocumentEnd;
  }));
  // Some addresses occur twice in this list, so the position must come from the index. It counts
  // from zero: 3 opens as 4/5.
  plat::Value body = plat::Value::dictionary();
  body["url"] = urls({"/big.png", "/small.png", "/tall.png", "/big.png", "/small.png"});
  body["index"] = 3;
  // A frame of another origin (an ad) is ignored.
  web(*page).postScriptMessage("browseImg", body, "https://ads.example", false);
  loaded();
  EXPECT_EQ(pages(), nullptr);
  // Only the origin differs from the message before, so it is the origin that decides.
  web(*page).postScriptMessage("browseImg", body, "https://site.example", false);
  loaded();
  ASSERT_NE(pages(), nullptr);
  EXPECT_EQ(counter(), "4/5");
  // A message from a tapped picture carries no titles, so the label stays empty.
  EXPECT_EQ(title(), "");
  input->tapView(*pages()->backBtn());
  loaded();

  // An index outside the list opens at the nearest end; an entry that is no
  // text keeps its page, shown as failed.
  body["url"] = list({server.url("/big.png"), 7});
  // Index 9 in a list of two opens the last page, 2/2. That entry is the number 7, which is no
  // address, so the page shows its retry button.
  body["index"] = 9;
  web(*page).postScriptMessage("browseImg", body, "https://site.example");
  loaded();
  ASSERT_NE(pages(), nullptr);
  EXPECT_EQ(counter(), "2/2");
  EXPECT_FALSE(shown().failButton()->isHidden());
  input->tapView(*pages()->backBtn());
  loaded();
  body["url"] = plat::Value::array();
  web(*page).postScriptMessage("browseImg", body, "https://site.example");
  loaded();
  EXPECT_EQ(pages(), nullptr);
}

TEST_F(PhotoBrowserTest, PicturesAreFittedAndCentredAndDoubleTapsZoom) {
  show();
  openImages(urls({"/big.png", "/small.png"}));
  auto iv = shown().imageView();
  EXPECT_FALSE(iv->isHidden());
  // A picture of 2000 by 1000 at width 375 is 187.5 high. On a page 667 high that leaves 239.75
  // above it, which becomes the whole number 239.
  EXPECT_EQ(iv->frame(), plat::Rect(0, 239, 375, 187.5)) << "fitted by width, centred";
  auto scroll = shown().scrollView();
  EXPECT_EQ(scroll->contentSize(), (plat::Size{375, 187.5}));

  // The double tap goes to scale 3, which makes 375 by 187.5 into 1125 by 562.5. The space above
  // is then 52.25, rounded down to 52.
  input->doubleTap(pictureCentre());
  settle();
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);
  EXPECT_EQ(iv->frame().size, (plat::Size{1125, 562.5}));
  EXPECT_EQ(iv->frame().y(), 52) << "a zoomed picture lower than the page stays centred";
  input->doubleTap({187, 333});
  settle();
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
  EXPECT_EQ(iv->frame(), plat::Rect(0, 239, 375, 187.5));
  // A single tap changes nothing.
  input->tap(pictureCentre());
  // A single tap can be told from a double tap only when no second one follows, so the clock runs
  // on before the check.
  loop_->advance(1);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
  EXPECT_NE(pages(), nullptr);
  // Pinching zooms within 1 to 3.
  input->pinch(pictureCentre(), 2);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
  // Starting from scale 2, a pinch by 5 would reach 10, and the limit holds it at 3.
  input->pinch({187, 333}, 5);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);

  // A zoomed picture takes the drag itself until it reaches its edge; from
  // there a drag outward pages.
  const double offset = scroll->contentOffset().x;
  input->drag({330, 400}, {230, 400}, 0.2, 10);
  loaded();
  EXPECT_EQ(counter(), "1/2");
  EXPECT_GT(scroll->contentOffset().x, offset);
  // The zoom is undone first so that the next double tap, near the right edge of the screen, zooms
  // in around that side.
  input->doubleTap({187, 333});
  settle();
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
  input->doubleTap({370, 333});
  settle();
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);
  // The swipe that follows relies on this: with room left to scroll, the picture would take the
  // drag itself.
  EXPECT_EQ(scroll->contentOffset().x, scroll->maximumOffset().x) << "zoomed at its right edge";
  // The next page comes at its smallest zoom; a small picture keeps its size.
  swipe(true);
  EXPECT_EQ(counter(), "2/2") << "at its edge the zoomed picture leaves the drag to the pages";
  auto small = shown().imageView();
  EXPECT_DOUBLE_EQ(shown().scrollView()->zoomScale(), 1);
  // A picture smaller than the page is not enlarged. The free space is halved and rounded down:
  // 137.5 to 137 across and 308.5 to 308 down.
  EXPECT_EQ(small->frame(), plat::Rect(137, 308, 100, 50));
}

TEST_F(PhotoBrowserTest, TheTopBarFollowsTheTurnsAndTheOrientationValue) {
  struct Case {
    const char* device;
    double portraitTop;
  };
  // The bar starts at 20 or 30 in portrait, depending on the device, but at 0 in landscape on
  // both.
  for (Case c : {Case{"iphone8", 20}, Case{"iphonex", 30}}) {
    SCOPED_TRACE(c.device);
    // The profile is set before the page is shown, so that page and browser are laid out for this
    // device.
    plat::Screen::main().setProfile(c.device);
    show();
    openImages(urls({"/big.png"}));
    ASSERT_NE(pages(), nullptr);
    EXPECT_EQ(pages()->navView()->frame().y(), c.portraitTop);
    plat::Screen::main().setOrientation(plat::Orientation::LandscapeLeft);
    loaded();
    EXPECT_EQ(pages()->navView()->frame().y(), 0);
    EXPECT_EQ(pages()->navView()->frame().width(), plat::Screen::main().bounds().width());
    // Turning back checks that the offset returns, and it also leaves the next device to start in
    // portrait.
    plat::Screen::main().setOrientation(plat::Orientation::Portrait);
    loaded();
    EXPECT_EQ(pages()->navView()->frame().y(), c.portraitTop);
    input->tapView(*pages()->backBtn());
    loaded();
  }
  plat::Screen::main().setProfile("iphone8");
  show();
  // The orientation value 2 asks for landscape right, both as the only allowed direction and as
  // the one to open in.
  openImages(urls({"/big.png"}), plat::Value(), 2);
  ASSERT_NE(pages(), nullptr);
  EXPECT_EQ(pages()->supportedInterfaceOrientations(), plat::OrientationMaskLandscapeRight);
  EXPECT_EQ(pages()->preferredInterfaceOrientationForPresentation(), plat::Orientation::LandscapeRight);
}

TEST_F(PhotoBrowserTest, AFailedLoadOffersARetryAndACachedPictureShowsNoIndicator) {
  // The handler and the test body may run on different threads, so the counter and the flag they
  // share are atomic.
  std::atomic<int> asked{0};
  std::atomic<bool> release{false};
  const std::string file = picture("flaky.png", 400, 300);
  server.server().Get("/flaky.png", [&, file](const httplib::Request&, httplib::Response& res) {
    // Only the first request fails. Later ones wait for release, which leaves the indicator at 0 %
    // for as long as the test needs.
    if (asked++ == 0) {
      res.status = 404;
      return;
    }
    // The wait ends by itself after 4000 rounds of 1 ms, so a test that fails before setting
    // release does not hold the server forever.
    for (int i = 0; i < 4000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    res.set_content(*plat::readFile(file), "image/png");
  });
  show();
  openImages(urls({"/flaky.png"}));
  // The same button is kept for the retry, and it must be hidden again once the new attempt has
  // begun.
  auto fail = shown().failButton();
  EXPECT_FALSE(fail->isHidden());
  EXPECT_EQ(fail->currentTitle(), "重新加载");
  EXPECT_TRUE(shown().progressView()->isHidden());
  EXPECT_EQ(shown().imageView()->image(), nullptr);

  // The retry: the indicator shows at 0 % while the server holds the picture.
  input->tapView(*fail);
  auto progress = shown().progressView();
  // The loop is run in small steps with real pauses in place of loaded(), as the picture is still
  // held back. After 2000 rounds it gives up, and the checks below report the failure.
  for (int i = 0; i < 2000 && progress->isHidden(); ++i) {
    loop_->runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(fail->isHidden());
  EXPECT_FALSE(progress->isHidden());
  EXPECT_EQ(progress->percentageText(), "0%");
  release = true;
  loaded();
  EXPECT_TRUE(progress->isHidden());
  EXPECT_NE(shown().imageView()->image(), nullptr);
  input->tapView(*pages()->backBtn());
  loaded();

  // From the disk cache: no indicator at any time, no request.
  ImageCache::shared().clearMemory();
  // Counted after the first view has closed, so any further request would come from opening the
  // picture again.
  const std::size_t requests = server.requestCount();
  post(msg("OpenImages", {{"imgs", urls({"/flaky.png"})}}));
  bool everShown = false;
  // The loop is stepped by hand and the indicator looked at each time. A call to loaded() would
  // only show the end state and miss an indicator that came and went.
  for (int i = 0; i < 3000 && (!pages() || !shown().imageView()->image()); ++i) {
    loop_->runUntilIdle();
    if (pages() && !shown().progressView()->isHidden()) everShown = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(shown().imageView()->image(), nullptr);
  EXPECT_FALSE(everShown);
  EXPECT_EQ(server.requestCount(), requests);
}

TEST(ProgressIndicator, TheDefaultDiscAt42PercentShowsItsSectorAndNumber) {
  auto back = plat::View::make(plat::Rect(0, 0, 60, 60));
  // On a black ground, all the light measured below comes from the indicator.
  back->setBackgroundColor(plat::Color::black());
  auto indicator = plat::View::make<DZMProgressView>(plat::Rect(0, 0, 60, 60));
  back->addSubview(indicator);
  // 0.42 of 360 degrees is 151.2, where the lit sector ends.
  indicator->setProgress(0.42);
  EXPECT_EQ(indicator->percentageText(), "42%");
  // The reference is into the appearance the indicator holds now, so it is not to be used after
  // another one is set below.
  const DZMProgressAppearance& a = *indicator->progressAppearance();
  EXPECT_EQ(a.type, 1);
  EXPECT_EQ(a.percentageTextColor, plat::Color::white());
  EXPECT_EQ(a.percentageTextFont, 10);
  plat::ImagePtr png = plat::renderViewTree(*back, 1);
  ASSERT_NE(png, nullptr);
  // The angle is turned by 90 degrees because cos and sin start at the right, and it runs
  // clockwise because y grows downwards. At 0 degrees and radius 22 this reads the pixel (30, 8).
  // The green channel serves as the brightness, and the rows are 60 pixels wide.
  auto brightness = [&](double degreesFromTop, double radius) {
    const double rad = (degreesFromTop - 90) * M_PI / 180;
    const int x = static_cast<int>(30 + radius * std::cos(rad)), y = static_cast<int>(30 + radius * std::sin(rad));
    return static_cast<int>((png->frame(0).pixels[static_cast<std::size_t>(y) * 60 + x] >> 8) & 0xff);
  };
  // From 12 o'clock to a little past 5 (151°) the disc is lit; beyond it only faint.
  for (double inside : {10.0, 60.0, 140.0}) EXPECT_GT(brightness(inside, 22), brightness(200, 22) + 8) << inside;
  // The first angle is 165 degrees, some way past the edge at 151, so softened pixels at the
  // border do not matter.
  for (double outside : {165.0, 250.0, 340.0}) EXPECT_LT(brightness(outside, 22), 20) << outside;
  // The white number near the middle.
  int brightest = 0;
  // The box around the middle is larger than the number, so the check does not depend on where
  // exactly its strokes fall.
  for (int y = 22; y < 38; ++y)
    for (int x = 18; x < 44; ++x)
      brightest = std::max(brightest, static_cast<int>((png->frame(0).pixels[y * 60 + x] >> 8) & 0xff));
  EXPECT_GT(brightest, 200);

  // While no size is known the indicator stays at 0 %; the pie shows no number.
  indicator->setProgress(0);
  EXPECT_EQ(indicator->percentageText(), "0%");
  auto pie = std::make_shared<DZMProgressAppearance>();
  pie->type = 2;
  indicator->setProgressAppearance(pie);
  // The progress has not changed since the line that read "0%", so the empty text comes from the
  // pie's type alone.
  EXPECT_EQ(indicator->percentageText(), "");
}

}  // namespace
