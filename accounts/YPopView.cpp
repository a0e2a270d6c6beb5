/*
 * Shows a modal panel of icon buttons and reports the choice through a select block. YPopView owns
 * the grid and serves as its data source and delegate through raw pointers, which its destructor
 * clears. showToView builds the panel and stores block and items before reloadData pulls them into
 * buttons. Touches on a button run through YCenterView to pick, which opens a group's page or ends
 * in didSelectItemWithCenterView; other taps end in close. Both endings share closing_, so only
 * the first one acts.
 */
#include "accounts/YPopView.h"

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/Window.h"

namespace {

plat::Rect screenBounds() { return plat::Screen::main().bounds(); }
bool portrait() {
  const plat::Rect s = screenBounds();
  return s.width() < s.height();
}
// The bar's height: 50 (portrait) or 70 (landscape) on a 667-point-high design.
double barHeight() { return screenBounds().height() * (portrait() ? 50.0 : 70.0) / 667; }

// The items' springs: critically damped, starting at `velocity` distances per second.
plat::AnimationOptions spring(double delay, double velocity) {
  plat::AnimationOptions o;
  o.delay = delay;
  o.spring = true;
  o.damping = 1;
  o.velocity = velocity;
  return o;
}

// Rows round up: 5 items give (5 + 3) / 4 = 2. On a 375 x 667 portrait screen two rows are 0.16 *
// 667 * 2 = 213.44 high and start at 667 - 50 - 213.44 = 403.56, flush with the bar. No items, or
// more than eight, match no case and give a default rect.
plat::Rect gridFrame(plat::Rect panel, std::size_t itemCount) {
  const std::size_t rows = (itemCount + 3) / 4;
  const double H = panel.height();
  double height = 0;
  if (portrait() && (rows == 1 || rows == 2))
    height = 0.16 * H * static_cast<double>(rows);
  else if (!portrait() && rows == 1)
    height = 0.16 * H * 2.5;
  else if (!portrait() && rows == 2)
    height = 0.16 * H * 3.5;
  else
    return plat::Rect();
  return plat::Rect(0, H - barHeight() - height, panel.width(), height);
}

// The transform is built anew on each call, so a caller that wants to keep the present offset must
// pass it as ty, as pick does.
void setTransformAndAlpha(plat::View& v, double scale, double ty, double alpha) {
  plat::Transform t = plat::Transform::scale(scale, scale);
  t.ty = ty;
  v.setTransform(t);
  v.setAlpha(alpha);
}

}  // namespace

// ---- YCustomBtn ----

double YCustomBtn::imageHeight() { return screenBounds().height() * (portrait() ? 65.0 : 96.0) / 667; }
double YCustomBtn::titleHeight() { return screenBounds().width() * 15 / 375; }

// Image and title form one block, centred vertically. In a cell 106.72 high on a 375 x 667
// portrait screen, top is (106.72 - 65 - 15) / 2 = 13.36. It turns negative when the cell is lower
// than the block.
plat::Rect YCustomBtn::imageRectForContentRect(plat::Rect content) const {
  const double top = (content.height() - imageHeight() - titleHeight()) / 2;
  return plat::Rect(content.x(), content.y() + top, content.width(), imageHeight());
}

plat::Rect YCustomBtn::titleRectForContentRect(plat::Rect content) const {
  // The same margin plus the image height, so the title begins where the image ends; both formulas
  // must change together.
  const double top = (content.height() - imageHeight() - titleHeight()) / 2 + imageHeight();
  return plat::Rect(content.x(), content.y() + top, content.width(), titleHeight());
}

// ---- YCenterView ----

YCenterView::YCenterView(plat::Rect frame) : plat::ScrollView(frame) {
  setBackgroundColor(plat::Color::white());
  // Buttons slide in from below the grid's frame and a picked one grows past its cell, so clipping
  // would cut them off.
  setClipsToBounds(false);
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setScrollEnabled(false);
  // Two pages side by side; with scrolling disabled, only setContentOffset moves between them.
  setContentSize(plat::Size{frame.width() * 2, frame.height()});
}

YCenterView::~YCenterView() { plat::log("YCenterView"); }

// Rebuilds one page. visableBtnArray_ is a separate copy that still holds the removed buttons, so
// callers assign it again after this.
void YCenterView::layoutBtnsWith(const std::vector<YItem>& items, bool isMore) {
  auto& buttons = isMore ? moreBtns_ : homeBtns_;
  for (auto& b : buttons) b->removeFromSuperview();
  buttons.clear();
  const double SW = screenBounds().width();
  const double GW = frame().width(), GH = frame().height();
  // From five items on, each row takes half the height: index 5 is column 1, row 1, at x 93.75, y
  // 106.72 on a 375 x 213.44 grid.
  const bool half = items.size() >= 5;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto b = std::make_shared<YCustomBtn>();
    plat::y_setImage(*b, items[i].icon);
    b->setImageContentMode(plat::ContentMode::Center);
    b->setTitle(items[i].title);
    b->setTitleColor(plat::Color{1.0 / 3, 1.0 / 3, 1.0 / 3, 1});
    b->setFont(SW * 9 / 375);
    b->setTitleAlignment(plat::TextAlignment::Center);
    b->setAdjustsImageWhenHighlighted(false);
    const double col = static_cast<double>(i % 4), row = static_cast<double>(i / 4);
    const double x = GW * col * 0.25 + (isMore ? SW : 0);
    b->setFrame(half ? plat::Rect(x, GH * row * 0.5, GW * 0.25, GH * 0.5) : plat::Rect(x, GH * row, GW * 0.25, GH));
    // touchUpInside reads the tag back as the index into the page's items.
    b->setTag(static_cast<int>(i));
    // A shared pointer captured in the button's own handlers would form a cycle and keep the
    // button from being freed.
    YCustomBtn* raw = b.get();
    b->addTarget(plat::ControlEvent::TouchDown, [this, raw](plat::Control&) { touchDown(*raw); });
    b->addTarget(plat::ControlEvent::TouchDragInside, [this, raw](plat::Control&) { dragInside(*raw); });
    b->addTarget(plat::ControlEvent::TouchUpInside, [this, raw](plat::Control&) { touchUpInside(*raw); });
    addSubview(b);
    buttons.push_back(std::move(b));
  }
}

void YCenterView::reloadData() {
  for (auto& b : homeBtns_) b->removeFromSuperview();
  std::vector<YItem> items;
  const std::size_t n = dataSource ? dataSource->numberOfItemsWithCenterView(*this) : 0;
  for (std::size_t i = 0; i < n; ++i) items.push_back(dataSource->itemWithCenterView(*this, i));
  layoutBtnsWith(items, false);
  visableBtnArray_ = homeBtns_;
  // The distance from the grid's top to the screen's bottom: 667 - 403.56 = 263.44 for a two-row
  // portrait grid.
  const double drop = screenBounds().height() - frame().y();
  // The hidden start state is set outside the animation, so a button waits unseen for its turn:
  // button 7 starts after 0.21 s.
  for (std::size_t i = 0; i < visableBtnArray_.size(); ++i) {
    std::shared_ptr<YCustomBtn> b = visableBtnArray_[i];
    setTransformAndAlpha(*b, 1, drop, 0);
    // A spring of 0.25 s (no overshoot, a fast start), one after the other.
    plat::animate(0.25, spring(static_cast<double>(i) * 0.03, 25), [b] { setTransformAndAlpha(*b, 1, 0, 1); });
  }
}

void YCenterView::dismis() {
  const double drop = screenBounds().height() - frame().y();
  const std::size_t n = visableBtnArray_.size();
  // The delays run backwards: of 8 buttons the last waits 0.03 s and the first 0.24 s.
  for (std::size_t i = 0; i < n; ++i) {
    std::shared_ptr<YCustomBtn> b = visableBtnArray_[i];
    plat::animate(0.5, spring(static_cast<double>(n - i) * 0.03, 5),
                  [b, drop] { setTransformAndAlpha(*b, 1, drop, 0); });
  }
}

void YCenterView::touchDown(YCustomBtn& button) { plat::scalingWithTime(button, 0.15, 1.2); }

void YCenterView::dragInside(YCustomBtn& button) {
  // A finger that moves inside the button is not a tap: the lift is ignored.
  if (btnCanceled_) return;
  // Keeps further drag events from restarting the shrink until touchUpInside clears the flag.
  btnCanceled_ = true;
  plat::scalingWithTime(button, 0.15, 1.0);
}

void YCenterView::touchUpInside(YCustomBtn& button) {
  if (btnCanceled_) {
    btnCanceled_ = false;
    return;
  }
  plat::scalingWithTime(button, 0.25, 1.0);
  const std::size_t index = static_cast<std::size_t>(button.tag());
  // Compares the shared pointers, so it holds once pick has made the group's buttons the visible
  // ones. Two empty lists would compare equal, hence the first test.
  const bool onGroupPage = !moreBtns_.empty() && visableBtnArray_ == moreBtns_;
  YItem item;
  if (onGroupPage) {
    if (index >= currentGroup_.items.size()) return;
    item = currentGroup_.items[index];
  } else {
    if (!dataSource || index >= dataSource->numberOfItemsWithCenterView(*this)) return;
    item = dataSource->itemWithCenterView(*this, index);
  }
  pick(button, item);
}

void YCenterView::pick(YCustomBtn& button, const YItem& item) {
  if (item.isGroup) {
    // `item` must not refer into currentGroup_, which is overwritten here; touchUpInside passes
    // its own copy.
    currentGroup_ = item;
    layoutBtnsWith(item.items, true);
    visableBtnArray_ = moreBtns_;
    setContentOffset(plat::Point{frame().width(), 0}, true);
    if (delegate) delegate->didSelectMoreWithCenterView(*this, item);
    return;
  }
  for (auto& b : visableBtnArray_) {
    // The picked button grows while the others shrink; all of them fade out in place.
    const double scale = b.get() == &button ? 1.7 : 0.3;
    std::shared_ptr<YCustomBtn> keep = b;
    plat::animate(0.25, [keep, scale] { setTransformAndAlpha(*keep, scale, keep->transform().ty, 0); });
  }
  if (delegate) delegate->didSelectItemWithCenterView(*this, item);
}

// ---- YBottomBar ----

YBottomBar::YBottomBar(plat::Rect frame) : plat::View(frame) {
  const double SW = screenBounds().width();
  closeBtn_ = std::make_shared<plat::Button>(plat::Rect((frame.width() - SW) / 2, 0, SW, frame.height()));
  closeBtn_->setBackgroundColor(plat::Color::white());
  closeBtn_->setTitle("取消");
  closeBtn_->setTitleColor(plat::Color::black());
  closeBtn_->setFont(SW * 16 / 375);
  closeBtn_->setUserInteractionEnabled(false);
  auto line = std::make_shared<plat::View>(plat::Rect(0, 0, SW, 1));
  line->setBackgroundColor(plat::Color::rgb(0xf0f0f0));
  closeBtn_->addSubview(line);
  addSubview(closeBtn_);
  plat::fadeInWithTime(*closeBtn_, YPopView::kFadeIn);
}

void YBottomBar::setIsMoreBar(bool more) {
  isMoreBar_ = more;
  std::weak_ptr<plat::Button> weak = closeBtn_;
  plat::animate(YPopView::kFadeIn, [weak, more] {
    if (auto b = weak.lock()) b->setAlpha(more ? 0 : 1);
  });
}

// ---- YPopView ----

YPopView::YPopView(plat::Rect frame, std::size_t itemCount) : plat::View(frame) {
  const plat::Rect s = screenBounds();
  blackView_ = std::make_shared<plat::View>(plat::Rect(0, 0, s.width(), s.height()));
  blackView_->setBackgroundColor(plat::Color::rgb(0x727272, 0.2));
  blackView_->setUserInteractionEnabled(false);
  // Added before showToView adds the panel, so it lies beneath when both go on the key window.
  // Being outside the panel, it needs its own fade-out.
  if (plat::Window* key = plat::Window::keyWindow()) key->addSubview(blackView_);

  centerView_ = std::make_shared<YCenterView>(gridFrame(plat::Rect(0, 0, frame.width(), frame.height()), itemCount));
  centerView_->dataSource = this;
  centerView_->delegate = this;
  addSubview(centerView_);

  const double bar = barHeight();
  auto bottom = std::make_shared<YBottomBar>(plat::Rect(0, frame.height() - bar, frame.width(), bar));
  std::weak_ptr<YCenterView> grid = centerView_;
  bottom->backClick = [grid] {
    if (auto g = grid.lock()) g->setContentOffset(plat::Point{0, 0}, true);
  };
  bottom->closeClick = [this] { close(); };
  // Held weakly: once added, the view tree keeps the bar alive.
  bottomBar_ = bottom;
  addSubview(bottom);
}

YPopView::~YPopView() {
  // centerView() hands out shared pointers, so the grid can outlive the panel; its callbacks test
  // these pointers for null.
  if (centerView_) {
    centerView_->dataSource = nullptr;
    centerView_->delegate = nullptr;
  }
  plat::log("YPopView");
}

std::shared_ptr<YPopView> YPopView::showToView(plat::View& view, std::vector<YItem> items, SelectBlock selectBlock) {
  // The constructor fixes the grid's frame from the count, so it is read here before the items are
  // moved away.
  auto panel = std::make_shared<YPopView>(view.bounds(), items.size());
  view.addSubview(panel);
  panel->selectBlock_ = std::move(selectBlock);
  plat::fadeInWithTime(*panel, kFadeIn);
  panel->items_ = std::move(items);
  panel->showItems();
  return panel;
}

std::shared_ptr<YPopView> YPopView::showToView(plat::View& view, const std::vector<std::string>& images,
                                               const std::vector<std::string>& titles, SelectBlock selectBlock) {
  std::vector<YItem> items;
  // Pairs by index up to the shorter list: 3 titles with 2 images give 2 items.
  for (std::size_t i = 0; i < titles.size() && i < images.size(); ++i)
    items.push_back(YItem::initWithTitle(titles[i], images[i]));
  return showToView(view, std::move(items), std::move(selectBlock));
}

void YPopView::hideWithView(const std::shared_ptr<plat::View>& view) {
  if (!view) return;
  // An empty animation serves as the timer; its completion starts the fade and holds the view
  // until then.
  plat::animate(
      0, kHideDelay, [] {}, [view](bool) { plat::fadeOutWithTime(view, kHideFade); });
}

void YPopView::hideFromView(plat::View& view) {
  // Walks a copy, so removing a subview cannot disturb the loop.
  for (const auto& sub : std::vector<std::shared_ptr<plat::View>>(view.subviews())) hideWithView(sub);
}

// shared_from_this needs a panel owned by a shared_ptr, as showToView makes it.
void YPopView::hide() { hideWithView(shared_from_this()); }
void YPopView::showItems() { centerView_->reloadData(); }
void YPopView::hideItems() { centerView_->dismis(); }

void YPopView::close() {
  if (closing_) return;
  closing_ = true;
  hideItems();
  hide();
  plat::fadeOutWithTime(blackView_, kDimFade);
}

void YPopView::didSelectItemWithCenterView(YCenterView&, const YItem& item) {
  if (closing_) return;
  // Set before the block runs, so whatever the block triggers on this panel finds it already
  // closing.
  closing_ = true;
  auto keep = shared_from_this();  // the select block may drop the caller's reference
  if (selectBlock_) selectBlock_(item);
  // No hideItems here, unlike close: pick has already started the buttons' own exit.
  hide();
  plat::fadeOutWithTime(blackView_, kDimFade);
}

void YPopView::didSelectMoreWithCenterView(YCenterView&, const YItem& group) {
  // The block receives groups too, with isGroup set. closing_ stays false, so a group and then a
  // pick call it twice.
  if (selectBlock_) selectBlock_(group);
  if (auto bar = bottomBar_.lock()) bar->setIsMoreBar(true);
}

void YPopView::touchesEnded(const plat::Touch&) { close(); }
