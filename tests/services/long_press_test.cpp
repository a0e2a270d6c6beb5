// The long press on page content: the real press through the window's touches,
// the probe answered by the page, the picture fetched from a local server and
// searched for codes, the sheet's titles in order, and each action.
#include <gtest/gtest.h>

#include "platform/device/Clipboard.h"
#include "platform/headless/ExternalUrlRecorder.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Label.h"
#include "tests/services/ScanFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "web/PageTouches.h"

namespace {

// ShieldLongPress is left out on purpose, as it stops the sheet even when all of these are on.
const char* const kAllSwitches[] = {"is_qcode", "longClickSaveImage", "longClickCopyImageUrl", "JSControlOpenUrl",
                                    "longClickCopyUrl"};
// The text inside the QR picture. It is a web address, so a decoded code can also be opened as a
// page.
constexpr const char* kQrText = "https://qr.example/page";

// Each test sets the switches, which also shows a fresh page, and then calls press() with the
// addresses the page's probe should report. The sheet's titles come back, and the actions are
// tapped through alerts.
class LongPressTest : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    PageTouches::install();
    const std::string qr = codeFile(kQrText);
    const std::string ean =
        picture("ean.png", 260, 140, barcode(ZXing::BarcodeFormat::EAN13, "4006381333931", 240, 120), 10, 10);
    const std::string plain = picture("plain.png", 120, 80);
    // The handler needs its own copy of the file name, since the loop variable is gone long before
    // the first request. Naming the copy in the capture list also avoids capturing a structured
    // binding.
    for (auto [path, file] : {std::pair{"/qr.png", qr}, {"/ean.png", ean}, {"/plain.png", plain}})
      server.server().Get(path, [file = file](const httplib::Request&, httplib::Response& res) {
        res.set_content(*plat::readFile(file), "image/png");
      });
    server.start();
    localFile = qr;
  }
  // The configuration: the given switches on, every title key set.
  void configureSwitches(std::vector<std::string> on, const char* qrCallbackType = nullptr) {
    plat::Value s = plat::Value::dictionary();
    // A null pointer leaves the key out altogether, which is a different case from a key with some
    // value.
    if (qrCallbackType) s["qrCallbackType"] = qrCallbackType;
    for (auto& k : on) s[k] = "1";
    // The uneven spaces and underscores are part of the keys and must stay as they are. The titles
    // differ from the fixed ones on purpose, so the sheet shows which set was used.
    for (auto [key, title] : {std::pair{"longclick save_ image", "存图"},
                              {"longclick_ grcode", "识码"},
                              {"longclick_ copy_ imageurl", "抄图址"},
                              {"longclick browser_ open", "外开"},
                              {"longclick copy_ url", "抄链"},
                              {"longclick_ cance", "算了"}})
      s[key] = title;
    configure(s);
    // The page is shown after the configuration is set, so that it starts out with these switches.
    show();
  }
  void configureAll(std::initializer_list<std::string> extra = {}) {
    std::vector<std::string> on(std::begin(kAllSwitches), std::end(kAllSwitches));
    on.insert(on.end(), extra);
    configureSwitches(on);
  }
  // Holds the pointer 1.1 s on the page while the probe answers these addresses;
  // the titles of the sheet that came (empty: none).
  std::vector<std::string> press(const std::string& img, const std::string& href) {
    // Each press puts in a new responder with its own addresses. Only a script that begins with
    // the probe's function gets them; any other script is answered with an empty value and no
    // error.
    web(*page).setScriptResponder(
        [img, href](const std::string& script) -> std::pair<plat::Value, std::optional<plat::WebError>> {
          if (script.rfind("function ab(x,y)", 0) != 0) return {plat::Value(), std::nullopt};
          plat::Value d = plat::Value::dictionary();
          d["imgUrl"] = img;
          d["hrefUrl"] = href;
          return {d, std::nullopt};
        });
    // Sheets of earlier presses stay in the list, so a new one can only be told by the growing
    // count.
    const std::size_t before = alerts->presented().size();
    input->longPress(kPress, 1.1);
    // The sheet depends on the fetched picture and on the search for codes in it, so both have to
    // finish before the count is compared.
    drain();
    settle();
    if (alerts->presented().size() == before) return {};
    return alerts->presented().back().actions;
  }
  std::string url(const char* path) { return server.url(path); }
  // Looks only at the direct subviews and returns null once the label has gone. The pointer is not
  // to be kept while the loop runs, because the label is removed when its time is over.
  plat::Label* message(const std::string& text) {
    for (auto& v : page->myWebView()->subviews())
      if (auto* l = dynamic_cast<plat::Label*>(v.get()); l && l->text() == text) return l;
    return nullptr;
  }
  bool showsMessage(const std::string& text) { return message(text) != nullptr; }

  // The point is in window coordinates; the probe test converts it for the web view.
  static constexpr plat::Point kPress{120, 300};
  testsupport::LocalHttpServer server;
  std::string localFile;
};

TEST_F(LongPressTest, TheSheetHoldsTheAllowedActionsInOrder) {
  using Titles = std::vector<std::string>;
  // These titles appear when the probe reports both a picture and a link. With only one of the
  // two, the configured titles are used.
  const Titles fixed = {"保存图片", "二维码识别", "复制图片网址", "浏览器打开", "复制网址", "取消"};
  struct Case {
    const char* name;
    std::vector<std::string> on;
    const char* img;  // path on the server, an address as is, or ""
    const char* href;
    Titles titles;
  };
  const std::vector<std::string> all(std::begin(kAllSwitches), std::end(kAllSwitches));
  // The decode action needs both a code in the picture and is_qcode. A failed fetch still gives a
  // sheet if only copying is on, but none when saving is on too.
  const Case cases[] = {
      {"linked QR picture: the fixed titles", all, "/qr.png", "https://site.example/a", fixed},
      {"linked picture with every switch off but save",
       {"longClickSaveImage"},
       "/qr.png",
       "https://site.example/a",
       {"保存图片", "取消"}},
      {"picture without code: no decode action", all, "/plain.png", "", {"存图", "抄图址", "算了"}},
      {"a barcode is offered too", all, "/ean.png", "", {"存图", "识码", "抄图址", "算了"}},
      {"decode needs is_qcode",
       {"longClickSaveImage", "longClickCopyImageUrl"},
       "/qr.png",
       "",
       {"存图", "抄图址", "算了"}},
      {"link only", all, "", "https://site.example/a", {"外开", "抄链", "算了"}},
      {"neither address", all, "", "", {}},
      {"failed fetch, only copying on: the sheet without a picture",
       {"longClickCopyImageUrl"},
       "/missing.png",
       "",
       {"抄图址", "算了"}},
      {"failed fetch with saving on: no sheet",
       {"longClickSaveImage", "longClickCopyImageUrl"},
       "/missing.png",
       "",
       {}},
      {"a file: picture is never read", all, "file", "", {}},
      {"every action off", {"ShieldLongPress"}, "/qr.png", "https://site.example/a", {}},
      {"ShieldLongPress with everything on",
       {"ShieldLongPress", "is_qcode", "longClickSaveImage", "longClickCopyImageUrl", "JSControlOpenUrl",
        "longClickCopyUrl"},
       "/qr.png",
       "https://site.example/a",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configureSwitches(c.on);
    // "file" stands for the local picture's file address, and a leading slash for a path on the
    // server. An empty text has only its terminator at index 0, so it passes through unchanged.
    const std::string img = std::string(c.img) == "file" ? "file://" + localFile : c.img[0] == '/' ? url(c.img) : c.img;
    EXPECT_EQ(press(img, c.href), c.titles);
    if (!c.titles.empty()) {
      auto* sheet = alerts->visibleAlert();
      ASSERT_NE(sheet, nullptr);
      EXPECT_EQ(sheet->preferredStyle(), plat::AlertControllerStyle::ActionSheet);
      EXPECT_EQ(sheet->title(), "");
      // Cancel is checked by its style as well as its place, since the title alone depends on the
      // configuration.
      EXPECT_EQ(sheet->actions().back().style, plat::AlertActionStyle::Cancel);
      // The sheet is dismissed before the next case, so that visibleAlert() cannot return the old
      // one and the next press meets the page.
      ASSERT_TRUE(alerts->tapAction(c.titles.back(), *input));
      settle();
    }
  }
}

TEST_F(LongPressTest, TheProbeAsksAtThePressPointInTheWebView) {
  configureAll();
  // Only a link is reported, so no picture is fetched and the probe is the last script that ran.
  press("", "https://site.example/a");
  // The conversion from window coordinates matters because the web view does not have to begin at
  // the window's corner.
  const plat::Point inWeb = page->myWebView()->myWebView()->convertPointFromView(kPress, nullptr);
  char expected[64];
  // %f writes six decimals, so an x of 120 would read 120.000000. The script has to use the same
  // form for the texts to match.
  std::snprintf(expected, sizeof expected, "ab(%f,%f);", inWeb.x, inWeb.y);
  const auto all = scripts();
  ASSERT_FALSE(all.empty());
  const std::string& probe = all.back();
  EXPECT_NE(probe.find("e.contentWindow.document.elementFromPoint(x, y)"), std::string::npos) << "one iframe deep";
  // The call has to be the very end of the script, after the function it uses.
  EXPECT_EQ(probe.substr(probe.size() - std::strlen(expected)), expected);
  ASSERT_TRUE(alerts->tapAction("算了", *input));
  settle();

  // Held too briefly: no probe.
  const std::size_t count = scripts().size();
  // Half a second is under the time a long press needs, while the 1.1 s in press() is over it.
  input->longPress(kPress, 0.5);
  settle();
  EXPECT_EQ(scripts().size(), count);
}

TEST_F(LongPressTest, AFailedFetchWithSavingOnSaysSoOnThePage) {
  configureSwitches({"longClickSaveImage"});
  EXPECT_TRUE(press(url("/missing.png"), "").empty());
  EXPECT_TRUE(showsMessage("读取图片失败"));
  // It stays its time, then fades out before it goes.
  bool fading = false;
  // The loop covers at most 80 steps of 0.05 s, which is 4 s. A half-clear label counts as fading
  // only after step 20, about one second in, so a fade at the start is not taken for the one at
  // the end.
  for (int step = 0; step < 80 && showsMessage("读取图片失败"); ++step) {
    // The presentation holds the value on screen during an animation, whereas the view's own alpha
    // may already be the final one. The label exists here, because the loop condition has just
    // found it and nothing has run since.
    const double alpha = message("读取图片失败")->presentation().alpha;
    fading = fading || (alpha > 0.1 && alpha < 0.9 && step > 20);
    loop_->advance(0.05);
  }
  EXPECT_TRUE(fading);
  EXPECT_FALSE(showsMessage("读取图片失败"));
}

TEST_F(LongPressTest, TheActionsCopySaveDecodeAndOpen) {
  auto opener = plat::headless::ExternalUrlRecorder::install();
  auto clipboard = std::make_shared<plat::MemoryClipboard>();
  plat::Clipboard::install(clipboard);
  const std::string album = data_->path() + "/Pictures";
  plat::PhotoAlbum::setFolder(album);
  const std::string link = "https://site.example/linked";

  configureAll();
  // A failed ASSERT leaves only this lambda, and the test goes on with the checks after the call.
  // Each call presses anew, so one action cannot lean on the sheet of another.
  auto choose = [&](const std::string& img, const std::string& href, const std::string& action) {
    ASSERT_FALSE(press(img, href).empty());
    ASSERT_TRUE(alerts->tapAction(action, *input));
    settle();
  };
  // The picture is linked here, so the actions carry their fixed titles. The decode cases below
  // have no link and use the configured ones.
  choose(url("/qr.png"), link, "复制图片网址");
  EXPECT_EQ(clipboard->text(), url("/qr.png"));
  choose(url("/qr.png"), link, "复制网址");
  EXPECT_EQ(clipboard->text(), link);
  choose(url("/qr.png"), link, "保存图片");
  // The saved file is looked for only after the remaining work has been drained.
  drain();
  std::vector<std::filesystem::path> saved;
  for (const auto& e : std::filesystem::directory_iterator(album)) saved.push_back(e.path());
  // The folder is put back before the asserts that follow, since a failed one would end the test
  // and leave the album pointing into its data folder.
  plat::PhotoAlbum::setFolder("");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].extension(), ".png");
  plat::ImagePtr written = plat::Image::fromFile(saved[0].string(), 1);
  ASSERT_NE(written, nullptr);
  // The saved picture has the width of the one the web view kept from the press, so it was not
  // scaled on the way.
  EXPECT_EQ(written->pixelWidth(), page->myWebView()->longPressImage()->pixelWidth());
  // Reading the code back from the saved file shows that its contents survived, not only its size.
  EXPECT_EQ(PWKWebView::scanQRCodeImage(written), kQrText);
  choose(url("/qr.png"), link, "浏览器打开");
  // The link is opened, not the address of the picture.
  EXPECT_EQ(opener->opened(), std::vector<std::string>{link});
  // A link that is no web address never leaves for a browser.
  choose("", "javascript:alert(1)", "外开");
  // The count stays at the one address opened before, so the tap on this link opened nothing.
  EXPECT_EQ(opener->opened().size(), 1u);

  struct Mode {
    const char* qrCallbackType;  // nullptr: absent
    bool toPage;
  };
  // With "0" the decoded text goes to the page's qrResult function and nothing is loaded. Without
  // the key, the text is loaded as an address.
  for (Mode m : {Mode{"0", true}, Mode{nullptr, false}}) {
    SCOPED_TRACE(m.qrCallbackType ? m.qrCallbackType : "absent");
    configureSwitches(std::vector<std::string>(std::begin(kAllSwitches), std::end(kAllSwitches)), m.qrCallbackType);
    // Counted after configureSwitches(), because that call shows a fresh page.
    const std::size_t loads = web(*page).loads().size();
    choose(url("/qr.png"), "", "识码");
    if (m.toPage) {
      EXPECT_EQ(scripts().back(), callScript("qrResult", kQrText));
      EXPECT_EQ(web(*page).loads().size(), loads);
    } else {
      ASSERT_EQ(web(*page).loads().size(), loads + 1);
      EXPECT_EQ(web(*page).loads().back().request.url, kQrText);
    }
    // The page's state keeps the configured value as text, and an absent key reads as empty.
    EXPECT_EQ(page->myWebView()->bridgeState().controlQRCodeResult, m.qrCallbackType ? m.qrCallbackType : "");
  }
}

}  // namespace
