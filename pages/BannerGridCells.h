// The home page's cells for the banner, the icon grid, the goods pictures, the
// four- and three-picture mosaics and the image row, and the two small views
// that draw one icon and one mosaic picture. Sizes follow the layout scale;
// cells with tappable pictures report the tap to their delegate (the page).
#pragma once

#include <memory>
#include <string>

#include "pages/BlockModels.h"
#include "platform/ui/ImageCarousel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListCell.h"

// Receives the tapped slide's item as a reference into the cell's stored model. Copy it before
// doing anything that gives the cell a new model, which would destroy the item.
class PageScrollViewDelegate {
 public:
  virtual ~PageScrollViewDelegate() = default;
  virtual void didSelectQuartetViewItem(const PageItemModel& item) = 0;
};
// The link refers to the tapped tile's own string, so copy it if it must outlast that tile. The
// three-picture interface passes its link in the same way.
class FourMapViewDelegate {
 public:
  virtual ~FourMapViewDelegate() = default;
  virtual void didSelectFourMapViewItem(const std::string& link) = 0;
};
class ThreeMapViewDelegate {
 public:
  virtual ~ThreeMapViewDelegate() = default;
  virtual void didSelectThreeMapViewItem(const std::string& link) = 0;
};
// Links a mosaic tile to the cell that holds it; the cell then forwards the link through its own
// page-facing delegate.
class MultiMapItemViewDelegate {
 public:
  virtual ~MultiMapItemViewDelegate() = default;
  virtual void didSelectMultiMapViewItem(const std::string& link) = 0;
};

// Keeps one carousel through reuse and replaces only its frame and image list, so it needs no
// clearing between models.
class PageScrollCollectionViewCell : public plat::CollectionViewCell {
 public:
  explicit PageScrollCollectionViewCell(std::string reuseIdentifier = "PageScrollCollectionViewCell");
  const PageScrollModel& model() const { return model_; }
  void setModel(PageScrollModel model);
  plat::ImageCarousel* cycleScrollView() const { return cycleScrollView_.get(); }
  // Held weakly, so the cell does not keep the receiver alive and no ownership cycle can form
  // through it. Once the receiver is gone, taps are ignored.
  void setDelegate(std::weak_ptr<PageScrollViewDelegate> d) { delegate_ = std::move(d); }
  // A slide was tapped.
  void didSelectItemAtIndex(int index);

 private:
  PageScrollModel model_;
  std::shared_ptr<plat::ImageCarousel> cycleScrollView_;
  std::weak_ptr<PageScrollViewDelegate> delegate_;
};

// One icon with its title below. Drawing reads the bounds once and adds subviews, so set the frame
// first and draw once per view.
class NavigationItemView : public plat::View {
 public:
  using plat::View::View;
  void drawViewWithImage(const std::string& url, const std::string& text, double cornerRadius, double fontSize,
                         plat::Color textColour, double imageHeight, double imageWidth);
};

// Shows a model in two steps: setModel stores it, drawNavigationView builds the icon. Until the
// second call the cell keeps what it showed before.
class NavigationCollectionViewCell : public plat::CollectionViewCell {
 public:
  explicit NavigationCollectionViewCell(std::string reuseIdentifier = "NavigationCollectionViewCell")
      : CollectionViewCell(std::move(reuseIdentifier)) {}
  const NavigationModel& model() const { return model_; }
  void setModel(NavigationModel model) { model_ = std::move(model); }
  void drawNavigationView();

 private:
  NavigationModel model_;
};

class GoodsViewCollectionViewCell : public plat::CollectionViewCell {
 public:
  explicit GoodsViewCollectionViewCell(std::string reuseIdentifier = "GoodsViewCollectionViewCell");
  const GoodsViewModel& model() const { return model_; }
  // Stores the model and also lays out and fills the views, so no draw call follows.
  void setModel(GoodsViewModel model);
  plat::ImageView* imgView() const { return imgView_.get(); }
  plat::Label* nameLabel() const { return nameLabel_.get(); }
  plat::Label* descriptionLabel() const { return descriptionLabel_.get(); }

 private:
  void config();
  GoodsViewModel model_;
  std::shared_ptr<plat::ImageView> imgView_;
  std::shared_ptr<plat::Label> nameLabel_, descriptionLabel_;
};

// One mosaic picture with a title over its lower part. It remembers the link of its latest drawing
// and reports that on a tap.
class MultiMapItemView : public plat::View {
 public:
  // Starts with an empty frame; give it a real one before drawing, because the picture and title
  // are placed by the bounds.
  MultiMapItemView();
  explicit MultiMapItemView(plat::Rect frame);
  void drawViewWithImage(const std::string& url, const std::string& text, double imageWidth, double imageHeight,
                         const std::string& link, double fontSize, const std::string& titleColour);
  const std::string& link() const { return link_; }
  // May be set before or after drawing, as the pointer is read only on a tap. The view does not
  // own the delegate, which must outlive it or be reset to null.
  void setDelegate(MultiMapItemViewDelegate* d) { delegate_ = d; }

 private:
  std::string link_;
  MultiMapItemViewDelegate* delegate_ = nullptr;  // the cell that holds this view
};

// The four- and three-picture mosaics share their drawing.
class MapCollectionViewCell : public plat::CollectionViewCell, public MultiMapItemViewDelegate {
 public:
  using plat::CollectionViewCell::CollectionViewCell;
  const MapModel& model() const { return model_; }
  // Only stores the model; the pictures on screen stay until the content is cleared and
  // drawNavigationView runs.
  void setModel(MapModel model) { model_ = std::move(model); }
  // Each subclass decides how many pictures it needs and where they go, then places them with
  // drawPicture. Call it when the cell has its final width, since the frames are computed once and
  // do not follow a resize.
  virtual void drawNavigationView() = 0;

 protected:
  void drawPicture(const MapItemModel& item, plat::Rect frame);
  MapModel model_;
};

// Two by two pictures. It acts as the delegate of its tiles and passes their links on to the page.
class FourMapCollectionViewCell : public MapCollectionViewCell {
 public:
  explicit FourMapCollectionViewCell(std::string reuseIdentifier = "FourMapCollectionViewCell")
      : MapCollectionViewCell(std::move(reuseIdentifier)) {}
  void setDelegate(std::weak_ptr<FourMapViewDelegate> d) { delegate_ = std::move(d); }
  void drawNavigationView() override;
  void didSelectMultiMapViewItem(const std::string& link) override;

 private:
  std::weak_ptr<FourMapViewDelegate> delegate_;
};

// One tall picture beside two stacked ones, the side chosen by the model's type.
class ThreeMapCollectionViewCell : public MapCollectionViewCell {
 public:
  explicit ThreeMapCollectionViewCell(std::string reuseIdentifier = "ThreeMapCollectionViewCell")
      : MapCollectionViewCell(std::move(reuseIdentifier)) {}
  void setDelegate(std::weak_ptr<ThreeMapViewDelegate> d) { delegate_ = std::move(d); }
  void drawNavigationView() override;
  void didSelectMultiMapViewItem(const std::string& link) override;

 private:
  std::weak_ptr<ThreeMapViewDelegate> delegate_;
};

// A single picture filling the cell. The image view is made in the constructor and reused, so the
// content view must not be cleared between models.
class ImgRowCollectionViewCell : public plat::CollectionViewCell {
 public:
  explicit ImgRowCollectionViewCell(std::string reuseIdentifier = "ImgRowCollectionViewCell");
  const ImgRowItemsModel& model() const { return model_; }
  void setModel(ImgRowItemsModel model);
  plat::ImageView* imgView() const { return imgView_.get(); }

 private:
  ImgRowItemsModel model_;
  std::shared_ptr<plat::ImageView> imgView_;
};
