/*
 * Tracks live windows in a creation-ordered registry beside a non-owning pointer to the key
 * window, and ties visibility to the root controller's appearance calls. Construction and
 * destruction maintain the registry, and stacking queries build a fresh sorted list from it.
 * Showing, hiding or swapping the root of a shown window sends begin and end pairs, so a hidden
 * window's controller gets none.
 */
#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace plat {

namespace {
std::vector<Window*>& registry() {
  static std::vector<Window*> list;
  return list;
}
Window* gKey = nullptr;
}  // namespace

std::shared_ptr<Window> Window::make() { return std::make_shared<Window>(Screen::main().bounds()); }

Window::Window(Rect frame) : View(frame) {
  View::setHidden(true);
  registry().push_back(this);
}

Window::~Window() {
  std::erase(registry(), this);
  if (!isHidden()) setNeedsDisplay();
  if (gKey == this) gKey = nullptr;
}

void Window::makeKeyWindow() { gKey = this; }

void Window::makeKeyAndVisible() {
  makeKeyWindow();
  setHidden(false);
}

bool Window::isKeyWindow() const { return gKey == this; }

Window* Window::keyWindow() { return gKey; }

void Window::setHidden(bool h) {
  // A repeated call stops here, so the controller never gets a second appearance pair for the same
  // state.
  if (h == isHidden()) return;
  View::setHidden(h);
  if (!root_) return;
  if (!h) {
    root_->view()->setFrame(bounds());
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  } else {
    root_->beginAppearanceTransition(false, false);
    root_->endAppearanceTransition();
  }
}

std::vector<std::shared_ptr<Window>> Window::allWindows() {
  std::vector<std::shared_ptr<Window>> out;
  // A window whose weak pointer does not lock is skipped, so the result holds only owning
  // pointers.
  for (Window* w : registry())
    if (auto p = std::static_pointer_cast<Window>(w->weak_from_this().lock())) out.push_back(std::move(p));
  // Stability keeps creation order within a level: A, B, C at levels 0, 1000, 0 come out as A, C,
  // B.
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a->level_ < b->level_; });
  return out;
}

std::shared_ptr<Window> Window::topmost() {
  auto windows = allWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (!(*it)->isHidden()) return *it;
  return nullptr;
}

void Window::setRootViewController(std::shared_ptr<ViewController> vc) {
  if (vc == root_) return;
  bool visible = !isHidden();
  if (root_) {
    if (visible) root_->beginAppearanceTransition(false, false);
    {
      ViewController::ManualAppearance manual;
      // Asking first avoids loading a view merely to remove it.
      if (root_->isViewLoaded()) root_->view()->removeFromSuperview();
    }
    if (visible) root_->endAppearanceTransition();
  }
  root_ = std::move(vc);
  if (!root_) return;
  View* v = root_->view();
  v->setFrame(bounds());
  v->setAutoresizingMask(AutoresizeFill);
  if (visible) root_->beginAppearanceTransition(true, false);
  {
    ViewController::ManualAppearance manual;
    // Index 0 puts the root view beneath subviews already in the window.
    insertSubviewAt(root_->viewPtr(), 0);
  }
  if (visible) root_->endAppearanceTransition();
}

}  // namespace plat
