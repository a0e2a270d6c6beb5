/*
 * Runs a drop-down menu made of two sibling views, a dimming mask and a content view holding the
 * triangle and the table. They are built once, then show adds them to the key window and fades
 * them in, and dismiss fades them out and removes them. The table's closures read rows from items_
 * on demand, and sizeToItems fits the table and content view to the row count. A tapped row goes
 * to choose, which starts the dismissal before calling the handler.
 */
#include "frames/CCNavigationBarMenu.h"

#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Space above the triangle; the table starts at this plus the triangle's height, so the two touch.
constexpr double kTriangleGap = 5;

// A white triangle pointing up, drawn at the screen's scale.
plat::ImagePtr triangleImage(plat::Size size) {
  const double scale = plat::Screen::main().scale();
  plat::Image::Frame f;
  // Points become pixels, at least one per side: 16 by 12 points at scale 2 gives 32 by 24.
  f.width = std::max(1, static_cast<int>(std::lround(size.width * scale)));
  f.height = std::max(1, static_cast<int>(std::lround(size.height * scale)));
  // Zero pixels are transparent, so what lies outside the triangle stays clear.
  f.pixels.assign(static_cast<std::size_t>(f.width) * f.height, 0);
  for (int y = 0; y < f.height; ++y) {
    // At height y the triangle spans half its width either side of the middle, growing downwards.
    const double half = (y + 0.5) / f.height * f.width / 2;
    // Pixels are tested at their centres. In a 32 by 24 image the top row's half-width is about
    // 0.33 while the nearest centre is 0.5 away, so it stays empty; the bottom row's 15.67 reaches
    // the outermost centres at 15.5 and fills all 32.
    for (int x = 0; x < f.width; ++x)
      if (std::fabs(x + 0.5 - f.width / 2.0) <= half) f.pixels[static_cast<std::size_t>(y) * f.width + x] = 0xffffffffu;
  }
  return plat::Image::fromFrames({std::move(f)}, scale);
}

}  // namespace

std::shared_ptr<CCNavigationBarMenuItem> CCNavigationBarMenuItem::navigationBarMenuItemWithImage(plat::ImagePtr image,
                                                                                                 std::string title) {
  return std::make_shared<CCNavigationBarMenuItem>(std::move(image), std::move(title));
}

CCNavigationBarMenuItem::CCNavigationBarMenuItem(plat::ImagePtr i, std::string t)
    : image(std::move(i)), title(std::move(t)) {}

CCNavigationBarMenuTableViewCell::CCNavigationBarMenuTableViewCell() : plat::TableViewCell(kIdentifier) {
  itemImageView_ = plat::View::make<plat::ImageView>();
  itemImageView_->setContentMode(plat::ContentMode::AspectFit);
  itemTitleLabel_ = plat::View::make<plat::Label>();
  itemTitleLabel_->setFont(15);
  itemTitleLabel_->setTextColor(plat::Color{0, 0, 1, 1});
  contentView()->addSubview(itemImageView_);
  contentView()->addSubview(itemTitleLabel_);
}

// Font and colour are set along with the content because cells are reused and would otherwise keep
// the previous row's style. A null item leaves the views as they were.
void CCNavigationBarMenuTableViewCell::setModel(CCNavigationBarMenuItemPtr item) {
  model_ = std::move(item);
  if (!model_) return;
  itemImageView_->setImage(model_->image);
  itemTitleLabel_->setText(model_->title);
  itemTitleLabel_->setFont(model_->titleFont);
  itemTitleLabel_->setTextColor(model_->titleColor);
}

void CCNavigationBarMenuTableViewCell::layoutSubviews() {
  plat::TableViewCell::layoutSubviews();
  const plat::Rect c = contentView()->bounds();
  // Centred vertically: a 60-point row puts the 40-point image at 10, and the title then starts at
  // 125.
  itemImageView_->setFrame(plat::Rect(15, (c.height() - 40) / 2, 100, 40));
  const double left = itemImageView_->frame().maxX() + 10;
  itemTitleLabel_->setFrame(plat::Rect(left, 0, std::max(0.0, c.width() - left), c.height()));
}

// The triangle starts 25 points from the right edge and is 16 wide, which leaves 9 points beside
// it. Its y is set later by applyTriangleView.
CCNavigationBarMenu::CCNavigationBarMenu(plat::Point origin, double width)
    : origin_(origin), width_(width), triangleFrame_(width - 25, 0, 16, 12) {}

std::shared_ptr<CCNavigationBarMenu> CCNavigationBarMenu::initWithOrigin(plat::Point origin, double width) {
  auto menu = std::make_shared<CCNavigationBarMenu>(origin, width);
  // Building waits until the shared pointer exists, since weak_from_this yields an empty pointer
  // inside the constructor.
  menu->build();
  return menu;
}

void CCNavigationBarMenu::build() {
  maskView_ = plat::View::make(plat::Screen::main().bounds());
  maskView_->setBackgroundColor(plat::Color::black());
  maskView_->setAlpha(kMaskAlpha);
  // The menu owns the views that hold these closures, so they capture it weakly to avoid a cycle.
  // Once it is gone the table reports no rows and taps do nothing.
  std::weak_ptr<CCNavigationBarMenu> weak = weak_from_this();
  maskView_->addGestureRecognizer(
      plat::GestureRecognizer::make<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer&) {
        if (auto menu = weak.lock()) menu->dismiss();
      }));
  // The height is zero until sizeToItems runs at the end.
  contentView_ = plat::View::make(plat::Rect(origin_.x, origin_.y, width_, 0));
  contentView_->setBackgroundColor(plat::Color::clear());
  applyTriangleView();

  tableView_ = plat::View::make<plat::TableView>();
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setBounces(false);
  tableView_->setSeparatorColor(separatorColor_);
  tableView_->setSeparatorInset({0, 10, 0, 10});
  tableView_->setCornerRadius(2);
  tableView_->setClipsToBounds(true);
  tableView_->setBackgroundColor(plat::Color::white());
  tableView_->setTableFooterView(plat::View::make());
  tableView_->numberOfRows = [weak](plat::TableView&, int) {
    auto menu = weak.lock();
    return menu ? static_cast<int>(menu->items_.size()) : 0;
  };
  tableView_->heightForRow = [weak](plat::TableView&, plat::IndexPath) {
    auto menu = weak.lock();
    return menu ? menu->rowHeight_ : 0.0;
  };
  tableView_->cellForRow = [weak](plat::TableView& table, plat::IndexPath ip) -> std::shared_ptr<plat::TableViewCell> {
    auto cell = std::dynamic_pointer_cast<CCNavigationBarMenuTableViewCell>(
        table.dequeueReusableCell(CCNavigationBarMenuTableViewCell::kIdentifier));
    // Covers both an empty reuse queue and a cell of another type, as the cast gives null for
    // either.
    if (!cell) cell = std::make_shared<CCNavigationBarMenuTableViewCell>();
    // The row is checked against the current items, which may be fewer than when the table last
    // counted them.
    if (auto menu = weak.lock(); menu && ip.row < static_cast<int>(menu->items_.size()))
      cell->setModel(menu->items_[static_cast<std::size_t>(ip.row)]);
    return cell;
  };
  tableView_->didSelectRow = [weak](plat::TableView&, plat::IndexPath ip) {
    if (auto menu = weak.lock()) menu->choose(ip.row);
  };
  contentView_->addSubview(tableView_);
  sizeToItems();
}

void CCNavigationBarMenu::applyTriangleView() {
  if (!triangleView_) {
    triangleView_ = plat::View::make<plat::ImageView>();
    contentView_->addSubview(triangleView_);
  }
  // Replaces whatever y the caller gave; x and size are kept.
  triangleFrame_.origin.y = kTriangleGap;
  triangleView_->setFrame(triangleFrame_);
  triangleView_->setImage(triangleImage(triangleFrame_.size));
}

void CCNavigationBarMenu::sizeToItems() {
  if (!tableView_) return;
  // Three rows of 60 make 180. With a triangle 12 high the table starts at 17 and the content view
  // is 197 high.
  const double tableHeight = rowHeight_ * static_cast<double>(items_.size());
  const double top = triangleFrame_.height() + kTriangleGap;
  tableView_->setFrame(plat::Rect(0, top, width_, tableHeight));
  const plat::Rect c = contentView_->frame();
  contentView_->setFrame(plat::Rect(c.x(), c.y(), width_, tableHeight + top));
}

void CCNavigationBarMenu::setItems(std::vector<CCNavigationBarMenuItemPtr> items) {
  items_ = std::move(items);
  sizeToItems();
  tableView_->reloadData();
}

void CCNavigationBarMenu::setRowHeight(double h) {
  rowHeight_ = h;
  sizeToItems();
  tableView_->reloadData();
}

void CCNavigationBarMenu::setSeparatorColor(plat::Color c) {
  separatorColor_ = c;
  tableView_->setSeparatorColor(c);
}

void CCNavigationBarMenu::settriangleFrame(plat::Rect r) {
  triangleFrame_ = r;
  // Both steps are needed: the triangle is redrawn at its new size, and its height moves the top
  // of the table.
  applyTriangleView();
  sizeToItems();
}

void CCNavigationBarMenu::show() {
  plat::Window* window = plat::Window::keyWindow();
  if (!window) return;
  // Starting from zero gives the fade something to animate, also after an earlier dismissal.
  maskView_->setAlpha(0);
  contentView_->setAlpha(0);
  // The mask goes in first so that the content view lies above it and taps on rows do not reach
  // the mask.
  window->addSubview(maskView_);
  window->addSubview(contentView_);
  tableView_->reloadData();
  auto mask = maskView_, content = contentView_;
  plat::animate(kShowDuration, [mask, content] {
    content->setAlpha(1);
    mask->setAlpha(kMaskAlpha);
  });
}

void CCNavigationBarMenu::dismiss() {
  // The closures hold the views themselves, so the fade and the removal finish even if the menu is
  // released meanwhile.
  auto mask = maskView_, content = contentView_;
  plat::animate(
      kDismissDuration,
      [mask, content] {
        mask->setAlpha(0);
        content->setAlpha(0);
      },
      [mask, content](bool) {
        mask->removeFromSuperview();
        content->removeFromSuperview();
      });
}

void CCNavigationBarMenu::choose(int row) {
  if (row < 0 || row >= static_cast<int>(items_.size())) return;
  // This copy keeps the item alive while the handler runs, even if the handler replaces the menu's
  // items.
  CCNavigationBarMenuItemPtr item = items_[static_cast<std::size_t>(row)];
  dismiss();
  if (didSelectMenuItem_) didSelectMenuItem_(*this, *item);
}
