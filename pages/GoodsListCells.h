// One goods-list item: a picture and four rich text lines. The "2" cell puts
// a square picture on the left of full-width rows, the "3" cell a wide picture
// on top of a half-width cell; the lines align left or right by the type.
#pragma once

#include <memory>

#include "pages/BlockModels.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ListCell.h"
#include "platform/ui/RichTextLabel.h"

class GoodsListCell : public plat::CollectionViewCell {
 public:
  using plat::CollectionViewCell::CollectionViewCell;
  const GoodsListImgModel& model() const { return model_; }
  // Stores the model and draws at once.
  void setModel(GoodsListImgModel model);
  // Adds the picture and the four lines (the page clears the content first).
  void drawGoodsView();
  plat::ImageView* picture() const { return picture_.get(); }
  plat::RichTextLabel* line(int i) const { return lines_[static_cast<std::size_t>(i)].get(); }

 protected:
  virtual bool pictureOnTop() const = 0;

 private:
  GoodsListImgModel model_;
  std::shared_ptr<plat::ImageView> picture_;
  std::shared_ptr<plat::RichTextLabel> lines_[4];
};

class GoodsView2CollectionViewCell : public GoodsListCell {
 public:
  explicit GoodsView2CollectionViewCell(std::string reuseIdentifier = "GoodsView2CollectionViewCell")
      : GoodsListCell(std::move(reuseIdentifier)) {}

 protected:
  bool pictureOnTop() const override { return false; }
};

class GoodsView3CollectionViewCell : public GoodsListCell {
 public:
  explicit GoodsView3CollectionViewCell(std::string reuseIdentifier = "GoodsView3CollectionViewCell")
      : GoodsListCell(std::move(reuseIdentifier)) {}

 protected:
  bool pictureOnTop() const override { return true; }
};
