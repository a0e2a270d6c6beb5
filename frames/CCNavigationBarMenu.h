// A drop-down menu meant to hang below a navigation-bar button: a dimming mask
// over the whole screen, a small triangle pointing up at the button, and below
// it a table of rows, each an image and a title. Choosing a row closes the menu
// and hands the chosen item to the handler; a tap on the dimmed area closes it
// without a choice. It stands on its own: none of the frames' own lists uses it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// One row: an image and a title with its colour and font size.
class CCNavigationBarMenuItem {
 public:
  static std::shared_ptr<CCNavigationBarMenuItem> navigationBarMenuItemWithImage(plat::ImagePtr image,
                                                                                 std::string title);
  CCNavigationBarMenuItem(plat::ImagePtr image, std::string title);

  plat::ImagePtr image;
  std::string title;
  plat::Color titleColor = plat::Color{1, 0, 0, 1};
  double titleFont = 13;
};
using CCNavigationBarMenuItemPtr = std::shared_ptr<CCNavigationBarMenuItem>;

// A row's cell: the image 15 points in, the title 10 points right of it.
class CCNavigationBarMenuTableViewCell : public plat::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "CCNavigationBarMenuTableViewCell";
  CCNavigationBarMenuTableViewCell();

  const CCNavigationBarMenuItemPtr& model() const { return model_; }
  void setModel(CCNavigationBarMenuItemPtr item);
  plat::ImageView& itemImageView() { return *itemImageView_; }
  plat::Label& itemTitleLabel() { return *itemTitleLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<plat::ImageView> itemImageView_;
  std::shared_ptr<plat::Label> itemTitleLabel_;
  CCNavigationBarMenuItemPtr model_;
};

class CCNavigationBarMenu : public std::enable_shared_from_this<CCNavigationBarMenu> {
 public:
  static constexpr double kShowDuration = 0.35;
  static constexpr double kDismissDuration = 0.15;
  static constexpr double kMaskAlpha = 0.2;
  using Handler = std::function<void(CCNavigationBarMenu&, const CCNavigationBarMenuItem&)>;

  static std::shared_ptr<CCNavigationBarMenu> initWithOrigin(plat::Point origin, double width);

  const std::vector<CCNavigationBarMenuItemPtr>& items() const { return items_; }
  void setItems(std::vector<CCNavigationBarMenuItemPtr> items);
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h);
  plat::Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(plat::Color c);
  plat::Rect triangleFrame() const { return triangleFrame_; }
  // Stores the rectangle only; settriangleFrame also draws the triangle again.
  void setTriangleFrame(plat::Rect r) { triangleFrame_ = r; }
  void settriangleFrame(plat::Rect r);
  void setDidSelectMenuItem(Handler h) { didSelectMenuItem_ = std::move(h); }
  plat::Point origin() const { return origin_; }
  double width() const { return width_; }

  void show();
  void dismiss();

  plat::View& maskView() { return *maskView_; }
  plat::View& contentView() { return *contentView_; }
  plat::ImageView& triangleView() { return *triangleView_; }
  plat::TableView& tableView() { return *tableView_; }

  CCNavigationBarMenu(plat::Point origin, double width);

 private:
  void build();
  void applyTriangleView();
  void sizeToItems();
  void choose(int row);

  std::vector<CCNavigationBarMenuItemPtr> items_;
  plat::Color separatorColor_ = plat::Color{1, 1, 0, 1};
  double rowHeight_ = 60;
  Handler didSelectMenuItem_;
  plat::Point origin_;
  double width_;
  plat::Rect triangleFrame_;
  std::shared_ptr<plat::View> maskView_, contentView_;
  std::shared_ptr<plat::ImageView> triangleView_;
  std::shared_ptr<plat::TableView> tableView_;
};
