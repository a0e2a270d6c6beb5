// Building the tab bar: the records, the bar's height and look, the strip
// above it, the pages and buttons, and the start selection.
#include "frames/GXViewController.h"

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/NotchScreen.h"
#include "base/StringExtras.h"
#include "frames/MainPageFactory.h"
#include "frames/NativePageRouting.h"
#include "frames/RemoteImage.h"
#include "frames/ViewController.h"
#include "pages/NativePage.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

plat::Color configColor(const char* key, double alpha) {
  return ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey(key), alpha);
}

// A tab's title colour: clear for the empty text, else the colour at alpha 1.
plat::Color titleColor(const std::string& text) { return ColorExtras::colorWithHexColourText(plat::Value(text), 1); }

// The bar: lays its buttons out whenever its size changes.
class TabBarView : public plat::ImageView {
 public:
  std::function<void()> onLayout;
  void layoutSubviews() override {
    if (onLayout) onLayout();
  }
};

// The web page of a tab, styled like the single page's.
std::shared_ptr<ViewController> makeWebPage() { return MainPageFactory::makeStyledWebPage(); }

// Puts a tab's page on a navigation stack of its own with the bar hidden.
// pushToQRCodeResultControllerWithUrl needs this stack: it pushes nothing when the selected
// controller is not a navigation controller.
plat::ViewControllerPtr wrapped(plat::ViewControllerPtr page) {
  auto nav = std::make_shared<plat::NavigationController>(std::move(page));
  nav->setNavigationBarHidden(true, false);
  return nav;
}

}  // namespace

// The registrations in addObservers are keyed by this pointer, so they must go before the object
// does.
GXViewController::~GXViewController() { plat::NotificationCenter::defaultCenter().removeObserver(this); }

GXViewController* GXViewController::of(const plat::ViewController* vc) {
  return vc ? dynamic_cast<GXViewController*>(vc->tabBarController()) : nullptr;
}

// Works once a shared_ptr owns the controller, so it must not be called from the constructor. The
// view callbacks take this weak pointer because the controller owns the views that hold them; a
// shared one would keep both alive for good.
std::weak_ptr<GXViewController> GXViewController::weakSelf() {
  return std::static_pointer_cast<GXViewController>(shared_from_this());
}

// Rebuilds allUpDatas_ from empty on each call, so a second read, from buildTabs after
// allTabbarArray, replaces the menu rows instead of doubling them. The returned list still holds
// records that make no tab; buildTabs and allTabbarArray erase those, after which list positions
// and menu-row positions agree.
std::vector<ButtonDataModel> GXViewController::getTabbarBtn() {
  const std::vector<std::string> patterns = PrimitiveTool::shareInstance().primitiveMuArray();
  std::vector<ButtonDataModel> records;
  allUpDatas_ = plat::Value::array();
  for (const plat::Value& item : GetPlist::getObjectFormKey("Tabbar").asArray()) {
    if (!item.isDictionary()) continue;  // not an item
    ButtonDataModel m = ButtonDataModel::fromItem(item, patterns);
    if (m.makesTab()) {
      const plat::Value& rows = item["btn_upItems"];
      // A tab without rows still takes a place, filled by 0. With tabs A, B, C and rows on C alone
      // the list is 0, 0, rows, so C's tag 2 finds its own menu.
      allUpDatas_.mutableArray().push_back(rows.isArray() && rows.size() > 0 ? rows : plat::Value(0));
    }
    records.push_back(std::move(m));
  }
  return records;
}

// This list is a copy apart from bottomItems_: a refreshMode written by jsChangeTabbarWithIndex
// lands here and is read back by changeViewController, while bottomItems_ keeps the configured
// one. It is read once and then kept, so later configuration changes do not reach it.
std::vector<ButtonDataModel>& GXViewController::allTabbarArray() {
  if (!allTabbarArray_) {
    std::vector<ButtonDataModel> records = getTabbarBtn();
    std::erase_if(records, [](const ButtonDataModel& m) { return !m.makesTab(); });
    allTabbarArray_ = std::move(records);
  }
  return *allTabbarArray_;
}

bool GXViewController::portrait() const {
  const plat::Rect b = const_cast<GXViewController*>(this)->view()->bounds();
  return b.height() > b.width();
}

void GXViewController::addObservers() {
  auto& center = plat::NotificationCenter::defaultCenter();
  std::weak_ptr<GXViewController> weak = weakSelf();
  center.addObserver(this, "tabbarcolor", [weak](const plat::Notification& n) {
    if (auto gx = weak.lock()) gx->changeTabbarBgColor(n);
  });
  center.addObserver(this, plat::Screen::kOrientationDidChangeNotification, [weak](const plat::Notification&) {
    if (auto gx = weak.lock()) gx->statusBarOrientationChange();
  });
  center.addObserver(this, "setCopyrightBtn", [weak](const plat::Notification& n) {
    if (auto gx = weak.lock()) gx->setCopyrightBtn(n);
  });
}

// A configured height does not include the extra 34 of a notch screen: 50 gives 84 there and 50
// elsewhere. Zero means not configured and takes the default for the current orientation.
void GXViewController::readBarHeight() {
  const bool notch = NotchScreen::isNotchScreen();
  const bool upright = portrait();
  const std::int64_t configured = GetPlist::integerValue("bottom_menu_height");
  bottomInset_ = NotchScreen::homeIndicatorInset(!upright);
  if (configured != 0)
    tabbarHeight_ = static_cast<double>(configured) + (notch ? 34 : 0);
  else
    tabbarHeight_ = NotchScreen::defaultTabBarHeight(!upright);
}

// The order matters. The height is read before buildBar and buildCopyrightStrip place their views
// by it, the bar exists before buildBackground paints it and buildTabs fills it, and the start tab
// is chosen once buttons and pages are there.
void GXViewController::viewDidLoad() {
  plat::TabBarController::viewDidLoad();
  addObservers();
  previousIndex_ = 0;
  readBarHeight();
  setTabBarHidden(true);
  buildBar();
  buildBackground();
  if (GetPlist::isOn("is_copyrightBtn")) buildCopyrightStrip();
  if (GetPlist::getObjectFormKey("Tabbar").size() == 0 || allTabbarArray().empty()) {
    buildSinglePage();
    return;
  }
  buildTabs();
  selectStartTab();
}

void GXViewController::buildBar() {
  const plat::Rect b = view()->bounds();
  auto bar = std::make_shared<TabBarView>();
  bar->setFrame(plat::Rect(0, b.height() - tabbarHeight_, b.width(), tabbarHeight_));
  bar->setUserInteractionEnabled(true);
  bar->setAutoresizingMask(plat::AutoresizeFlexibleWidth | plat::AutoresizeFlexibleTopMargin);
  std::weak_ptr<GXViewController> weak = weakSelf();
  bar->onLayout = [weak] {
    if (auto gx = weak.lock()) gx->layoutBar();
  };
  tabBarView_ = bar;
  view()->addSubview(tabBarView_);
}

// The values stored here are what restoreLastingLook goes back to. The image type leaves
// tabForeverColor_ empty, which later tells that function to bring back the picture instead of a
// colour. A type other than 0 or 1 paints nothing and leaves tabAlpha_ at 0.
void GXViewController::buildBackground() {
  const std::string type = GetPlist::enumText("tabBackgroundType");
  const double alpha = GetPlist::floatValue("TabbarAlpha");
  if (type == "1") {
    tabBarView_->setImage(imageChangeAlpha(alpha, plat::Image::named(GetPlist::enumText("tabBackgroundImage"))));
    tabAlpha_ = alpha;
  } else if (type == "0") {
    tabAlpha_ = alpha;
    tabBarView_->setBackgroundColor(configColor("TabbarBgColor", tabAlpha_));
    tabForeverColor_ = tabBarView_->backgroundColor();
  }
}

void GXViewController::buildCopyrightStrip() {
  const plat::Rect b = view()->bounds();
  copyrightBtn_ = plat::View::make<plat::Button>(
      plat::Rect(0, b.height() - tabbarHeight_ - kCopyrightHeight, b.width(), kCopyrightHeight));
  copyrightBtn_->setBackgroundColor(plat::Color::white().withAlpha(GetPlist::floatValue("TabbarAlpha")));
  if (GetPlist::isEqual("WebAppCodeVersion", "3")) copyrightBtn_->setTitle(GetPlist::enumText("copyrightTitle"));
  copyrightBtn_->setFont(13);
  copyrightBtn_->setTitleColor(plat::Color::black());
  copyrightBtn_->setAutoresizingMask(plat::AutoresizeFlexibleWidth | plat::AutoresizeFlexibleTopMargin);
  std::weak_ptr<GXViewController> weak = weakSelf();
  copyrightBtn_->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto gx = weak.lock()) gx->jumpToPELK();
  });
  view()->addSubview(copyrightBtn_);
}

void GXViewController::buildTabs() {
  std::vector<ButtonDataModel> records = getTabbarBtn();
  // Erasing before the loop closes the gaps, so i serves as button tag, page index and menu-row
  // index alike: if the second of four items makes no tab, the third gets tag 1.
  std::erase_if(records, [](const ButtonDataModel& m) {
    if (!m.makesTab())
      plat::logf("GXViewController: the tab \"%s\" names no native page; it is left out", m.btn_txt.c_str());
    return !m.makesTab();
  });
  bottomItems_ = records;
  // Must be set before the first button is made, since creatButtonWithNormalName divides the bar's
  // width by it.
  tabBarCount_ = records.size();
  std::vector<plat::ViewControllerPtr> pages;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ButtonDataModel& m = records[i];
    std::string function = GXCustomButton::kPageTab;
    if (m.isNativePageTab()) {
      const char* key = PrimitiveTool::patternKey(*m.content);
      const std::string param = StringExtras::jiequRegExpressResult(*m.btn_url, GetPlist::enumText(key));
      plat::ViewControllerPtr page = NativePageRouting::makePage(*m.content, param);
      if (auto* native = dynamic_cast<NativePage*>(page.get())) {
        native->setMyTitle(m.btn_nav_title);
        native->setOpeningLink(*m.btn_url);
      }
      pages.push_back(wrapped(page));
    } else {
      // A function button gets a page too, one without an address, so that the page list keeps the
      // same indexes as the buttons. Without it setSelectedIndex(tag) would show the wrong page
      // for later tabs.
      std::shared_ptr<::ViewController> page = makeWebPage();
      if (m.isWebPageTab()) {
        page->setBeginUrl(*m.btn_url);
        page->setLoadUrl(true);
        page->setTitle(m.btn_nav_title);
      } else {
        function = m.btn_function.value_or("");
      }
      pages.push_back(wrapped(page));
    }
    creatButtonWithNormalName(m.btn_default_pic, m.btn_selected_pic, m.btn_txt, titleColor(m.btn_text_defaultcolor),
                              titleColor(m.btn_text_selectedcolor), static_cast<int>(i), function, m.btn_font);
  }
  setViewControllers(std::move(pages));
  view()->bringSubviewToFront(tabBarView_.get());
  if (copyrightBtn_) view()->bringSubviewToFront(copyrightBtn_.get());

  const plat::Rect b = tabBarView_->bounds();
  topLine_ = plat::View::make(plat::Rect(0, 0, b.width(), 0.5));
  topLine_->setTag(kTopLineTag);
  const double alpha = GetPlist::floatValue("TabbarAlpha");
  topLine_->setBackgroundColor(configColor("TabBarLineColor", alpha));
  topLine_->setHidden(alpha < 1);
  topLine_->setAutoresizingMask(plat::AutoresizeFlexibleWidth);
  // Added after the buttons, so the bar's subviews 0 to count - 1 are the buttons, as
  // selectedIndex(index) expects.
  tabBarView_->addSubview(topLine_);
  layoutBar();
}

// No button is made here, so the bar stays empty, and the page is not wrapped in a navigation
// stack.
void GXViewController::buildSinglePage() {
  std::shared_ptr<::ViewController> page = makeWebPage();
  page->setBeginUrl(GetPlist::enumText("MainUrl"));
  page->setLoadUrl(true);
  setViewControllers({page});
  setSelectedIndex(0);
  view()->bringSubviewToFront(tabBarView_.get());
}

// Goes through changeViewController like a touch, so a page tab chosen here also posts its click.
// With four buttons HomePage 3 touches the last one, while 4 or -1 falls through to the first page
// tab; if there is none, nothing is selected.
void GXViewController::selectStartTab() {
  std::vector<GXCustomButton*> all = buttons();
  if (all.empty()) return;
  const std::int64_t home = GetPlist::integerValue("HomePage");
  if (home >= 0 && static_cast<std::size_t>(home) < all.size()) {
    changeViewController(*all[static_cast<std::size_t>(home)]);
    return;
  }
  // A start position past the buttons selects the first page tab.
  for (GXCustomButton* b : all) {
    if (b->function() == GXCustomButton::kPageTab) {
      changeViewController(*b);
      return;
    }
  }
}

// The index fixes both the tag and the place: on a bar 400 wide with 4 tabs, index 2 starts at x
// 200. The bar owns the button, and the returned reference lasts as long as the button does.
GXCustomButton& GXViewController::creatButtonWithNormalName(const std::string& name, const std::string& selectName,
                                                            const std::string& title, plat::Color textNormalColor,
                                                            plat::Color textSelectedColor, int index,
                                                            const std::string& function, int font) {
  const double w = tabBarView_->frame().width() / static_cast<double>(std::max<std::size_t>(1, tabBarCount_));
  auto button = plat::View::make<GXCustomButton>(plat::Rect(w * index, 0, w, tabBarView_->frame().height()));
  button->setTag(index);
  button->setImageSize({24, 24});
  button->setFunction(function);
  setTabImage(*button, name, plat::ControlNormal);
  setTabImage(*button, selectName, plat::ControlSelected);
  button->setTitle(title, plat::ControlNormal);
  button->setTitleColor(textNormalColor, plat::ControlNormal);
  button->setTitleColor(textSelectedColor, plat::ControlSelected);
  std::weak_ptr<GXViewController> weak = weakSelf();
  button->addTarget(plat::ControlEvent::TouchDown, [weak](plat::Control& c) {
    if (auto gx = weak.lock()) gx->changeViewController(c);
  });
  button->setBackgroundColor(plat::Color::clear());
  button->setAdjustsImageWhenHighlighted(false);
  button->setImageContentMode(plat::ContentMode::AspectFit);
  button->setTitleAlignment(plat::TextAlignment::Center);
  button->setFont(font == 0 ? 11 : font);
  tabBarView_->addSubview(button);
  return *button;
}

// A bundle name, or an http(s) address fetched on the worker pool; an image
// that cannot be had leaves the button with its title and colours.
void GXViewController::setTabImage(GXCustomButton& button, const std::string& name, unsigned state) {
  if (name.empty()) return;
  if (name.starts_with("http")) {
    std::weak_ptr<plat::View> weak = button.shared_from_this();
    RemoteImage::fetch(name, [weak, state, name](plat::ImagePtr image) {
      auto b = std::static_pointer_cast<GXCustomButton>(weak.lock());
      if (!image) plat::logf("GXViewController: no tab image at %s", name.c_str());
      if (b && image) b->setImage(image, state);
    });
    return;
  }
  button.setImage(plat::Image::named(name), state);
}

// The top line is a subview as well, and the cast leaves it out. The buttons come in the order
// they were added, which is tab order. The pointers are borrowed from the bar.
std::vector<GXCustomButton*> GXViewController::buttons() const {
  std::vector<GXCustomButton*> out;
  if (!tabBarView_) return out;
  for (const auto& v : tabBarView_->subviews())
    if (auto* b = dynamic_cast<GXCustomButton*>(v.get())) out.push_back(b);
  return out;
}

// The outer padding counts twice and the gap once between neighbours: two views in 320 with
// LRpadding 10 and viewPadding 10 are (320 - 20 - 10) / 2 = 145 wide, at x 10 and 165. Bpadding is
// added to the height, so a negative value leaves room at the bottom.
void GXViewController::makeEqualWidthViews(const std::vector<plat::View*>& views, const plat::View& inView,
                                           double LRpadding, double viewPadding, double Bpadding) {
  if (views.empty()) return;
  const plat::Rect c = inView.bounds();
  const double n = static_cast<double>(views.size());
  const double width = (c.width() - 2 * LRpadding - (n - 1) * viewPadding) / n;
  const double height = c.height() + Bpadding;
  double x = LRpadding;
  for (plat::View* v : views) {
    v->setFrame(plat::Rect(x, 0, width, height));
    x += width + viewPadding;
  }
}

// Runs again whenever the bar or the controller's view is laid out, also before buttons exist,
// when the empty row changes nothing. With a height of 83 and an inset of 34 the buttons are 49
// high.
void GXViewController::layoutBar() {
  if (!tabBarView_) return;
  std::vector<plat::View*> row;
  for (GXCustomButton* b : buttons()) row.push_back(b);
  makeEqualWidthViews(row, *tabBarView_, 0, 0, -bottomInset_);
}

void GXViewController::viewDidLayoutSubviews() {
  plat::TabBarController::viewDidLayoutSubviews();
  layoutBar();
}

plat::ImagePtr GXViewController::imageChangeAlpha(double alpha, const plat::ImagePtr& image) {
  return image ? image->withAlpha(alpha) : nullptr;
}
