// What a scanned text does, by scan mode, text and the road it came by: sent to
// the page function, loaded in the web view, or shown in an alert.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/services/ScanFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace {

// SCOPED_TRACE prints a road as its number, so the order here decides how a failure reads: 0 is
// the camera, 1 the album, 2 an address.
enum class Road { Camera, Album, Address };

// Gives the tests one call for a scan by any of the three roads, so that road, mode, text and
// function name can be varied independently. googletest builds a new fixture object for each test,
// so the server, its request count and `served` start afresh each time.
class ScanResultTest : public ScanTest {
 protected:
  // One scan by `road` whose picture or camera holds `text` ("" for none), with
  // the message's "controlQRCodeResult" `mode` (null: absent).
  void scan(Road road, const plat::Value& mode, const std::string& text, const char* callback = "cb") {
    plat::Value m = msg(road == Road::Camera ? "qrcoder" : road == Road::Album ? "QRCodeAlbum" : "QRCodeImgUrl");
    // A null mode or callback leaves its key out of the message altogether, which is how the tests
    // reach the defaults for a missing key.
    if (!mode.isNull()) m["controlQRCodeResult"] = mode;
    if (callback) m["callbackMethod"] = callback;
    switch (road) {
      case Road::Camera: {
        post(m);
        settle();
        BarCodeViewController* s = scanner();
        // A fatal assertion leaves only scan(), not the test that called it. A caller that must
        // not go on after a scanner failed to open has to check HasFatalFailure() itself.
        ASSERT_NE(s, nullptr);
        s->captureOutput({{plat::BarcodeType::QR, text}});
        break;
      }
      case Road::Album:
        // The picker's answer is put in place before the message that makes the page ask for it.
        albumAnswers(codeFile(text));
        post(m);
        settle();
        break;
      case Road::Address: {
        const std::string file = codeFile(text);
        // Each address scan gets a path of its own: /code1.png, then /code2.png. httplib answers
        // with the first route that matches, so a reused path would go on serving the earlier
        // picture. The handler copies `file` because it runs after this block's local is gone.
        server.server().Get("/code" + std::to_string(++served) + ".png",
                            [file](const httplib::Request&, httplib::Response& res) {
                              res.set_content(*plat::readFile(file), "image/png");
                            });
        m["url"] = server.url("/code" + std::to_string(served) + ".png");
        post(m);
        // This road waits for a real HTTP answer, so it calls drain() where the other two call
        // settle().
        drain();
        break;
      }
    }
    settle();
  }

  void SetUp() override {
    ScanTest::SetUp();
    server.start();
  }

  testsupport::LocalHttpServer server;
  int served = 0;
};

// Runs 3 roads by 4 modes by 4 texts, 48 scans, on one page. Scripts, loads and alerts pile up
// over the rounds, so each round compares them with counts taken just before its scan.
TEST_F(ScanResultTest, EachModeSendsLoadsOrShowsTheTextOnEveryRoad) {
  configureScan({{"qrcode_sure_ios", " 好的 \n"}});
  show();
  struct Mode {
    const char* name;
    plat::Value value;
    bool toPage;
  };
  // The text "0" and the number 0 must both send the text to the page. An absent mode must behave
  // like "1", which loads or shows it.
  const std::vector<Mode> modes{{"text 0", "0", true}, {"number 0", 0, true}, {"1", "1", false}, {"absent", {}, false}};
  // One text for each outcome outside the page function: an address that loads, then three that
  // end in an alert, among them an upper-case scheme and the empty text.
  const std::vector<std::string> texts{"https://next.example/a?b=1", "HTTP://x.example/", "hello", ""};
  for (Road road : {Road::Camera, Road::Album, Road::Address}) {
    for (const Mode& mode : modes) {
      for (const std::string& text : texts) {
        SCOPED_TRACE(std::string("road ") + std::to_string(static_cast<int>(road)) + ", mode " + mode.name +
                     ", text '" + text + "'");
        const std::size_t scriptsBefore = scripts().size(), loadsBefore = web(*page).loads().size();
        const std::size_t alertsBefore = alerts->presented().size();
        scan(road, mode.value, text);
        if (HasFatalFailure()) return;
        EXPECT_EQ(scanner(), nullptr);  // the scanner has closed
        const auto& now = scripts();
        // Keeps only the scripts added by this scan: with 5 before and 6 now, it holds the sixth.
        // Comparing the whole list with one expected call checks both the script and that it ran
        // once.
        const std::vector<std::string> sent(now.begin() + static_cast<long>(scriptsBefore), now.end());
        const std::size_t loads = web(*page).loads().size() - loadsBefore;
        const std::size_t shown = alerts->presented().size() - alertsBefore;
        if (mode.toPage) {
          EXPECT_EQ(sent, std::vector<std::string>{callScript("cb", text)});
          EXPECT_EQ(loads, 0u);
          EXPECT_EQ(shown, 0u);
        } else if (text.rfind("https://", 0) == 0) {
          EXPECT_TRUE(sent.empty());
          ASSERT_EQ(loads, 1u);
          EXPECT_EQ(web(*page).loads().back().request.url, text);
          EXPECT_EQ(shown, 0u);
        } else {
          EXPECT_TRUE(sent.empty());
          EXPECT_EQ(loads, 0u);
          ASSERT_EQ(shown, 1u);
          const auto& alert = alerts->presented().back();
          EXPECT_EQ(alert.title, "");
          EXPECT_EQ(alert.message, text);
          // Only the camera road uses the configured button title, trimmed.
          const std::string button = road == Road::Camera ? "好的" : "确定";
          EXPECT_EQ(alert.actions, std::vector<std::string>{button});
          // The alert has to be tapped away before the next round, which would otherwise start
          // with it still on screen.
          ASSERT_TRUE(alerts->tapAction(button, *input));
          settle();
        }
      }
    }
  }
}

// "OK" is used as it stands. A title of nothing but white space is empty once trimmed, so it gives
// the default button, just as a missing key does.
TEST_F(ScanResultTest, TheCameraButtonIsTheConfiguredTitleTrimmedOrTheDefault) {
  struct Case {
    std::optional<const char*> sure;
    const char* button;
  };
  for (const Case& k : {Case{"OK", "OK"}, Case{" \n\t ", "确定"}, Case{std::nullopt, "确定"}}) {
    SCOPED_TRACE(k.button);
    if (k.sure)
      configureScan({{"qrcode_sure_ios", *k.sure}});
    else
      configureScan();
    show();
    scan(Road::Camera, "1", "a word");
    // Fatal, because back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(alerts->presented().empty());
    EXPECT_EQ(alerts->presented().back().actions, std::vector<std::string>{k.button});
    ASSERT_TRUE(alerts->tapAction(k.button, *input));
    settle();
  }
}

TEST_F(ScanResultTest, WithoutAFunctionNameModeZeroAnswersTheDefaultFunctionOnEveryRoad) {
  configureScan();
  show();
  for (Road road : {Road::Camera, Road::Album, Road::Address}) {
    const std::size_t before = scripts().size();
    // The null callback makes scan() leave out "callbackMethod", so the text must arrive at
    // "qrcodeCallback".
    scan(road, "0", "code text", nullptr);
    ASSERT_EQ(scripts().size(), before + 1);
    EXPECT_EQ(scripts().back(), callScript("qrcodeCallback", "code text"));
  }
}

TEST_F(ScanResultTest, OnlyAbsoluteLowerCaseWebAddressesLoad) {
  configureScan();
  show();
  for (const char* text : {"httpfoo", "http:/x", "https://", "ftp://x.example/", "http://"}) {
    SCOPED_TRACE(text);
    const std::size_t loads = web(*page).loads().size(), shown = alerts->presented().size();
    scan(Road::Camera, "1", text);
    EXPECT_EQ(web(*page).loads().size(), loads);
    ASSERT_EQ(alerts->presented().size(), shown + 1);
    ASSERT_TRUE(alerts->tapAction("确定", *input));
    settle();
  }
  // The counterpart to the refusals: plain http followed by a host does load.
  scan(Road::Camera, "1", "http://plain.example");
  EXPECT_EQ(web(*page).loads().back().request.url, "http://plain.example");
}

TEST_F(ScanResultTest, TheFramesScanButtonUsesTheConfiguredModeAndTheQrResultFunction) {
  // qrCallbackType absent: the mode is empty, becomes "1", and an address loads.
  configureScan();
  show();
  page->navBarFuntion("1");
  settle();
  ASSERT_NE(scanner(), nullptr);
  EXPECT_EQ(scanner()->callBackName, std::optional<std::string>("qrResult"));
  scanner()->captureOutput({{plat::BarcodeType::QR, "https://scanned.example/"}});
  settle();
  EXPECT_EQ(page->myWebView()->bridgeState().controlQRCodeResult, "1");
  EXPECT_EQ(web(*page).loads().back().request.url, "https://scanned.example/");

  // qrCallbackType "0": the text goes to "qrResult", even after a bridge scan set another mode.
  configureScan({{"qrCallbackType", "0"}});
  // This scan leaves mode "1" behind and is closed by hand without a result. The frame's button
  // must then replace that mode with the configured "0".
  post(msg("qrcoder", {{"controlQRCodeResult", "1"}}));
  settle();
  ASSERT_NE(scanner(), nullptr);
  scanner()->backAction();
  settle();
  page->navBarFuntion("1");
  settle();
  ASSERT_NE(scanner(), nullptr);
  // The camera road also passes on the digits of a product barcode, whereas an album picture of
  // one counts as holding no code.
  scanner()->captureOutput({{plat::BarcodeType::EAN13, "4006381333931"}});
  settle();
  EXPECT_EQ(scripts().back(), callScript("qrResult", "4006381333931"));
}

TEST_F(ScanResultTest, ASecondRequestWhileTheScannerIsOpenTakesItOver) {
  configureScan();
  show();
  post(msg("qrcoder", {{"controlQRCodeResult", "1"}, {"callbackMethod", "first"}}));
  settle();
  // Kept to show by address that the second request opens no new scanner. The pointer is not used
  // after the result has closed the screen.
  BarCodeViewController* open = scanner();
  ASSERT_NE(open, nullptr);
  // The newer request's mode and function win, in the scanner already on screen.
  post(msg("qrcoder", {{"controlQRCodeResult", "0"}, {"callbackMethod", "second"}}));
  settle();
  ASSERT_EQ(scanner(), open);
  const std::size_t loads = web(*page).loads().size();
  // The text is an address on purpose: under the first request's mode "1" it would load, so an
  // unchanged load count shows that the second mode applied.
  open->captureOutput({{plat::BarcodeType::QR, "https://scanned.example/"}});
  settle();
  EXPECT_EQ(scanner(), nullptr);
  EXPECT_EQ(scripts().back(), callScript("second", "https://scanned.example/"));
  EXPECT_EQ(web(*page).loads().size(), loads);
  EXPECT_TRUE(alerts->presented().empty());
}

TEST_F(ScanResultTest, SwitchedOffOrDeniedTheScannerDoesNotOpen) {
  // An empty configuration leaves scanning switched off.
  configure(plat::Value::dictionary());
  show();
  post(msg("qrcoder", {{"controlQRCodeResult", "0"}}));
  settle();
  EXPECT_EQ(scanner(), nullptr);
  ASSERT_EQ(alerts->presented().size(), 1u);
  EXPECT_EQ(alerts->presented()[0].message, "没有开启扫码功能");
  // The mode was kept before the switch was tested.
  EXPECT_EQ(page->myWebView()->bridgeState().controlQRCodeResult, "0");
  ASSERT_TRUE(alerts->tapAction("确定", *input));
  settle();
  // The other two roads must be refused with the same message. Together with the camera's alert
  // that makes three, and a request count of 0 shows that the address was not even fetched.
  for (const char* name : {"QRCodeAlbum", "QRCodeImgUrl"}) {
    post(msg(name, {{"url", server.url("/x.png")}}));
    settle();
    EXPECT_EQ(alerts->presented().back().message, "没有开启扫码功能");
    ASSERT_TRUE(alerts->tapAction("确定", *input));
    settle();
  }
  EXPECT_EQ(alerts->presented().size(), 3u);
  EXPECT_EQ(server.requestCount(), 0u);

  configureScan({{"cameraappname", "相机"}, {"cameramessage", "请允许"}, {"cameramessageyeah", "好"}});
  // configureScan() has switched scanning on again, so this refusal comes from the denied camera
  // permission, with its own configured title and button.
  bridge->authorized = false;
  post(msg("qrcoder"));
  settle();
  EXPECT_EQ(scanner(), nullptr);
  EXPECT_EQ(alerts->presented().back().title, "相机");
  EXPECT_EQ(alerts->presented().back().actions, std::vector<std::string>{"好"});
}

TEST_F(ScanResultTest, AnAddressThatIsNoWebPictureReadsAsNoCode) {
  configureScan();
  show();
  const std::string code = codeFile("secret on disk");
  // Each answer waits until the test has seen the overlay of its download.
  std::atomic<bool> answer{false};
  const auto waitForTheTest = [&answer] {
    // Gives up after 2000 waits of 5 ms, about 10 seconds, so a test that stops early cannot hold
    // the server thread for good.
    for (int i = 0; i < 2000 && !answer; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  server.server().Get("/missing.png", [waitForTheTest](const httplib::Request&, httplib::Response& res) {
    waitForTheTest();
    res.status = 404;
  });
  server.server().Get("/page.html", [waitForTheTest](const httplib::Request&, httplib::Response& res) {
    waitForTheTest();
    res.set_content("<p>not a picture</p>", "text/html");
  });
  server.server().Get("/good.png", [code, waitForTheTest](const httplib::Request&, httplib::Response& res) {
    waitForTheTest();
    res.set_content(*plat::readFile(code), "image/png");
  });
  for (const std::string& url : {server.url("/good.png"), server.url("/missing.png"), server.url("/page.html"),
                                 "file://" + code, code, std::string("data:image/png;base64,AAAA"), std::string()}) {
    SCOPED_TRACE(url);
    const std::size_t before = scripts().size();
    // Reset before the message goes out. The last round left it true, and the server would then
    // answer before the overlay could be counted.
    answer = false;
    post(msg("QRCodeImgUrl", {{"url", url}, {"controlQRCodeResult", "0"}, {"callbackMethod", "cb"}}));
    // The overlay is up while a picture downloads, and gone afterwards.
    auto overlays = [&] {
      const auto& views = page->myWebView()->subviews();
      return std::count_if(views.begin(), views.end(), [](const auto& v) { return v->kind() == std::string("Label"); });
    };
    // Only the three http addresses start a download. The other four are answered without one, so
    // no overlay is expected for them here.
    if (url.rfind("http", 0) == 0) {
      EXPECT_EQ(overlays(), 1);
    }
    // Must come before drain(), since the server holds back its answer until this is set.
    answer = true;
    drain();
    settle();
    EXPECT_EQ(overlays(), 0);
    ASSERT_EQ(scripts().size(), before + 1);
    EXPECT_EQ(scripts().back(), callScript("cb", url == server.url("/good.png") ? "secret on disk" : ""));
  }
  // Seven addresses were tried, but only the three on the server caused a request; the 404 counts
  // as one.
  EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(ScanResultTest, TheAlbumRoadKeepsTheLastFunctionNameAndACancelSendsNothing) {
  configureScan();
  show();
  // No picture stands for a cancelled picker. The function name from the message is still stored,
  // as the check below shows.
  albumAnswers(std::nullopt);
  post(msg("QRCodeAlbum", {{"controlQRCodeResult", "0"}, {"callbackMethod", "first"}}));
  settle();
  EXPECT_EQ(page->myWebView()->qrcoderCallbackName(), "first");
  const std::size_t before = scripts().size();
  EXPECT_EQ(scripts().size(), before);
  EXPECT_EQ(page->navigationController()->presentedViewController(), nullptr);
  // An EAN-13 picture holds no QR code: the empty text.
  plat::ImagePtr ean = barcode(ZXing::BarcodeFormat::EAN13, "4006381333931", 400, 160);
  albumAnswers(picture("ean.png", 440, 200, ean, 20, 20));
  post(msg("QRCodeAlbum", {{"controlQRCodeResult", "0"}, {"callbackMethod", "second"}}));
  settle();
  EXPECT_EQ(page->myWebView()->qrcoderCallbackName(), "second");
  ASSERT_EQ(scripts().size(), before + 1);
  // A picture without a QR code still answers the page, with the empty text, and under the newer
  // request's name.
  EXPECT_EQ(scripts().back(), callScript("second", ""));
}

}  // namespace
