// The floating button menu on a started root with a real page: where the
// button comes to rest after a drag on two screens, the panel's items and
// layout, the notification each item posts and its effect on the page.
#include <gtest/gtest.h>

#include "frames/MainPageFactory.h"
#include "frames/SuspersionBtn.h"
#include "frames/SuspersionShowView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/NavigationController.h"
#include "tests/frames/SliderFixture.h"

namespace {

using plat::Rect;
using plat::Value;

Value floatItem(std::initializer_list<std::pair<const char*, const char*>> keys) {
  Value d = Value::dictionary();
  for (auto [k, v] : keys) d[k] = v;
  return d;
}

class FloatingMenuTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    plat::headless::HeadlessWebBackend::install();
    ViewController::hooks() = {};
    plat::Image::Frame f{8, 8, std::vector<std::uint32_t>(64, 0xffcc3300u), 0};
    plat::Image::fromFrames({f})->writePng(bundle_ + "/item_img.png");
    plat::NotificationCenter::defaultCenter().addObserver(this, "SuspersionBtnClick",
                                                          [this](const plat::Notification& n) { posts.push_back(n); });
  }
  void TearDown() override {
    plat::NotificationCenter::defaultCenter().removeObserver(this);
    loop_->advance(1);
    ViewController::hooks() = {};
    SliderTest::TearDown();
  }
  std::shared_ptr<SliderViewController> startWith(Value items, const char* device = "iphone8") {
    plat::Screen::main().setProfile(device);
    Value s = Value::dictionary();
    s["isFloatMenu"] = "1";
    s["floatMenuList"] = std::move(items);
    s["MainUrl"] = "https://site.example/";
    writeSetting(s);
    app_ = std::make_unique<Appenter>();
    MainPageFactory::install();
    app_->setLeftView();
    loop_->runUntilIdle();
    auto slider = SliderViewController::sharedSliderController();
    auto nav = std::dynamic_pointer_cast<plat::NavigationController>(slider->MainVC());
    page = std::dynamic_pointer_cast<ViewController>(nav->viewControllers().front());
    return slider;
  }
  // Opens the panel with a tap on the floating button.
  SuspersionShowView* openPanel(SliderViewController& slider) {
    input_->tapView(*slider.suBtn());
    loop_->advance(0.5);
    plat::Window* key = plat::Window::keyWindow();
    if (!key || key->windowLevel() != plat::Window::LevelAlert) return nullptr;
    auto& children = key->rootViewController()->childViewControllers();
    return children.empty() ? nullptr : dynamic_cast<SuspersionShowView*>(children.front().get());
  }

  std::vector<plat::Notification> posts;
  std::shared_ptr<ViewController> page;
};

TEST_F(FloatingMenuTest, AReleasedButtonGlidesToTheNearestSideOrBackInsideTheMargins) {
  struct Case {
    Rect released;
    Rect plain, notch;  // iphone8 (375 x 667), iphonex (375 x 812, notch)
  };
  const Case cases[] = {
      {{100, 100, 50, 50}, {5, 100, 50, 50}, {5, 100, 50, 50}},        // middle band, left half
      {{250, 300, 50, 50}, {320, 300, 50, 50}, {320, 300, 50, 50}},    // middle band, right half
      {{162.5, 300, 50, 50}, {320, 300, 50, 50}, {320, 300, 50, 50}},  // centre on the middle: right
      {{100, 10, 50, 50}, {100, 5, 50, 50}, {100, 30, 50, 50}},        // above the top margin: no side snap
      {{-20, 10, 50, 50}, {5, 5, 50, 50}, {5, 30, 50, 50}},            // and partly off the left edge
      {{100, 30, 50, 50}, {5, 30, 50, 50}, {100, 30, 50, 50}},         // 30 is inside the plain top only
      {{200, 560, 50, 50}, {200, 612, 50, 50}, {320, 560, 50, 50}},    // near the plain bottom only
      {{340, 700, 50, 50}, {320, 612, 50, 50}, {320, 717, 50, 50}},    // below both, sticking out right
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.released.x() << "," << k.released.y());
    EXPECT_EQ(SuspersionBtn::restingFrame(k.released, {375, 667}, false), k.plain);
    EXPECT_EQ(SuspersionBtn::restingFrame(k.released, {375, 812}, true), k.notch);
  }

  // On the real root: the first layout puts the button at the left edge; a
  // drag moves it and its release glides it to the right edge; no panel opens.
  for (const char* device : {"iphone8", "iphonex"}) {
    SCOPED_TRACE(device);
    auto slider = startWith(Value::array(), device);
    SuspersionBtn& button = *slider->suBtn();
    ASSERT_EQ(button.superview(), slider->view());
    EXPECT_EQ(button.frame(), Rect(5, 100, 50, 50));
    input_->drag({30, 125}, {300, 325});
    loop_->advance(1);
    EXPECT_EQ(button.frame(), Rect(320, 300, 50, 50));
    EXPECT_NE(plat::Window::keyWindow()->windowLevel(), plat::Window::LevelAlert);
    EXPECT_TRUE(posts.empty());
    TearDown();
    SetUp();
  }
}

TEST_F(FloatingMenuTest, ThePanelFlowsItsItemsInRows) {
  struct Case {
    std::vector<Value> items;
    std::vector<Rect> frames;
    std::vector<int> types;
    double height;
  };
  const Value titled = floatItem({{"floatMenuItemTitle", "Go"}, {"floatMenuItemImage", "item_img"}});
  const Value imageOnly = floatItem({{"floatMenuItemImage", "item_img"}});
  const Value titleOnly = floatItem({{"floatMenuItemTitle", "Text"}, {"floatMenuItemImage", "no_such_image"}});
  const Value neither = floatItem({{"floatMenuItemFunction", "7"}});
  const Case cases[] = {
      {{titled, titled, titled, titled, titled},
       {{5, 10, 60, 53}, {70, 10, 60, 53}, {135, 10, 60, 53}, {200, 10, 60, 53}, {5, 73, 60, 53}},
       {0, 0, 0, 0, 0},
       136},
      {{imageOnly, imageOnly, imageOnly, imageOnly},
       {{12, 10, 53, 53}, {77, 10, 53, 53}, {142, 10, 53, 53}, {12, 73, 53, 53}},
       {2, 2, 2, 2},
       136},
      {{titleOnly, neither}, {{5, 10, 60, 53}, {70, 10, 60, 53}}, {1, 1}, 73},
      {{}, {}, {}, 70},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.items.size());
    Value list = Value::array();
    for (const Value& v : k.items) list.push_back(v);
    auto slider = startWith(list);
    SuspersionShowView* panel = openPanel(*slider);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->inputs().size(), k.frames.size());
    for (std::size_t i = 0; i < k.frames.size(); ++i) {
      EXPECT_EQ(panel->inputs()[i]->frame(), k.frames[i]) << i;
      EXPECT_EQ(panel->inputs()[i]->subuttonType(), k.types[i]) << i;
    }
    EXPECT_EQ(panel->windowWidth(), 265);
    EXPECT_EQ(panel->windowHeight(), k.height);
    const plat::Size screen = plat::Screen::main().bounds().size;
    EXPECT_EQ(panel->view()->frame(), Rect((screen.width - 265) / 2, (screen.height - k.height) / 2, 265, k.height));
    EXPECT_EQ(panel->view()->alpha(), 1);
    if (!k.items.empty() && k.types[0] == 0) {
      // A titled item: the image above, the title in the band below it.
      const SuspersionShowButton& b = *panel->inputs()[0];
      const Rect image = b.imageRectForContentRect(b.bounds());
      EXPECT_EQ(image.x(), 10);
      EXPECT_NEAR(image.y(), 1.2, 1e-9);
      EXPECT_EQ(image.width(), 40);
      EXPECT_NEAR(b.titleRectForContentRect(b.bounds()).y(), 43.4, 1e-9);
    }
    // An outside tap closes it without a notification.
    input_->tap({20, 20});
    loop_->advance(1);
    EXPECT_NE(plat::Window::keyWindow()->windowLevel(), plat::Window::LevelAlert);
    EXPECT_TRUE(posts.empty());
    TearDown();
    SetUp();
  }
}

TEST_F(FloatingMenuTest, AnItemPostsItsFunctionAndScriptOnceAndThePageCarriesThemOut) {
  Value list = Value::array();
  list.push_back(floatItem({{"floatMenuItemTitle", "Run"},
                            {"floatMenuItemImage", "item_img"},
                            {"floatMenuItemFunction", "11"},
                            {"floatMenuItemJs", "window.fromMenu = 1;"}}));
  list.push_back(floatItem({{"floatMenuItemTitle", "Reload"}, {"floatMenuItemFunction", "7"}}));
  auto slider = startWith(list);
  auto& web = static_cast<plat::headless::HeadlessWebView&>(*page->myWebView()->myWebView());
  web.finishLoad();
  plat::Window* appWindow = plat::Window::keyWindow();

  SuspersionShowView* panel = openPanel(*slider);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(appWindow->isKeyWindow());
  std::shared_ptr<SuspersionShowButton> run = panel->inputs()[0];
  std::weak_ptr<plat::Window> panelWindow =
      std::static_pointer_cast<plat::Window>(panel->BHAlertWindow()->shared_from_this());
  input_->tapView(*run);
  // The app window is key again at once, before the fade ends; a second tap does nothing.
  EXPECT_TRUE(appWindow->isKeyWindow());
  run->sendActions(plat::ControlEvent::TouchUpInside);
  ASSERT_EQ(posts.size(), 1u);
  Value expected = Value::dictionary();
  expected["floatMenuItemFunction"] = "11";
  expected["floatMenuItemJs"] = "window.fromMenu = 1;";
  EXPECT_EQ(posts[0].userInfo, expected);
  EXPECT_TRUE(posts[0].object.isNull());
  const auto& scripts = web.evaluatedScripts();
  EXPECT_NE(std::find(scripts.begin(), scripts.end(), "window.fromMenu = 1;"), scripts.end());
  // Nothing of the hidden panel takes touches while it fades: a tap at once
  // reaches the floating button under it and opens the panel again.
  ASSERT_FALSE(panelWindow.expired());
  input_->tapView(*slider->suBtn());
  loop_->advance(1);
  EXPECT_TRUE(panelWindow.expired()) << "the panel's window goes after the fade";
  plat::Window* key = plat::Window::keyWindow();
  ASSERT_EQ(key->windowLevel(), plat::Window::LevelAlert) << "the tap during the fade did not reach the button";
  static_cast<SuspersionShowView&>(*key->rootViewController()->childViewControllers().front()).hideView();
  loop_->advance(1);

  // An item without a script posts no script key; its code goes to the page's bar codes.
  panel = openPanel(*slider);
  ASSERT_NE(panel, nullptr);
  input_->tapView(*panel->inputs()[1]);
  loop_->advance(1);
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_FALSE(posts[1].userInfo.contains("floatMenuItemJs"));
  EXPECT_EQ(posts[1].userInfo["floatMenuItemFunction"].asString(), "7");
  int reloads = 0;
  for (const auto& l : web.loads()) reloads += l.kind == plat::headless::HeadlessWebView::LoadRecord::Kind::Reload;
  EXPECT_EQ(reloads, 1);
}

TEST_F(FloatingMenuTest, TheButtonStaysAwayWhenTheMenuIsOff) {
  Value s = Value::dictionary();
  s["isFloatMenu"] = "0";
  start(s);
  auto slider = SliderViewController::sharedSliderController();
  for (const auto& v : slider->view()->subviews()) EXPECT_EQ(dynamic_cast<SuspersionBtn*>(v.get()), nullptr);
}

}  // namespace
