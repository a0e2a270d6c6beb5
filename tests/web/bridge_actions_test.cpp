// The frames, container and shell rows through a real container on the headless
// web view: a page posts a message; the test reads what the host, the root
// container, the device and the push client saw, and the answer the page got.
#include <gtest/gtest.h>

#include <set>

#include "base/KeyChainStore.h"
#include "base/UUID.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "platform/device/Clipboard.h"
#include "platform/device/Device.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/HeadlessNetworkMonitor.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "shell/Appenter.h"
#include "tests/web/BridgeRowsFixture.h"
#include "web/JSSDKManager.h"

namespace {

// Colours are compared as text with three decimals, which hides float rounding: the page's
// "336699" has channels 51, 102 and 153 of 255, so it reads "0.200,0.400,0.600". Four such values
// and three commas fit well inside the 64 bytes.
std::string colorText(plat::Color c) {
  char s[64];
  std::snprintf(s, sizeof s, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
  return s;
}

// A host that takes every bridge command and writes each down.
struct CommandHost : RecordingHost {
  // Answers for the two respondsTo overrides below. They start true, and a test may clear one in
  // the middle of a run to act as a host that lacks that bar's visibility command.
  bool tabbar = true, navbar = true;
  bool respondsToHiddenTabbar() const override { return tabbar; }
  bool respondsToHiddenNavBar() const override { return navbar; }
  // The host is told "hidden", the reverse of the page's "show": a message with show 0 is written
  // down as "hiddenTabbar 1".
  void jsHiddenTabbar(bool h) override { events.push_back(std::string("hiddenTabbar ") + (h ? "1" : "0")); }
  void jsHiddenTabbarNonParametric() override { events.push_back("toggleTabbar"); }
  void jsHiddenNavBar(bool h) override { events.push_back(std::string("hiddenNavBar ") + (h ? "1" : "0")); }
  void jsHiddenNavBarNonParametric() override { events.push_back("toggleNavBar"); }
  void jsShowLeftView(bool s) override { events.push_back(std::string("showLeft ") + (s ? "1" : "0")); }
  // Function, image and lasting flag are joined by single spaces, so an empty image shows as two
  // spaces in a row, as in "right 2  0".
  void jsCtrlNavLeftBtnFun(const std::string& f, const std::string& i, bool fo) override {
    events.push_back("left " + f + " " + i + " " + (fo ? "1" : "0"));
  }
  void jsCtrlNavRightBtnFun(const std::string& f, const std::string& i, bool fo) override {
    events.push_back("right " + f + " " + i + " " + (fo ? "1" : "0"));
  }
  void jsChangeNabbarColor(plat::Color c, bool fo) override {
    events.push_back("navColor " + colorText(c) + " " + (fo ? "1" : "0"));
  }
  // The nine fields are joined by bars in a fixed order, so an empty field keeps its place. A
  // change with nothing in it reads "tab ||0|||||0|", where the two zeros are num and selectId.
  void jsChangeTabbarBtnTitle(const TabbarButtonChange& c) override {
    events.push_back("tab " + c.title + "|" + c.font + "|" + std::to_string(c.num) + "|" + c.url + "|" + c.function +
                     "|" + c.refreshMode + "|" + c.navTitle + "|" + std::to_string(c.selectId) + "|" + c.style);
  }
  void jscontrolTabbarForeverHidden() override { events.push_back("tabForeverHidden"); }
  void jscontrolNavbarForeverHidden() override { events.push_back("navForeverHidden"); }
  // The colour goes through colorText with three decimals, but the alpha through std::to_string
  // with six, so 0.25 is written as "0.250000" at the end of the event.
  void jsChangeNavbarAlpha(plat::Color c, double a) override {
    events.push_back("navAlpha " + colorText(c) + " " + std::to_string(a));
  }
  // An absent colour is written as "none", which keeps it apart from the clear colour, whose text
  // would be four zeros.
  void jsChangeNavbarString(const std::string& t, std::optional<plat::Color> c) override {
    events.push_back("navTitle " + t + " " + (c ? colorText(*c) : "none"));
  }
  void jsSlideHideTab(bool f) override { events.push_back(std::string("slideTab ") + (f ? "1" : "0")); }
  void jsSlideHideNav(bool f) override { events.push_back(std::string("slideNav ") + (f ? "1" : "0")); }
};

class BridgeActionsTest : public ShownContainerTest {
 protected:
  // The base fixture is set up first. The screen, device, clipboard, push client and action
  // registry are shared by the whole process, so each is put into a known state here before a test
  // opens its container.
  void SetUp() override {
    ShownContainerTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    // The status bar test leaves the bar hidden, so the shared screen has to be put back for
    // whichever test runs next.
    plat::Screen::main().setStatusBarHidden(false);
    plat::Device::current().reset();
    plat::Clipboard::install(nullptr);
    // push() casts the installed push client to the simulated class, so the simulated set must be
    // in place before a test calls it.
    plat::sdk::installClients(plat::sdk::SdkClients::simulated());
    BridgeActions::install();
    // The frames' answers: the root container's state and the tab bar.
    ViewController::installContainerHooks();
    // A new host for each test starts with no events and both bars supported. "commands" and
    // "host" share one object: the fixture works through the base pointer, and the tests read the
    // events through the derived one.
    commands = std::make_shared<CommandHost>();
    host = commands;
    configure(settings());
  }
  // Takes down in the reverse sense of SetUp: the container is released before the shared slider
  // and device are reset, and the base fixture goes last.
  void TearDown() override {
    container.reset();
    SliderViewController::resetShared();
    plat::Device::current().reset();
    ShownContainerTest::TearDown();
  }
  // Every switch of these rows on.
  static plat::Value settings() {
    // Built afresh on each call, so a test can add, change or erase keys in its copy and pass that
    // to configure without touching the settings of another test.
    plat::Value s = plat::Value::dictionary();
    for (const char* key :
         {"JSControlTabBar", "JSControlNavBar", "JSControlLeftView", "JSControlOrientation", "is_bottom_menu",
          "is_nav_menu", "JSControlCopy", "JSCopyText", "jsControlRefresh", "apiNewWind", "isReadResource",
          "JSControlDeviceID", "JSControlPushTag", "IsBrightness", "jsAudioSwitch"})
      s[key] = "1";
    // The value holds double quotes and a backslash followed by the letter n, not a line break.
    // The getBuild answer must carry these characters unchanged into the page's script.
    s["buildVersion"] = "2.4.1 \"beta\"\\n";
    // The tab bar is on only with tab items.
    plat::Value tab = plat::Value::dictionary();
    tab["url"] = "https://site.example/";
    plat::Value tabs = plat::Value::array();
    tabs.push_back(tab);
    s["Tabbar"] = tabs;
    // The tabbarColor row acts with type "1"; the colour notification test sets "2" to see it stay
    // quiet.
    s["tabBackgroundType"] = "1";
    // Kept as text on purpose of comparison: the colour notifications carry it on as "0.8" in
    // quotes, not as a number.
    s["TabbarAlpha"] = "0.8";
    // The fallback for navbarAlpha when the page has set no bar colour of its own.
    s["NavBarBgColor"] = "336699";
    return s;
  }
  // The container in a window, so presented alerts have a root controller.
  void open() {
    // Events are cleared after the container has opened, so whatever the host heard during opening
    // does not count as the effect of a posted message.
    ShownContainerTest::open();
    commands->events.clear();
  }
  // Takes the message by value, so filling in the callback does not change the caller's table
  // entry. Running the loop until idle lets queued work finish before the test looks; work that
  // waits on a timer or another thread still needs advance or drain.
  void post(plat::Value message) {
    // The default "cb" is the same callback name that answerScript uses. A message with another
    // callback would not match the scripts it builds.
    if (!message["callbackMethod"].isString()) message["callbackMethod"] = "cb";
    headless(container->myWebView())
        .postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), message, "https://site.example");
    loop_->runUntilIdle();
  }
  // Gives a name and its parameters in the message form a page posts. The callback is left to
  // post(), which adds it when there is none.
  static plat::Value msg(const char* name, std::initializer_list<std::pair<const char*, plat::Value>> params = {}) {
    return testsupport::bridgeMessage(name, params);
  }
  // The page's answers since the container was opened, as the texts they carried.
  std::vector<std::string> answers() const {
    // Starts at scriptsBefore, so scripts run while the page was loading are left out. The list is
    // in order and complete, and comparing it whole also catches an answer nobody expected.
    std::vector<std::string> out;
    const auto& scripts = headless(container->myWebView()).evaluatedScripts();
    for (std::size_t i = scriptsBefore; i < scripts.size(); ++i) out.push_back(scripts[i]);
    return out;
  }
  // The expected script comes from JSSDKManager's own builder, so a test states just the answer
  // text and need not repeat how it is quoted or wrapped for the page.
  static std::string answerScript(const std::string& text) { return *JSSDKManager::pageCallbackScript("cb", text); }
  // Notifications of one name posted while `body` runs (user info of each).
  std::vector<plat::Value> notificationsOf(const std::string& name, const std::function<void()>& body) {
    // The address of this local list serves as the observer's key, and the handler writes into it
    // by reference. The observer is therefore removed before the function returns, or a later
    // notification would write to a list that is gone.
    std::vector<plat::Value> seen;
    auto& center = plat::NotificationCenter::defaultCenter();
    center.addObserver(&seen, name, [&seen](const plat::Notification& n) { seen.push_back(n.userInfo); });
    body();
    center.removeObserver(&seen);
    return seen;
  }
  // The cast is unchecked and holds as long as the clients are the simulated ones from SetUp.
  plat::sdk::SimulatedPushClient& push() {
    return static_cast<plat::sdk::SimulatedPushClient&>(*plat::sdk::clients().push);
  }

  std::shared_ptr<CommandHost> commands;
};

TEST_F(BridgeActionsTest, SwitchedOffRowsShowTheirAlertAndDoNothingElse) {
  // An empty configuration leaves the switches of these rows off. It replaces the one that SetUp
  // wrote and is in place before the container opens.
  configure(plat::Value::dictionary());
  open();
  plat::headless::AlertRecorder alerts;
  struct Case {
    const char* name;
    const char* message;  // none: silent
  };
  // The first nine rows are stopped by their switch test in the dispatch, the last three by a test
  // in their own action. The page must not be able to tell the difference: one alert or silence,
  // and no answer.
  for (const Case& k :
       {Case{"controlBottomTabLayout", "没有开启隐藏菜单栏功能"}, Case{"copyText", "没有开启复制文本功能"},
        Case{"getDeviceIdentifier", "没有开启获取设备标识符功能"}, Case{"setBrightness", "没有开启设置屏幕亮度功能"},
        Case{"brightness", "没有开启屏幕亮度功能"}, Case{"registerPushTag", "没有开启注册设备标签功能"},
        Case{"ChangeTabbar", nullptr}, Case{"navbarAlpha", nullptr}, Case{"ReplacementResource", nullptr},
        // Tested inside the action, which is registered.
        Case{"cleanCache", "没有开启清除缓存功能"}, Case{"getNetType", "没有开启获取网络状态功能"},
        Case{"getNetworkType", "没有开启获取网络状态功能"}}) {
    SCOPED_TRACE(k.name);
    // The recorder keeps the alerts of earlier cases too, so each case compares with the count
    // just before its own message.
    const std::size_t before = alerts.presented().size();
    // Every case gets the same usable parameters, so a row that slipped past its switch would
    // leave a trace: "x" on the clipboard, tag "a" at the push client, or brightness 0.9.
    post(msg(k.name, {{"show", 1}, {"content", "x"}, {"tag", "a"}, {"brightness", 0.9}}));
    if (k.message) {
      ASSERT_EQ(alerts.presented().size(), before + 1);
      EXPECT_EQ(alerts.presented().back().title, "提示");
      EXPECT_EQ(alerts.presented().back().message, k.message);
      EXPECT_EQ(alerts.presented().back().actions, std::vector<std::string>{"确定"});
      // The alert is dismissed without animation and the clock moved on, so that the next case
      // presents its own alert with nothing still on screen.
      if (auto* a = alerts.visibleAlert()) a->dismissViewController(false);
      loop_->advance(1);
    } else {
      EXPECT_EQ(alerts.presented().size(), before);
    }
  }
  // One check after the loop covers the whole table, since an effect of any case would still be
  // there. The brightness of 0.5 is the value before the first message; the posted 0.9 must not
  // have replaced it.
  EXPECT_TRUE(answers().empty());
  EXPECT_TRUE(commands->events.empty());
  EXPECT_FALSE(static_cast<plat::MemoryClipboard&>(plat::Clipboard::general()).text());
  EXPECT_DOUBLE_EQ(plat::Screen::main().brightness(), 0.5);
  EXPECT_TRUE(push().tags().empty());
}

TEST_F(BridgeActionsTest, BarRowsCallTheHostAndKeepLastingChoicesInTheRoot) {
  open();
  // The shared root holds the lasting choices, apart from the host's events. TearDown resets it,
  // so choices made here do not reach the next test.
  auto& slider = *SliderViewController::sharedSliderController();
  struct Case {
    plat::Value message;
    std::vector<std::string> events;
  };
  // The cases run in order on one container and their lasting effects add up; the checks after the
  // loop read what is left. Flags come as numbers, texts and booleans because pages send each of
  // these forms.
  const std::vector<Case> cases = {
      // Without "show" the bar toggles, "foreve" or not.
      {msg("controlBottomTabLayout", {{"foreve", true}}), {"toggleTabbar"}},
      {msg("controlBottomTabLayout", {{"show", 0}, {"foreve", true}}), {"hiddenTabbar 1"}},
      {msg("controllNavigateLayout", {{"show", "1"}}), {"hiddenNavBar 0"}},
      {msg("controllNavigateLayout"), {"toggleNavBar"}},
      {msg("controlLeftMenuLayout", {{"show", 1}}), {"showLeft 1"}},
      {msg("controlLeftMenuLayout"), {"showLeft 0"}},
      {msg("ctrlNavLeftBtnFun", {{"funcNum", "7"}, {"buttonImage", "https://i/x.png"}, {"forever", "true"}}),
       {"left 7 https://i/x.png 1"}},
      {msg("ctrlNavRightBtnFun", {{"funcNum", 2}}), {"right 2  0"}},
      {msg("navbarTitle", {{"title", "标题"}, {"color", "#FF0000"}}), {"navTitle 标题 1.000,0.000,0.000,1.000"}},
      {msg("navbarTitle", {{"title", "T"}, {"color", ""}}), {"navTitle T none"}},
      {msg("SlideHideTab", {{"open", 1}}), {"slideTab 1"}},
      {msg("SlideHideNav"), {"slideNav 0"}},
      {msg("tabbarForeverHidden"), {"tabForeverHidden"}},
      {msg("navbarForeverHidden"), {"navForeverHidden"}},
      {msg("ChangeTabbar",
           {{"content", R"({"title":"新","fontSize":"12","itemId":"2","url":"https://a/","function":"\"\"",)"
                        R"("clickEvent":"1","name":"N","selectId":3,"style":null})"}}),
       {"tab 新|12|2|https://a/|\"\"|1|N|3|"}},
      // Not a JSON object: the host still gets the change, with nothing in it.
      {msg("ChangeTabbar", {{"content", "[1"}}), {"tab ||0|||||0|"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message.toJson());
    // Cleared per case, so the comparison also fails when a message calls the host more often than
    // expected.
    commands->events.clear();
    post(k.message);
    EXPECT_EQ(commands->events, k.events);
  }
  // Left by the second case, where show 0 came with "foreve". The toggle cases that followed for
  // the other bar did not touch it.
  EXPECT_FALSE(slider.showTabBar());
  EXPECT_TRUE(container->isTabbarForeverHidden());
  EXPECT_TRUE(container->isNavbarForeverHidden());
  // A show of 2 counts as true just like 1, and "foreve" 1 stores the choice in the root.
  post(msg("controllNavigateLayout", {{"show", 2}, {"foreve", 1}}));
  EXPECT_TRUE(slider.showNavBar());

  // A host without the tab bar's visibility gets only the toggle.
  commands->tabbar = false;
  commands->events.clear();
  post(msg("controlBottomTabLayout", {{"show", 1}, {"foreve", true}}));
  post(msg("controlBottomTabLayout"));
  EXPECT_EQ(commands->events, std::vector<std::string>{"toggleTabbar"});
  // The first message asked for a lasting show of 1, which would have made this true. It is still
  // false, so without the host's support the root keeps its old choice as well.
  EXPECT_FALSE(slider.showTabBar());
  EXPECT_TRUE(answers().empty());
}

TEST_F(BridgeActionsTest, NavigationBarColourAndAlpha) {
  open();
  // The page colour has no alpha of its own, so navbarColor takes the container's: "00FF00" with
  // 0.5 reaches the host as 0.000,1.000,0.000,0.500.
  container->setNavAlpha(0.5);
  // Without "forever" the change counts as lasting, hence the 1 at the end of the first event; an
  // explicit false gives the 0 of the second.
  post(msg("navbarColor", {{"color", "00FF00"}}));
  post(msg("navbarColor", {{"color", "12345"}, {"forever", false}}));  // short: the clear colour
  post(msg("navbarColor", {{"color", "1234567"}}));                    // no colour: nothing
  EXPECT_EQ(commands->events,
            (std::vector<std::string>{"navColor 0.000,1.000,0.000,0.500 1", "navColor 0.000,0.000,0.000,0.000 0"}));
  // The five-character text is kept even though it gave the clear colour, while the
  // seven-character one that followed was not stored.
  EXPECT_EQ(container->navbarColorString(), "12345");

  // The alpha row takes the last page colour, else the configured one.
  container->bridgeState().navbarColorString.clear();
  commands->events.clear();
  post(msg("navbarAlpha", {{"alpha", "0.25"}}));
  EXPECT_EQ(commands->events, std::vector<std::string>{"navAlpha 0.200,0.400,0.600,0.250 0.250000"});
  // The fallback is written back as the page colour, so a later navbarAlpha finds "336699" here
  // without going to the settings.
  EXPECT_EQ(container->navbarColorString(), "336699");
  // Without "foreve" the change is marked as passing: the host got 0.25, but the container keeps
  // its own alpha of 0.5.
  EXPECT_TRUE(container->changeNavBarColor());
  EXPECT_DOUBLE_EQ(container->navAlpha(), 0.5);
  // With "foreve" the flag goes back to false and the container's alpha becomes 0.75. This row
  // spells the key "foreve", while navbarColor reads "forever".
  post(msg("navbarAlpha", {{"alpha", 0.75}, {"foreve", true}}));
  EXPECT_FALSE(container->changeNavBarColor());
  EXPECT_DOUBLE_EQ(container->navAlpha(), 0.75);
}

TEST_F(BridgeActionsTest, TabBarColourNotifications) {
  open();
  // Five messages give three notifications. The colour row fills in the configured alpha and turns
  // "forever" into a boolean, true when absent; the alpha row passes both values on as the page
  // sent them, so 0.4 stays a number and "1" a text.
  auto posted = notificationsOf("tabbarcolor", [&] {
    post(msg("tabbarColor", {{"color", "FF8800"}}));
    post(msg("tabbarColor", {{"color", "112233"}, {"forever", 0}}));
    post(msg("tabbarColor"));  // no colour: nothing
    post(msg("tabbarAlpha", {{"alpha", 0.4}, {"forever", "1"}}));
    post(msg("tabbarAlpha"));  // no alpha: nothing
  });
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].toJson(), R"({"alpha":"0.8","color":"FF8800","forever":true})");
  EXPECT_EQ(posted[1].toJson(), R"({"alpha":"0.8","color":"112233","forever":false})");
  EXPECT_EQ(posted[2].toJson(), R"({"alpha":0.4,"forever":"1"})");
  // The last colour is kept in the container even though it came with forever 0.
  EXPECT_EQ(container->tabbarColorString(), "112233");

  // Another background type changes nothing.
  plat::Value s = settings();
  s["tabBackgroundType"] = "2";
  // The new settings count from the next message on; the open container need not be opened again.
  configure(s);
  EXPECT_TRUE(notificationsOf("tabbarcolor", [&] { post(msg("tabbarColor", {{"color", "FF8800"}})); }).empty());
}

TEST_F(BridgeActionsTest, StatusBarOrientationSwipeAndTextColour) {
  open();
  auto& slider = *SliderViewController::sharedSliderController();
  // "hidden" is inverted everywhere: false or absent hides the bar, true shows it.
  auto posted = notificationsOf("StatusBarHidden", [&] {
    post(msg("setStatusBarHidden", {{"hidden", false}, {"forever", true}}));
  });
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].toJson(), R"({"barHidden":true})");
  EXPECT_TRUE(plat::Screen::main().isStatusBarHidden());
  // With "forever" both the lasting and the current state change; the next message, without it,
  // moves the current state alone and the two then differ.
  EXPECT_TRUE(slider.sBarHidden());
  EXPECT_TRUE(slider.currentSBarHidden());
  posted = notificationsOf("StatusBarHidden", [&] { post(msg("setStatusBarHidden", {{"hidden", true}})); });
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].toJson(), R"({"barHidden":false})");
  EXPECT_FALSE(plat::Screen::main().isStatusBarHidden());
  EXPECT_TRUE(slider.sBarHidden());  // only "forever" changes the lasting state
  EXPECT_FALSE(slider.currentSBarHidden());
  posted = notificationsOf("StatusBarHidden", [&] { post(msg("setStatusBarHidden")); });
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].toJson(), R"({"barHidden":true})");
  EXPECT_TRUE(plat::Screen::main().isStatusBarHidden());
  EXPECT_TRUE(slider.currentSBarHidden());

  post(msg("setScreenOrientation", {{"orientation", "2"}}));
  // The orientation is kept twice: the lasting one as the page's text "2", the current one as the
  // number 2.
  EXPECT_EQ(slider.foreverOrientation(), std::optional<std::string>("2"));
  EXPECT_EQ(slider.orientation(), 2);
  // The parameter is spelled "funt" in the messages pages send; the row reads exactly that key.
  post(msg("ControlSlide", {{"funt", 2}}));
  EXPECT_EQ(slider.swipeFun(), 2);

  post(msg("StatusBarTextColor", {{"style", "0"}}));
  EXPECT_EQ(plat::Device::current().statusBarStyle(), plat::StatusBarStyleValue::LightContent);
  post(msg("StatusBarTextColor", {{"style", "1"}}));
  EXPECT_EQ(plat::Device::current().statusBarStyle(), plat::StatusBarStyleValue::DarkContent);
}

TEST_F(BridgeActionsTest, ContainerRows) {
  open();
  auto& clipboard = static_cast<plat::MemoryClipboard&>(plat::Clipboard::general());
  // Looks for the "copied" message among the container's direct subviews. It has to be asked right
  // after the post, with no time advanced in between.
  auto messageShown = [&] {
    for (const auto& v : container->subviews())
      if (auto* l = dynamic_cast<plat::Label*>(v.get()); l && l->text() == "复制成功") return true;
    return false;
  };
  post(msg("copyText"));  // nothing to copy: nothing said
  EXPECT_FALSE(clipboard.text());
  EXPECT_FALSE(messageShown());
  // Quotes, non-ASCII text and the line break must reach the clipboard unchanged.
  post(msg("copyText", {{"content", "复制 \"me\"\n"}}));
  EXPECT_EQ(clipboard.text(), std::optional<std::string>("复制 \"me\"\n"));
  EXPECT_TRUE(messageShown());
  // Takes the address of the open page, so the message needs no content, and it replaces the text
  // copied before.
  post(msg("copyUrlToClipboard"));
  EXPECT_EQ(clipboard.text(), std::optional<std::string>("https://site.example/page"));

  post(msg("getBuild"));
  // The single answer also shows that the copy rows before it told the page nothing.
  EXPECT_EQ(answers(), std::vector<std::string>{answerScript("2.4.1 \"beta\"\\n")});

  // Without "forever" the row sets changeRefresh and leaves refState alone. With it the two swap:
  // changeRefresh is cleared and refState set.
  post(msg("downRefresh", {{"open", true}}));
  EXPECT_TRUE(container->canRefresh());
  EXPECT_TRUE(container->changeRefresh());
  EXPECT_FALSE(container->refState());
  post(msg("downRefresh", {{"open", "1"}, {"forever", "1"}}));
  EXPECT_FALSE(container->changeRefresh());
  EXPECT_TRUE(container->refState());

  // Undoing comes first to show that it does no harm when nothing is routed yet.
  post(msg("UNReplacementResource"));
  EXPECT_TRUE(backend->routedSchemes().empty());
  post(msg("ReplacementResource"));
  EXPECT_EQ(backend->routedSchemes(), (std::set<std::string>{"http", "https"}));

  post(msg("ControlOpenApp", {{"type", true}}));
  EXPECT_TRUE(container->isOpenOtherApp());

  post(msg("OpenWindow", {{"url", "https://site.example/two"}}));
  settle();
  // An assertion that stops the test, because closing the top window means something only when a
  // second one has opened.
  ASSERT_EQ(container->webArray().size(), 2u);
  post(msg("CloseTopWindow"));
  settle();
  EXPECT_EQ(container->webArray().size(), 1u);

  // With the app code version 3 the row does nothing.
  plat::Value s = settings();
  s["WebAppCodeVersion"] = "3";
  configure(s);
  // A type of false would have cleared the field that the earlier message set, so a value still
  // true shows that the row did not run.
  post(msg("ControlOpenApp", {{"type", false}}));
  EXPECT_TRUE(container->isOpenOtherApp());
  // No build version: no answer.
  s.erase("buildVersion");
  configure(s);
  // The earlier getBuild answer is still in the list, so the check is that the count does not
  // grow.
  const std::size_t answered = answers().size();
  post(msg("getBuild"));
  EXPECT_EQ(answers().size(), answered);
}

TEST_F(BridgeActionsTest, ShellRowsAnswerThePage) {
  // Saved before the container opens; CheckFirstInstall then answers "1".
  KeyChainStore::saveFirstLoad();
  open();
  post(msg("getDeviceIdentifier"));
  post(msg("CheckFirstInstall"));
  post(msg("pushMsg"));
  // The device was reset in SetUp, so the first pushMsg found no allowed notification types and
  // answered "0". The same message now answers "1".
  plat::Device::current().setAllowedNotificationTypes(plat::Device::kAllNotificationTypes);
  post(msg("pushMsg"));
  // The identifier is read again for the expected text, so this also needs getUUID to return the
  // same value on every call here. Its 36 characters are 32 hex digits and 4 hyphens.
  EXPECT_EQ(answers(), (std::vector<std::string>{answerScript(UUID::getUUID()), answerScript("1"), answerScript("0"),
                                                 answerScript("1")}));
  EXPECT_EQ(UUID::getUUID().size(), 36u);
}

TEST_F(BridgeActionsTest, CleanCacheRowCleansAndTheNetworkRowsAnswerTheState) {
  plat::Value s = settings();
  // These three switches are missing from settings(), so the rows would otherwise show their
  // alerts.
  for (const char* key : {"JSControlCleanCache", "isNetwork", "JSGetNetworkType"}) s[key] = "1";
  configure(s);
  auto network = plat::headless::HeadlessNetworkMonitor::install();
  testsupport::writeText(plat::AppFolders::caches() + "/page-cache.bin", "x");
  open();
  post(msg("cleanCache"));
  EXPECT_TRUE(container->isCleaningCache());
  // The cleaning work is drained first; then the clock passes the overlay's three stages in one
  // step: its least working time, the done message and the fade. Until the last has ended,
  // isCleaningCache stays true.
  EXPECT_TRUE(loop_->drain(10));
  loop_->advance(CleaningOverlay::kWorkingAtLeast + CleaningOverlay::kDoneFor + CleaningOverlay::kFadeFor);
  EXPECT_FALSE(container->isCleaningCache());
  EXPECT_FALSE(plat::fileExists(plat::AppFolders::root() + "/Library/Caches/page-cache.bin"));

  // The network answer may come after post() has returned, so the loop is drained before the next
  // question. That keeps the answers in the order asked.
  auto ask = [&](const char* name) {
    post(msg(name));
    EXPECT_TRUE(loop_->drain(10));
  };
  ask("getNetType");
  ask("getNetworkType");
  network->setStatus(plat::NetworkStatus::ViaCellular, plat::RadioTechnology::G4);
  ask("getNetType");
  ask("getNetworkType");
  network->setStatus(plat::NetworkStatus::NotReachable, plat::RadioTechnology::Unknown);
  ask("getNetType");
  ask("getNetworkType");
  // The two rows word the same state differently, down to "Wifi" against "WiFi". Pages compare
  // these texts, so the pairs must not be made alike.
  EXPECT_EQ(answers(), (std::vector<std::string>{answerScript("Wifi"), answerScript("WiFi"), answerScript("4G"),
                                                 answerScript("2G,3G,4G网络"), answerScript("未连接"),
                                                 answerScript("NotReachable")}));
  // The monitor is shared by the process and is taken out again, since TearDown here does not do
  // it.
  plat::NetworkMonitor::install(nullptr);
}

TEST_F(BridgeActionsTest, PushTagsAliasAndRegistrationId) {
  open();
  post(msg("registerPushTag", {{"tag", "vip"}}));
  // One message can carry several tags split at commas, and registering adds to the tags already
  // there, so "vip" stays.
  post(msg("registerPushTag", {{"tag", "a,b"}}));
  EXPECT_EQ(push().tags(), (std::set<std::string>{"a", "b", "vip"}));
  // "delete" leaves the device with exactly the tags given.
  post(msg("deletePushTags", {{"tag", "x,y"}}));
  EXPECT_EQ(push().tags(), (std::set<std::string>{"x", "y"}));
  // No tag: no "(null)" tag added and no tags wiped, and no answer.
  post(msg("registerPushTag"));
  post(msg("deletePushTags"));
  EXPECT_EQ(push().tags(), (std::set<std::string>{"x", "y"}));
  // An empty tag is refused by the push server, and the page hears its code.
  post(msg("registerPushTag", {{"tag", "z,"}}));
  EXPECT_EQ(push().tags(), (std::set<std::string>{"x", "y"}));
  // Six messages, four answers: the two without a tag left no answer and, as the recorded calls
  // show, never reached the push client.
  EXPECT_EQ(answers(),
            (std::vector<std::string>{answerScript("0"), answerScript("0"), answerScript("0"), answerScript("6002")}));
  EXPECT_EQ(push().recorder.calls(),
            (std::vector<std::string>{"addTags|vip|0", "addTags|a,b|0", "setTags|x,y|0", "addTags|,z|0"}));

  const std::size_t before = answers().size();
  post(msg("SetJPushAlias", {{"alias", ""}}));  // nothing
  post(msg("GetRegistrationID"));               // no id yet: no answer
  EXPECT_EQ(answers().size(), before);
  post(msg("SetJPushAlias", {{"alias", "user-7"}}));
  push().setRegistrationID("190e35f7e0");
  post(msg("GetRegistrationID"));
  EXPECT_EQ(push().alias(), "user-7");
  EXPECT_TRUE(push().recorder.called("setAlias"));
  // The last recorded call came after the alias was set, so the alias call is the one before it.
  EXPECT_EQ(push().recorder.calls()[push().recorder.calls().size() - 2], "setAlias|user-7|123");
  const auto all = answers();
  // Cuts off the four tag answers checked above and leaves those of the alias and the id.
  EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()),
            (std::vector<std::string>{answerScript("0"), answerScript("190e35f7e0")}));

  // An answer for a container that is gone is dropped.
  post(msg("registerPushTag", {{"tag", "late"}}));
}

TEST_F(BridgeActionsTest, BrightnessScreenOnAudioSoundsAndVibration) {
  // The test keeps its own pointer to the platform object that the app uses, so it can read what
  // the app did to it.
  auto platform = std::make_shared<AppenterPlatform>();
  Appenter app(platform);
  open();
  // With system false the value becomes the app's own brightness and is marked to be preserved. It
  // must arrive in the platform, the screen and the app alike.
  post(msg("setBrightness", {{"brightness", "0.8"}, {"system", false}}));
  EXPECT_DOUBLE_EQ(platform->screenBrightness(), 0.8);
  EXPECT_DOUBLE_EQ(plat::Screen::main().brightness(), 0.8);
  EXPECT_DOUBLE_EQ(app.appBrightness(), 0.8);
  EXPECT_TRUE(app.preserveAppB());
  post(msg("setBrightness", {{"brightness", 0.3}, {"system", true}}));
  EXPECT_FALSE(app.preserveAppB());
  post(msg("brightness"));
  // The number comes back as text with six decimals. There is one answer, so setBrightness itself
  // does not answer the page.
  EXPECT_EQ(answers(), std::vector<std::string>{answerScript("0.300000")});

  std::vector<bool> inhibits;
  // Stands in for the system's sleep lock: it notes each request and returns true, so the device
  // counts as inhibited after the first one.
  plat::Device::current().setIdleInhibitor([&](bool on) {
    inhibits.push_back(on);
    return true;
  });
  post(msg("UnlockScreen", {{"unlock", true}}));
  EXPECT_TRUE(plat::Device::current().idleTimerDisabled());
  EXPECT_TRUE(plat::Device::current().idleInhibited());
  post(msg("UnlockScreen", {{"unlock", 0}}));
  EXPECT_FALSE(plat::Device::current().idleTimerDisabled());
  EXPECT_FALSE(plat::Device::current().idleInhibited());
  EXPECT_EQ(inhibits, (std::vector<bool>{true, false}));
  // Removed before the test ends, because the lambda holds a reference to the local list and the
  // shared device outlives it.
  plat::Device::current().setIdleInhibitor(nullptr);

  // The text "yes" counts as true, not just "1" and a boolean.
  post(msg("AudioPlayBG", {{"open", "yes"}}));
  EXPECT_TRUE(app.AudioPlayBG());
  post(msg("AudioPlayBG", {{"open", false}}));
  EXPECT_FALSE(app.AudioPlayBG());

  post(msg("msgRing"));
  post(msg("Vibration"));
  // Both rows leave an entry in the device's list of sounds, in the order posted, but one of them
  // alone counts as a vibration.
  EXPECT_EQ(plat::Device::current().playedSounds(), (std::vector<unsigned>{1007, 4095}));
  EXPECT_EQ(plat::Device::current().vibrations(), 1);
}

}  // namespace
