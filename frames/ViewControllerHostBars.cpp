// The page's commands on the bars, the tab items and the side menu, and the bar
// buttons of page presets. Images for buttons that a page names by address are
// fetched only over http and https; a button image named by a code comes from
// the resources only when the code is a safe resource name.
#include <memory>

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "frames/GXViewController.h"
#include "frames/RemoteImage.h"
#include "frames/ResourceName.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"

namespace {

// Code "-2" is not covered here; presetButton has to deal with it before asking.
bool hidesButton(const std::string& code) { return code.empty() || code == "-1"; }

plat::ImagePtr codeImage(const std::string& code) {
  // A code without a permitted resource name yields a null image, so callers must expect a button
  // without a picture.
  std::optional<std::string> name = ResourceName::navButtonImage(code);
  return name ? plat::Image::named(*name + ".png") : nullptr;
}

// The root container up the controller chain, else the shared one.
SliderViewController* rootContainer(plat::ViewController& page) {
  // The walk begins at the page itself and the nearest match wins. The returned pointer does not
  // own the container, so it is for use within the call and not for keeping.
  for (plat::ViewController* c = &page; c; c = c->parentViewController())
    if (auto* s = dynamic_cast<SliderViewController*>(c)) return s;
  return SliderViewController::sharedSliderController().get();
}

// Callers that colour the bar ask this first and drop the image, which would otherwise cover the
// new colour.
bool barImageType() { return GetPlist::enumText("navBackgroundType") == "1"; }

}  // namespace

void ViewController::jsShowLeftView(bool show) {
  SliderViewController* root = rootContainer(*this);
  // The container's own operation toggles: a request is carried out only when
  // the menu is not already as asked.
  if (show && !root->showingLeft())
    root->showLeftViewController();
  else if (!show)
    root->closeSideBar();
}

// The code is recorded first, then the button is hidden, given a resource image, or given a
// fetched one. The presets and both page commands come through here.
void ViewController::setBarButton(bool left, const std::string& code, const std::string& imageUrl, bool forever) {
  plat::Button& button = left ? *leftButton_ : *rightBtn_;
  if (left) {
    setLeftBtnStrFunction(code);
    // A change that is not lasting raises the flag that webViewDidStartLoad checks when a page
    // without a preset begins.
    changeLaftBtn = !forever;
  } else {
    setRightBtnStrFunction(code);
    changeRightBtn = !forever;
  }
  if (hidesButton(code)) {
    button.setHidden(true);
    return;
  }
  button.setHidden(false);
  if (imageUrl.empty()) {
    button.setImage(codeImage(code), plat::ControlNormal);
    return;
  }
  // A later change of the button wins over an image still on its way.
  const int generation = ++buttonImageGeneration_[left ? 0 : 1];
  std::weak_ptr<ViewController> weak = weakSelf();
  RemoteImage::fetch(imageUrl, [weak, left, code, generation](plat::ImagePtr image) {
    auto vc = weak.lock();
    // Each side has its own counter. If request 5 follows request 4 on one side, the answer to 4
    // finds 5 and is dropped, whichever arrives first; a request on the other side disturbs
    // neither.
    if (!vc || vc->buttonImageGeneration_[left ? 0 : 1] != generation) return;
    plat::Button& b = left ? *vc->leftButton_ : *vc->rightBtn_;
    // A fetch that brings no image falls back to the resource image of the code, which may itself
    // be null.
    b.setImage(image ? image : codeImage(code), plat::ControlNormal);
  });
}

void ViewController::jsCtrlNavLeftBtnFun(const std::string& function, const std::string& btnImageUrl, bool forever) {
  setBarButton(true, function, btnImageUrl, forever);
}

void ViewController::jsCtrlNavRightBtnFun(const std::string& function, const std::string& btnImageUrl, bool forever) {
  setBarButton(false, function, btnImageUrl, forever);
}

void ViewController::presetButton(bool left, const plat::Value& preset) {
  const std::string code = ConfigValue::enumText(preset[left ? "LeftBarFun" : "RightBarFun"]);
  plat::Button& button = left ? *leftButton_ : *rightBtn_;
  // "-2" asks for the configured button. It is tested first because hidesButton would let it pass
  // as an ordinary code.
  if (code == "-2") {
    const std::string configured = GetPlist::enumText(left ? "NavBarLeftBtnFunction" : "NavBarRightBtnFunction");
    if (left)
      setLeftBtnStrFunction(configured);
    else
      setRightBtnStrFunction(configured);
    showButtonForCode(button, configured, left ? "LeftBtn" : "RightBtn");
  } else if (hidesButton(code)) {
    // Hiding counts as a change for this page, so the flag is raised here as setBarButton does for
    // a new code.
    button.setHidden(true);
    (left ? changeLaftBtn : changeRightBtn) = true;
  } else {
    // The false marks a preset's button as belonging to its page only.
    setBarButton(left, code, ConfigValue::enumText(preset[left ? "LeftBarImg" : "RightBarImg"]), false);
    button.setHidden(false);
  }
}

void ViewController::restoreConfiguredButtons() {
  // Raising both counters first makes any image still being fetched for the previous page out of
  // date, so it cannot replace the configured ones.
  ++buttonImageGeneration_[0];
  ++buttonImageGeneration_[1];
  // The functions are set before the buttons are shown, because the calls below read them back
  // from the two fields.
  setLeftBtnStrFunction(GetPlist::enumText("NavBarLeftBtnFunction"));
  setRightBtnStrFunction(GetPlist::enumText("NavBarRightBtnFunction"));
  showButtonForCode(*leftButton_, leftBtnStrFunction_, "LeftBtn");
  showButtonForCode(*rightBtn_, rightBtnStrFunction_, "RightBtn");
}

void ViewController::jsChangeNabbarColor(plat::Color color, bool forever) {
  auto bar = navView_.lock();
  if (!bar) return;
  if (barImageType()) bar->setBackgroundImage(nullptr);
  changeNavColor_ = !forever;
  // Only a lasting colour is stored. After a lasting red and a one-page blue, the next start
  // without a preset returns a bar of type "0" to red.
  if (forever) navForeverColor_ = color;
  bar->setBackgroundColor(color);
  navBarAlpha = color.a;
}

void ViewController::jsChangeNavbarAlpha(plat::Color color, double alpha) {
  auto bar = navView_.lock();
  if (!bar) return;
  if (barImageType()) bar->setBackgroundImage(nullptr);
  bar->setBackgroundColor(color);
  // The layout follows the alpha argument, not the alpha inside the colour, which serves only for
  // painting.
  navBarAlpha = alpha;
  // The line is only ever hidden here. At alpha 1 it keeps the state it had, since the bar may be
  // slid away.
  if (auto line = navBarLineView_.lock(); line && alpha < 1) line->setHidden(true);
  // Opaque: the page starts below the bar; translucent: it runs under it.
  if (alpha == 1)
    animateBar((navHight_ - navBarHeight + 44) / 44 * kBarSlideDuration, navHight_, 0);
  else
    animateBar((navBarHeight - navHight_) / 44 * kBarSlideDuration, navHight_, -bar->frame().height());
}

void ViewController::jsChangeTabbarAlpha(double alpha) {
  tabbarAlpha = alpha;
  // Only an alpha of exactly 1 reserves room for the bar; at 0.99 the page already runs beneath
  // it.
  setWebViewBottom(alpha == 1 ? tabBarNotHiddenHeight : tabBarHiddenHeight);
  alphaHiddenTabbar = alpha != 1;
}

void ViewController::jsChangeNavbarString(const std::string& text, std::optional<plat::Color> color) {
  auto label = titleLabel_.lock();
  if (!label) return;
  label->setText(text);
  // Without a colour only the text changes, and the lasting title colour stays.
  if (!color) return;
  if (barImageType())
    if (auto bar = navView_.lock()) bar->setBackgroundImage(nullptr);
  // Keeping the colour makes it outlast this page: webViewLoading falls back on titleColor_
  // whenever no preset names one.
  titleColor_ = *color;
  label->setTextColor(*color);
}

void ViewController::jsChangeBeforeLineNavcolor(const std::string& color, double alpha) {
  auto line = navBarLineView_.lock();
  if (!line) return;
  // Below 1 the colour argument is ignored, since the line is not shown.
  if (alpha < 1) {
    line->setHidden(true);
    return;
  }
  line->setHidden(false);
  // An unreadable colour leaves the line visible in its former colour.
  if (auto c = ColorExtras::colorWithHexString_alpha(plat::Value(color), 1)) line->setBackgroundColor(*c);
}

// Tab items.

namespace {

// Page colour text for a tab title: "#" read as "0x", empty is clear, alpha 1.
plat::Color tabTitleColor(const std::string& text) {
  std::string t = text;
  // Only the first "#" is replaced, so "#FF8800" becomes "0xFF8800" and text without one passes
  // unchanged.
  if (auto hash = t.find('#'); hash != std::string::npos) t.replace(hash, 1, "0x");
  return ColorExtras::colorWithHexColourText(plat::Value(t), 1);
}

void setTabImage(const std::shared_ptr<plat::Button>& button, const std::string& name, unsigned state) {
  if (name.starts_with("http")) {
    // The fetch holds the button weakly, so a tab bar taken down in the meantime is not kept
    // alive.
    std::weak_ptr<plat::Button> weak = button;
    RemoteImage::fetch(name, [weak, state](plat::ImagePtr image) {
      if (auto b = weak.lock()) b->setImage(image, state);
    });
  } else {
    // An empty name clears the image, which is how style "3" removes both icons.
    button->setImage(name.empty() ? nullptr : plat::Image::named(name), state);
  }
}

}  // namespace

void ViewController::jsChangeTabbarBtnTitle(const TabbarButtonChange& c) {
  GXViewController* tabs = GXViewController::of(this);
  // The number must match an existing tab, otherwise the whole request is dropped.
  if (!tabs || c.num < 0 || static_cast<std::size_t>(c.num) >= tabs->viewControllers().size()) return;
  const auto& items = tabs->tabBarView()->subviews();
  // Buttons are found by their position among the bar's subviews, so that order has to match the
  // order of the tabs. A missing or different kind of view gives null, and the steps for the page
  // still run.
  auto button = static_cast<std::size_t>(c.num) < items.size()
                    ? std::dynamic_pointer_cast<GXCustomButton>(items[static_cast<std::size_t>(c.num)])
                    : nullptr;
  if (button) {
    std::string title = c.title, imageDefault = c.imageDefault, imageSelect = c.imageSelect;
    // Style "2" drops the title and style "3" the images. For other styles an empty field means no
    // change, which is why the tests below name the style as well.
    if (c.style == "2") title.clear();
    if (c.style == "3") imageDefault.clear(), imageSelect.clear();
    if (!title.empty() || c.style == "2") button->setTitle(title, plat::ControlNormal);
    if (!c.font.empty()) button->setFont(ConfigValue::real(plat::Value(c.font)));
    button->setTitleColor(tabTitleColor(c.defaultColor), plat::ControlNormal);
    button->setTitleColor(tabTitleColor(c.selectedColor), plat::ControlSelected);
    // The two images go together: with only imageDefault given, neither is changed unless the
    // style is "3".
    if ((!imageDefault.empty() && !imageSelect.empty()) || c.style == "3") {
      setTabImage(button, imageDefault, plat::ControlNormal);
      setTabImage(button, imageSelect, plat::ControlSelected);
    }
  }
  // The page at the root of that tab.
  plat::ViewController* root = tabs->viewControllers()[static_cast<std::size_t>(c.num)].get();
  // A tab may hold its page inside a navigation controller. The front of the stack is the tab's
  // first page, whatever has been pushed above it.
  if (auto* nav = dynamic_cast<plat::NavigationController*>(root); nav && !nav->viewControllers().empty())
    root = nav->viewControllers().front().get();
  auto* page = dynamic_cast<ViewController*>(root);
  if (!c.url.empty()) {
    if (page) page->setBeginUrl(c.url);
    // Giving a tab an address makes it a page tab again. A function in the same request is set
    // afterwards and so takes precedence.
    if (button) button->setFunction(GXCustomButton::kPageTab);
  }
  if (!c.function.empty() && button) button->setFunction(c.function);
  // Zero means that no selection is asked for, so this field cannot select the first tab.
  if (c.selectId != 0) tabs->selectedIndex(static_cast<std::size_t>(c.selectId));
  if (!c.refreshMode.empty()) tabs->jsChangeTabbarWithIndex(static_cast<std::size_t>(c.num), c.refreshMode);
  if (!c.navTitle.empty() && page) page->setJsTitle(c.navTitle);
}
