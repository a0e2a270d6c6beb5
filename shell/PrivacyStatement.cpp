/*
 * Puts a modal panel over the root view and acts on its callbacks: the left button stores the
 * consent and takes the panel down, the right one fades the window out and ends the process, and
 * openClause opens a configured address in the app or outside it. The callbacks hold this object
 * weakly, so it must be owned by a shared_ptr, or they do nothing.
 */
#include "shell/PrivacyStatement.h"

#include <algorithm>

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

void PrivacyStatement::alertPrivacyView() {
  if (!GetPlist::isOn("isOpenPrivacyStatement")) return;
  if (!GetPlist::isOn("everyPrivacyStatement") &&
      plat::UserDefaults::standard().boolForKey("standardEveryPrivacyStatement"))
    return;
  // The left button does not reset the count, so a later request shows no second panel even with
  // `everyPrivacyStatement` on. Without a root the count is untouched, and a later call can still
  // show the panel.
  if (pViewCount_ == 1) return;
  plat::View* root = env_ ? env_->rootView() : nullptr;
  if (!root) return;
  pViewCount_ = 1;
  const plat::Rect screen = plat::Screen::main().bounds();
  // The panel is modal: the app below it takes no touches while it is up.
  backdrop_ = plat::View::make(root->bounds());
  backdrop_->setBackgroundColor(plat::Color{0, 0, 0, 0.3});
  backdrop_->setAutoresizingMask(plat::AutoresizeFill);
  backdrop_->setUserInteractionEnabled(true);
  root->addSubview(backdrop_);

  pView_ = std::make_shared<PrivacyView>(plat::Rect(0, 0, screen.width() - 80, 300));
  pView_->setBackgroundColor(plat::Color::white());
  pView_->setCenter(plat::Point{screen.width() / 2, screen.height() / 2});
  pView_->setBorder(0.5, plat::Color{2 / 3.0, 2 / 3.0, 2 / 3.0, 1});
  pView_->setCornerRadius(8);
  pView_->setClipsToBounds(true);
  std::weak_ptr<PrivacyStatement> w = weak_from_this();
  pView_->didSelectLeftBtn = [w](plat::Button&) {
    if (auto s = w.lock()) s->didSelectLeftBtn();
  };
  pView_->didSelectRightBtn = [w](plat::Button&) {
    if (auto s = w.lock()) s->didSelectRightBtn();
  };
  pView_->didSelectLeftUrl = [w] {
    if (auto s = w.lock()) s->didSelectLeftUrl();
  };
  pView_->didSelectRightUrl = [w] {
    if (auto s = w.lock()) s->didSelectRightUrl();
  };
  root->addSubview(pView_);
}

void PrivacyStatement::didSelectLeftBtn() {
  plat::UserDefaults::standard().setBool("standardEveryPrivacyStatement", true);
  if (pView_) pView_->removeFromSuperview();
  if (backdrop_) backdrop_->removeFromSuperview();
  pView_.reset();
  backdrop_.reset();
}

void PrivacyStatement::didSelectRightBtn() { exitApplication(); }

void PrivacyStatement::openClause(const char* key) {
  std::string url = ConfigValue::enumText(GetPlist::getObjectFormKey(key));
  std::erase(url, ' ');
  // All spaces are dropped first, so a setting of blanks opens nothing; nor does the key itself
  // behind an underscore, such as "_k" for key "k".
  if (url.empty() || url == std::string("_") + key) return;
  if (GetPlist::isOn("browserOpenPrivacy")) {
    if (env_) env_->openOutside(url);
  } else if (env_) {
    env_->openInApp(url);
  }
}

void PrivacyStatement::exitApplication() {
  plat::View* root = env_ ? env_->rootView() : nullptr;
  plat::Window* window = root ? root->window() : nullptr;
  // This copy keeps the environment alive until the animation ends, even if this object goes
  // first.
  std::shared_ptr<LaunchEnvironment> exit = env_;
  if (!window) {
    if (exit) exit->exitProcess();
    return;
  }
  const plat::Rect f = window->frame();
  plat::animate(
      kExitDuration,
      [window, f] {
        window->setAlpha(0);
        window->setFrame(plat::Rect(0, -f.height(), f.width(), f.height()));
      },
      [exit](bool) {
        if (exit) exit->exitProcess();
      });
}
