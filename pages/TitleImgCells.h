// The titled picture groups: a heading (left icon, title, right icon) over one
// wide picture, two squares or three squares, and a subtitle. A tap on a
// picture reports its link to the delegate (the page).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/BlockModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListCell.h"

// Each group size has its own interface and method name, so one class can implement all three and
// still tell which kind of group was tapped.
class TitleImgViewDelegate {
 public:
  virtual ~TitleImgViewDelegate() = default;
  virtual void didSelectTitleImgViewItem(const std::string& link) = 0;
};
class TitleImg2ViewDelegate {
 public:
  virtual ~TitleImg2ViewDelegate() = default;
  virtual void didSelectTitleImg2ViewItem(const std::string& link) = 0;
};
class TitleImg3ViewDelegate {
 public:
  virtual ~TitleImg3ViewDelegate() = default;
  virtual void didSelectTitleImg3ViewItem(const std::string& link) = 0;
};

// Shared base of the three cells: it does the drawing, layout and tap handling, and a subclass
// supplies the number of pictures and the delegate to tell. Drawing, layout and taps each ask
// pictureCount again, so its answer must not change during a cell's life.
class TitleImgCell : public plat::CollectionViewCell {
 public:
  using plat::CollectionViewCell::CollectionViewCell;
  const TitleImgModel& model() const { return model_; }
  // Only stores the model; the views change when drawNavigationView runs. Taps read the stored
  // model, so a new model without a redraw would give the old buttons the new links.
  void setModel(TitleImgModel model) { model_ = std::move(model); }
  // Adds the heading and the body for the model (the page clears the content first).
  void drawNavigationView();
  // The pictures' tap handler.
  void clickAction(plat::Button& button);

  // The icon and label getters return null until drawNavigationView has run once.
  plat::ImageView* leftIcon() const { return leftIcon_.get(); }
  plat::ImageView* rightIcon() const { return rightIcon_.get(); }
  plat::Label* titleLabel() const { return title_.get(); }
  plat::Label* subtitleLabel() const { return subtitle_.get(); }
  // Empty after a draw when a cell of squares had fewer items than squares.
  const std::vector<std::shared_ptr<plat::ImageView>>& pictures() const { return pictures_; }
  const std::vector<std::shared_ptr<plat::Button>>& buttons() const { return buttons_; }

 protected:
  // The number of pictures: 1 (wide), 2 or 3 (squares).
  virtual int pictureCount() const = 0;
  // Called with the link of an item that exists; the link itself is passed on unchecked, so it may
  // be empty.
  virtual void tapped(const std::string& link) = 0;

 private:
  // `left` chooses which edge of the icon stays fixed when its size changes.
  void iconLoaded(const std::shared_ptr<plat::ImageView>& icon, bool left);
  void layoutBody();
  TitleImgModel model_;
  std::shared_ptr<plat::ImageView> leftIcon_, rightIcon_;
  std::shared_ptr<plat::Label> title_, subtitle_;
  // For squares, pictures_[i] and buttons_[i] belong to item i: both lists are filled in the same
  // loop, and layoutBody walks them with one index.
  std::vector<std::shared_ptr<plat::ImageView>> pictures_;
  std::vector<std::shared_ptr<plat::Button>> buttons_;
};

class TitleImgCollectionViewCell : public TitleImgCell {
 public:
  explicit TitleImgCollectionViewCell(std::string reuseIdentifier = "TitleImgCollectionViewCell")
      : TitleImgCell(std::move(reuseIdentifier)) {}
  // The delegate is held weakly, so the cell doesn't keep it alive, and a tap after it has gone
  // does nothing.
  void setDelegate(std::weak_ptr<TitleImgViewDelegate> d) { delegate_ = std::move(d); }

 protected:
  int pictureCount() const override { return 1; }
  void tapped(const std::string& link) override {
    if (auto d = delegate_.lock()) d->didSelectTitleImgViewItem(link);
  }

 private:
  std::weak_ptr<TitleImgViewDelegate> delegate_;
};

class TitleImg2CollectionViewCell : public TitleImgCell {
 public:
  explicit TitleImg2CollectionViewCell(std::string reuseIdentifier = "TitleImg2CollectionViewCell")
      : TitleImgCell(std::move(reuseIdentifier)) {}
  void setDelegate(std::weak_ptr<TitleImg2ViewDelegate> d) { delegate_ = std::move(d); }

 protected:
  // Needs at least two items to show its squares; further items are neither drawn nor reachable by
  // a tap.
  int pictureCount() const override { return 2; }
  void tapped(const std::string& link) override {
    if (auto d = delegate_.lock()) d->didSelectTitleImg2ViewItem(link);
  }

 private:
  std::weak_ptr<TitleImg2ViewDelegate> delegate_;
};

class TitleImg3CollectionViewCell : public TitleImgCell {
 public:
  explicit TitleImg3CollectionViewCell(std::string reuseIdentifier = "TitleImg3CollectionViewCell")
      : TitleImgCell(std::move(reuseIdentifier)) {}
  void setDelegate(std::weak_ptr<TitleImg3ViewDelegate> d) { delegate_ = std::move(d); }

 protected:
  // Needs at least three items, or no square is drawn.
  int pictureCount() const override { return 3; }
  void tapped(const std::string& link) override {
    if (auto d = delegate_.lock()) d->didSelectTitleImg3ViewItem(link);
  }

 private:
  std::weak_ptr<TitleImg3ViewDelegate> delegate_;
};
