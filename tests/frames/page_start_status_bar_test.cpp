// At page start the status bar goes back to the root container's lasting choice
// after a page changed it only for itself.
#include "tests/frames/ContainerHostFixture.h"

using plat::Value;

class PageStartStatusBarTest : public ContainerHostTest {};

TEST_F(PageStartStatusBarTest, PageStartRestoresTheLastingStatusBarWithATabBar) {
  struct Case {
    const char* bottomMenu;
    bool restored;
  } cases[] = {{"1", true}, {"0", false}};
  for (const Case& k : cases) {
    Value s = Value::dictionary();
    s["is_bottom_menu"] = k.bottomMenu;
    Value item = Value::dictionary();
    item["btn_url"] = "https://site.example/";
    s["Tabbar"] = Value::array();
    s["Tabbar"].push_back(item);
    configure(s);
    show();
    auto slider = SliderViewController::sharedSliderController();
    slider->setSBarHidden(true);          // the lasting choice
    slider->setCurrentSBarHidden(false);  // a page showed it for itself
    plat::Screen::main().setStatusBarHidden(false);
    start(*page, "https://site.example/next");
    EXPECT_EQ(plat::Screen::main().isStatusBarHidden(), k.restored) << k.bottomMenu;
    EXPECT_EQ(slider->currentSBarHidden(), k.restored) << k.bottomMenu;
    plat::Screen::main().setStatusBarHidden(false);
  }
}
