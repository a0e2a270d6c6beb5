// The side menu on a started root with a real page: its rows and header from
// `leftMenu` configurations, what each kind of row does to the page and the
// menu, the switched-off rows, the red packet against a local maker server and
// the advertising strip's reply.
#include <gtest/gtest.h>

#include <mutex>

#include "frames/AboutViewController.h"
#include "frames/LeftViewCell.h"
#include "frames/MainPageFactory.h"
#include "frames/QRCodeResultController.h"
#include "platform/device/Clipboard.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/ExternalUrlRecorder.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/NavigationController.h"
#include "services/BarCodeViewController.h"
#include "tests/frames/SliderFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using plat::Value;
using Kind = plat::headless::HeadlessWebView::LoadRecord::Kind;

// All values are stored as text, so numbers such as menuType are given as "13" and not as 13.
Value item(std::initializer_list<std::pair<const char*, const char*>> keys) {
  Value d = Value::dictionary();
  for (auto [k, v] : keys) d[k] = v;
  return d;
}

// startMenu() fills slider and page, so web(), requestedUrls() and reloads() may be used only
// after it. Tests with several configurations call TearDown() and SetUp() themselves between two
// rounds.
class SideMenuTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    // Installed before startMenu() creates the page, because web() casts the page's web view to
    // the headless type without a check.
    plat::headless::HeadlessWebBackend::install();
    LeftViewController::setServices(nullptr);
    ViewController::hooks() = {};
    // An empty function stands in for leaving the app, so a page that asks for it does not end the
    // test process.
    ViewController::hooks().exitApp = [] {};
    // Bundle images the rows name.
    for (const char* name : {"icon_a", "arrow", "menu_bg"}) {
      // One frame of 4 by 4 pixels in a single colour, hence the 16 entries.
      plat::Image::Frame f{4, 4, std::vector<std::uint32_t>(16, 0xff336699u), 0};
      plat::Image::fromFrames({f})->writePng(bundle_ + "/" + name + ".png");
    }
  }
  void TearDown() override {
    // A controller still presented is dismissed first and the loop runs on, so the dismissal ends
    // while the root still exists. The hooks and services go next and the base fixture last.
    if (auto s = SliderViewController::sharedSliderController(); s->presentedViewController())
      s->dismissViewController(false);
    loop_->advance(1);
    LeftViewController::setServices(nullptr);
    ViewController::hooks() = {};
    SliderTest::TearDown();
  }
  // The root with the menu and the single web page, the menu open.
  std::shared_ptr<LeftViewController> startMenu(Value settings) {
    // The settings come by value, so these three keys replace the caller's entries without
    // changing the caller's copy.
    settings["is_left_menu"] = "1";
    settings["Slidertype"] = "0";
    settings["MainUrl"] = "https://site.example/";
    writeSetting(settings);
    app_ = std::make_unique<Appenter>();
    // Installed before setLeftView(), after which MainVC() must be a navigation controller with
    // the web page at its front.
    MainPageFactory::install();
    app_->setLeftView();
    loop_->runUntilIdle();
    slider = SliderViewController::sharedSliderController();
    auto nav = std::dynamic_pointer_cast<plat::NavigationController>(slider->MainVC());
    page = std::dynamic_pointer_cast<ViewController>(nav->viewControllers().front());
    // The first load is completed by hand, so the tests begin with a loaded page and not in the
    // middle of a load.
    web().finishLoad();
    slider->showLeftViewController();
    loop_->advance(1);
    return slider->LeftVC();
  }
  plat::headless::HeadlessWebView& web() {
    return static_cast<plat::headless::HeadlessWebView&>(*page->myWebView()->myWebView());
  }
  // Keeps the order of the loads, so back() is the latest address. Reloads have a kind of their
  // own and are left out; reloads() counts them.
  std::vector<std::string> requestedUrls() {
    std::vector<std::string> out;
    for (const auto& l : web().loads())
      if (l.kind == Kind::Request) out.push_back(l.request.url);
    return out;
  }
  int reloads() {
    int n = 0;
    for (const auto& l : web().loads()) n += l.kind == Kind::Reload;
    return n;
  }
  LeftViewCell& cell(LeftViewController& menu, int row) {
    return *static_cast<LeftViewCell*>(menu.myTabelVeiw()->cellForRowAt({0, row}));
  }

  std::shared_ptr<SliderViewController> slider;
  std::shared_ptr<ViewController> page;
};

TEST_F(SideMenuTest, RowsAndHeaderFollowTheirConfiguration) {
  struct Row {
    Value item;
    std::string title;
    bool icon;
    // 10 with an icon and -24 without. The check after the row loop shows what -24 achieves: the
    // title then starts at the x where the icon would be.
    double titleLeft;
    plat::TextAlignment align;
    double font;
    bool bold, rightImage;
    plat::Color line;
  };
  const plat::Color clear = plat::Color::clear(), red = plat::Color::rgb(0xff0000);
  // leftStyle "2" keeps the icon and drops the text, "3" does the reverse. The alignment words are
  // case-sensitive, so "Center" falls back to left. A menuTextFont also takes the bold face away:
  // "13" gives 13 points, not bold, against 17 bold by default. An image name without a file
  // leaves the image empty and the row intact.
  const std::vector<Row> rows = {
      {item({{"menuText", "首页"}, {"menuImage", "icon_a"}}), "首页", true, 10, plat::TextAlignment::Left, 17, true,
       false, clear},
      {item({{"menuText", "gone"}, {"menuImage", "icon_a"}, {"leftStyle", "2"}}), "", true, 10,
       plat::TextAlignment::Left, 17, true, false, clear},
      {item({{"menuText", "Plain"}, {"menuImage", "icon_a"}, {"leftStyle", "3"}}), "Plain", false, -24,
       plat::TextAlignment::Left, 17, true, false, clear},
      {item({{"menuText", "Mid"}, {"menuTextAlignment", "center"}, {"menuTextFont", "13"}}), "Mid", false, -24,
       plat::TextAlignment::Center, 13, false, false, clear},
      {item({{"menuText", "Case"}, {"menuTextAlignment", "Center"}, {"menuLineColor", "FF0000"}}), "Case", false, -24,
       plat::TextAlignment::Left, 17, true, false, red},
      {item({{"menuText", "End"}, {"menuTextAlignment", "right"}, {"menuRightImage", "arrow"}}), "End", false, -24,
       plat::TextAlignment::Right, 17, true, true, clear},
      {item({{"menuText", "Lost"}, {"menuRightImage", "no_such_image"}}), "Lost", false, -24, plat::TextAlignment::Left,
       17, true, false, clear},
  };
  // The same rows run with and without the header, which shows that the header moves the table but
  // does not change the cells.
  for (bool header : {true, false}) {
    SCOPED_TRACE(header ? "header" : "no header");
    Value list = Value::array();
    for (const Row& r : rows) list.push_back(r.item);
    Value s = Value::dictionary();
    s["leftMenu"] = list;
    s["leftMenuTextColor"] = "00FF00";
    s["LeftAppNameColor"] = "0000FF";
    s["LeftBGImage"] = "menu_bg";
    s["is_left_menu_top_image"] = header ? "1" : "0";
    s["is_left_menu_top_image_circle"] = "1";
    auto menu = startMenu(s);
    ASSERT_EQ(menu->dataArray().size(), rows.size());
    // The header takes 122 points: the table starts at 20 without it and at 20 + 122 = 142 with
    // it.
    EXPECT_EQ(menu->myTabelVeiw()->frame().y(), header ? 142 : 20);
    EXPECT_NE(menu->bgImageView()->image(), nullptr);
    EXPECT_EQ(menu->headerView() != nullptr, header);
    if (header) {
      const auto& parts = menu->headerView()->subviews();
      // The header's subviews are read by position, picture first and name second, so adding or
      // reordering views there breaks the casts below.
      ASSERT_EQ(parts.size(), 2u);
      EXPECT_EQ(parts[0]->cornerRadius(), 25);
      auto* name = static_cast<plat::Label*>(parts[1].get());
      EXPECT_EQ(name->text(), plat::Bundle::main().displayName());
      EXPECT_EQ(name->textColor(), plat::Color::rgb(0x0000ff));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      const Row& r = rows[i];
      LeftViewCell& c = cell(*menu, static_cast<int>(i));
      EXPECT_EQ(c.nameLabel()->text(), r.title);
      EXPECT_EQ(c.nameLabel()->textColor(), plat::Color::rgb(0x00ff00));
      EXPECT_EQ(c.myImageView()->image() != nullptr, r.icon);
      EXPECT_EQ(c.titleLeft(), r.titleLeft);
      EXPECT_EQ(c.nameLabel()->textAlignment(), r.align);
      EXPECT_EQ(c.nameLabel()->fontSize(), r.font);
      EXPECT_EQ(c.nameLabel()->isBold(), r.bold);
      EXPECT_EQ(c.rightImageView()->image() != nullptr, r.rightImage);
      EXPECT_EQ(c.lineView()->backgroundColor(), r.line);
      EXPECT_EQ(menu->myTabelVeiw()->rectForRow({0, static_cast<int>(i)}).height(), 51);
    }
    // The title of a row without icon takes the icon's place.
    EXPECT_EQ(cell(*menu, 2).nameLabel()->frame().x(), cell(*menu, 2).myImageView()->frame().x());
    // The second round needs a fresh root, bundle and settings. The framework's own TearDown()
    // then ends the last SetUp().
    TearDown();
    SetUp();
  }
}

// Runs one menu through all kinds of rows in sequence. Each step leaves the menu open, or calls
// reopen(), and closes what it presented, because the next step reads the same slider, page and
// alert list.
TEST_F(SideMenuTest, EachKindOfRowActsOnThePageOrTheMenu) {
  testsupport::LocalHttpServer maker;
  // The server runs its handlers on its own threads, while the test reads the forms from the main
  // one.
  std::mutex m;
  std::vector<std::string> forms;
  auto redPackets = [&] {
    std::lock_guard lock(m);
    return forms.size();
  };
  maker.server().Post("/public/adv/index/appcount", [&](const httplib::Request& req, httplib::Response& res) {
    {
      // The inner block releases the lock before the reply is written.
      std::lock_guard lock(m);
      forms.push_back(req.body);
    }
    res.set_content(R"({"code":"200","url":"https://site.example/hb","title":"HB","redpacket_id":"7"})",
                    "application/json");
  });
  maker.start();
  // The address has to be in place before the red packet row asks for it. The empty path gives the
  // bare base address of the local server.
  ASSERT_TRUE(plat::BuildSettings::override("maker_base_url", maker.url("")));
  auto external = plat::headless::ExternalUrlRecorder::install();

  // The rows are addressed by position below: 0 share, 1 scanner, 2 about, 3 cache cleaning, 4
  // another browser, 5 reload, 6 red packet, 7 and 8 web addresses, 9 type "14" without an
  // address, 10 a script address. Inserting a row shifts all later numbers.
  Value list = Value::array();
  for (Value row :
       {item({{"menuType", "0"}}), item({{"menuType", "1"}}), item({{"menuType", "2"}}), item({{"menuType", "3"}}),
        item({{"menuType", "4"}}), item({{"menuType", "7"}}), item({{"menuType", "13"}}),
        item({{"menuUrl", "https://site.example/a"}}), item({{"menuType", "9"}, {"menuUrl", "https://site.example/b"}}),
        item({{"menuType", "14"}}), item({{"menuUrl", "javascript:alert(1)"}})})
    list.push_back(row);
  Value s = Value::dictionary();
  s["leftMenu"] = list;
  // Without these switches the scanner, cleaning and browser rows only show an alert, as
  // SwitchedOffRowsShowTheirAlertAndKeepTheMenuOpen checks.
  for (const char* on : {"is_share", "is_qcode", "is_clear_cache", "JSControlOpenUrl"}) s[on] = "1";
  s["inid"] = "12";
  s["hb_mark"] = "mk";
  auto menu = startMenu(s);
  plat::headless::AlertRecorder alerts;
  const std::size_t loadsAtStart = requestedUrls().size();

  // A real tap on the address row: the page loads it and the menu closes.
  input_->tapView(cell(*menu, 7));
  loop_->advance(1);
  EXPECT_EQ(requestedUrls().back(), "https://site.example/a");
  EXPECT_FALSE(slider->showingLeft());

  // Opens the menu only if it is closed, but moves the clock on in both cases so that a running
  // transition can end.
  auto reopen = [&] {
    if (!slider->showingLeft()) slider->showLeftViewController();
    loop_->advance(1);
  };
  // "9" with an address opens it like an address row; "14" without one does nothing.
  reopen();
  menu->didSelectRow(8);
  loop_->advance(1);
  EXPECT_EQ(requestedUrls().back(), "https://site.example/b");
  reopen();
  // The count is compared, not the last address, because a row that wrongly loaded the same
  // address again would leave back() unchanged.
  const std::size_t before = requestedUrls().size();
  menu->didSelectRow(9);
  loop_->advance(1);
  EXPECT_EQ(requestedUrls().size(), before);
  EXPECT_TRUE(slider->showingLeft());

  // "7" reaches the page as a broadcast and closes the menu.
  menu->didSelectRow(5);
  loop_->advance(1);
  // The broadcast shows up as a load of kind Reload, so requestedUrls() would not see it.
  EXPECT_EQ(reloads(), 1);
  EXPECT_FALSE(slider->showingLeft());

  // In the single-page layout share and another browser do nothing; the menu stays.
  reopen();
  menu->didSelectRow(0);
  menu->didSelectRow(4);
  // Gives delayed work time to appear before the test concludes that nothing happened.
  loop_->drain(2);
  EXPECT_TRUE(alerts.presented().empty());
  EXPECT_TRUE(external->opened().empty());
  EXPECT_TRUE(slider->showingLeft());

  // The scanner opens over the menu; a scanned address loads in the page, other text is shown.
  menu->didSelectRow(1);
  loop_->advance(1);
  auto* scanner = dynamic_cast<BarCodeViewController*>(slider->presentedViewController());
  // The cast gives null both when nothing is presented and when it is some other controller, so
  // this one check covers both.
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(scanner->callBackName, std::nullopt);
  EXPECT_TRUE(slider->showingLeft());
  // The code is handed to the scanner directly, without a camera. The result then closes the
  // scanner, loads the address in the page and closes the menu.
  scanner->captureOutput({{plat::BarcodeType::QR, "https://site.example/scanned"}});
  loop_->advance(1);
  EXPECT_EQ(slider->presentedViewController(), nullptr);
  EXPECT_EQ(requestedUrls().back(), "https://site.example/scanned");
  EXPECT_FALSE(slider->showingLeft());
  // Calls the menu's result method without a scanner. "hello" is no address, so it ends in an
  // alert and not in a load.
  menu->QRCodeScanFinishiResult("hello", std::nullopt);
  loop_->advance(1);
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].message, "hello");
  // The alert is itself a presented controller. It has to go before a later step looks at
  // presentedViewController().
  slider->dismissViewController(false);
  loop_->advance(1);

  // A script address is no page to load: the page shows it.
  reopen();
  menu->didSelectRow(10);
  loop_->advance(1);
  // The recorder keeps all alerts of the test, so the count grows from 1 to 2 and the new one is
  // at index 1.
  ASSERT_EQ(alerts.presented().size(), 2u);
  EXPECT_EQ(alerts.presented()[1].message, "javascript:alert(1)");
  slider->dismissViewController(false);
  loop_->advance(1);

  // The about page, full screen over the root; the menu stays open.
  reopen();
  menu->didSelectRow(2);
  loop_->advance(1);
  auto* about = dynamic_cast<AboutViewController*>(slider->presentedViewController());
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->modalPresentationStyle(), plat::PresentationStyle::FullScreen);
  EXPECT_TRUE(slider->showingLeft());
  about->back();
  loop_->advance(1);
  EXPECT_EQ(slider->presentedViewController(), nullptr);

  // Cache cleaning: the overlay shows while the cleaning runs, then goes.
  menu->didSelectRow(3);
  // The overlay must exist as soon as didSelectRow() returns, before the loop runs again. The wait
  // below then ends when the cleaning has removed it.
  ASSERT_NE(menu->cleaningOverlay(), nullptr);
  EXPECT_TRUE(menu->cleaningOverlay()->window());
  ASSERT_TRUE(loop_->runUntil([&] { return menu->cleaningOverlay() == nullptr; }, 10));

  // Red packet: the first tap only asks; the next one opens the offer and asks again.
  menu->didSelectRow(6);
  // hongbaoURL() is empty until the first reply has been handled. The wait matters because the
  // next tap opens an offer only if an address is already stored.
  ASSERT_TRUE(loop_->runUntil([&] { return !menu->hongbaoURL().empty(); }, 10));
  EXPECT_EQ(slider->presentedViewController(), nullptr);
  EXPECT_EQ(menu->redpacketID(), "7");
  // The added "&" lets "redpacket_id=&" match even if the empty field is the last one in the form,
  // where no separator follows.
  const std::string first = forms.at(0) + "&";
  for (const char* field : {"inid=12", "type=99", "mark=mk", "redpacket_id=&", "deviceid="})
    EXPECT_NE(first.find(field), std::string::npos) << field << " in " << first;
  menu->didSelectRow(6);
  loop_->advance(1);
  auto* offer = dynamic_cast<QRCodeResultController*>(slider->presentedViewController());
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->beginUrl(), "https://site.example/hb");
  EXPECT_EQ(offer->title(), "HB");
  // The offer opens from the stored reply, while the second request is still on its way, so its
  // form may be read only once two have arrived. It carries the id 7 from the first reply, where
  // the first form had an empty id.
  ASSERT_TRUE(loop_->runUntil([&] { return redPackets() == 2; }, 10));
  EXPECT_NE(forms.at(1).find("redpacket_id=7"), std::string::npos);
  EXPECT_GT(requestedUrls().size(), loadsAtStart);
}

// The address is stored as it came, which is why the wait on hongbaoURL() ends. The refusal comes
// at the second tap, which presents nothing.
TEST_F(SideMenuTest, ARedPacketAddressThatIsNoWebAddressIsNotOpened) {
  testsupport::LocalHttpServer maker;
  maker.server().Post("/public/adv/index/appcount", [](const httplib::Request&, httplib::Response& res) {
    // The delimiter j is needed because the text contains a bracket followed by a quote, which
    // would end a plain raw string. The reply has its code as a number and the type text/plain,
    // while the test above sends "200" as JSON text; both are accepted.
    res.set_content(R"j({"code":200,"url":"javascript:steal()","title":"x","redpacket_id":"1"})j", "text/plain");
  });
  maker.start();
  ASSERT_TRUE(plat::BuildSettings::override("maker_base_url", maker.url("")));
  Value s = Value::dictionary();
  Value list = Value::array();
  list.push_back(item({{"menuType", "13"}}));
  s["leftMenu"] = list;
  auto menu = startMenu(s);
  menu->didSelectRow(0);
  ASSERT_TRUE(loop_->runUntil([&] { return !menu->hongbaoURL().empty(); }, 10));
  menu->didSelectRow(0);
  loop_->advance(1);
  EXPECT_EQ(slider->presentedViewController(), nullptr);
  // Lets work started by the second tap finish while the local server still exists.
  loop_->drain(2);
}

TEST_F(SideMenuTest, SwitchedOffRowsShowTheirAlertAndKeepTheMenuOpen) {
  Value list = Value::array();
  // The order of the codes must match the order of messages[], since both are read with the same
  // row number.
  for (const char* code : {"1", "3", "4"}) list.push_back(item({{"menuType", code}}));
  Value s = Value::dictionary();
  s["leftMenu"] = list;
  auto menu = startMenu(s);
  plat::headless::AlertRecorder alerts;
  const char* messages[] = {"没有开启扫码功能", "没有开启清除缓存功能", "没有开启浏览器打开地址功能"};
  for (int row = 0; row < 3; ++row) {
    menu->didSelectRow(row);
    loop_->advance(1);
    // The recorder adds up, so row 0 expects one alert, row 1 two and row 2 three.
    ASSERT_EQ(alerts.presented().size(), static_cast<std::size_t>(row + 1));
    EXPECT_EQ(alerts.presented()[row].title, "提示");
    EXPECT_EQ(alerts.presented()[row].message, messages[row]);
    EXPECT_EQ(alerts.presented()[row].actions, std::vector<std::string>{"确定"});
    // Closes the alert by a tap on its only button, so the next row is tried with nothing on top
    // of the menu.
    EXPECT_TRUE(alerts.tapAction("确定", *input_));
    loop_->advance(1);
    EXPECT_TRUE(slider->showingLeft());
  }
  // The share panel's switch, asked by the menu's panel directly.
  menu->jsShareMsg(ShareMsg{"t", "", "c", "https://site.example/", ""});
  loop_->advance(1);
  ASSERT_EQ(alerts.presented().size(), 4u);
  EXPECT_EQ(alerts.presented()[3].message, "没有开启分享功能");
}

TEST_F(SideMenuTest, ThePanelOfAShareOffersTheInstalledPlatformsAndCopiesTheLink) {
  // QQ and Weibo installed, WeChat not.
  struct Panel : AppLeftMenuServices {
    // Stands in for the real panel: it notes the titles offered and keeps the callback, so the
    // test can make the user's choice later.
    void showSharePanel(plat::View* window, const std::vector<YItem>& items,
                        std::function<void(const std::string&)> s) override {
      EXPECT_NE(window, nullptr);
      for (const auto& i : items) titles.push_back(i.title);
      select = std::move(s);
    }
    bool isWeChatInstalled() override { return false; }
    bool isQQInstalled() override { return true; }
    bool isWeiboInstalled() override { return true; }
    std::vector<std::string> titles;
    std::function<void(const std::string&)> select;
  };
  auto panel = std::make_shared<Panel>();
  // SetUp() has cleared the services, so the panel is set here, before the share is asked for.
  // TearDown() clears them again.
  LeftViewController::setServices(panel);
  const std::vector<std::string>& titles = panel->titles;
  // Both names are references into the panel, so they show what showSharePanel() stores later,
  // although they are bound while it is still empty.
  std::function<void(const std::string&)>& select = panel->select;
  // The QQ and Weibo app ids come from the declared URL types.
  writeUrlTypes({{"tencentId", "tencent123"}, {"weiboId", "wb456"}, {"wxId", "wx789"}});
  Value s = Value::dictionary();
  s["is_share"] = "1";
  auto menu = startMenu(s);
  menu->jsShareMsg(ShareMsg{"Title", "", "Body", "https://site.example/p", ""});
  // Two entries for QQ and one for Weibo, then system share and copy link. WeChat is left out
  // although its id is declared, because it is reported as not installed.
  EXPECT_EQ(titles, (std::vector<std::string>{"QQ空间", "QQ好友", "微博", "系统分享", "复制链接"}));
  // An empty function would mean that the panel was never shown, and calling it would throw.
  ASSERT_TRUE(select);
  plat::headless::AlertRecorder alerts;
  select("复制链接");
  loop_->advance(1);
  std::optional<std::string> copied;
  // The clipboard answers through a callback, so copied is checked only after the loop has been
  // drained.
  plat::Clipboard::general().readText([&](std::optional<std::string> t) { copied = std::move(t); });
  loop_->drain(2);
  EXPECT_EQ(copied, "https://site.example/p");
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].title, "复制成功");
}

TEST_F(SideMenuTest, TheAdvertisingStripFollowsTheAdReply) {
  struct Case {
    const char* reply;
    bool stored, hidden;
  };
  // A successful reply is stored even if its picture is empty, but the strip is hidden then. A
  // reply with another code removes the stored value and leaves the strip visible.
  const Case cases[] = {
      {R"({"code":200,"datas":{"ad_pic":"","ad_url":"https://ad.example/"}})", true, true},
      {R"({"code":"500","datas":{}})", false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.reply);
    testsupport::LocalHttpServer ads;
    // The handler captures its own copy of the text, since it runs on a server thread.
    std::string reply = k.reply;
    ads.server().Post("/adve", [reply](const httplib::Request&, httplib::Response& res) {
      res.set_content(reply, "application/json");
    });
    ads.start();
    // The earlier value makes both outcomes visible: success has to replace it and failure has to
    // remove it. Without it, the null after a failure could simply mean that nothing was ever
    // stored.
    plat::UserDefaults::standard().setObject("advdata", Value("earlier"));
    Value s = Value::dictionary();
    s["is_leftAdve"] = "1";
    s["api_adve"] = ads.url("/adve");
    auto menu = startMenu(s);
    ASSERT_NE(menu->advImgView(), nullptr);
    EXPECT_EQ(menu->advImgView()->frame().height(), 49);
    // The strip is 49 points high and ends at the lower edge of the menu's content view.
    EXPECT_EQ(menu->advImgView()->frame().maxY(), menu->contentView()->bounds().height());
    ASSERT_TRUE(loop_->runUntil([&] { return ads.requestCount() == 1; }, 10));
    // The count reaches 1 when the request arrives at the server, which is before the app has the
    // reply. Draining the loop lets the reply be handled before the stored value is read.
    loop_->drain(5);
    const Value stored = plat::UserDefaults::standard().objectForKey("advdata");
    if (k.stored)
      EXPECT_EQ(stored["ad_url"].asString(), "https://ad.example/");
    else
      EXPECT_TRUE(stored.isNull());
    EXPECT_EQ(menu->advImgView()->isHidden(), k.hidden);
    // Each reply gets a fresh root and menu, since the strip's state and the stored value belong
    // to a single start.
    TearDown();
    SetUp();
  }
}

}  // namespace
