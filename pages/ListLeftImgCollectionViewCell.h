// One picture-list item: a square picture on the left or right and, beside
// it, three rich text lines aligned left or right by the item's type.
#pragma once

#include <memory>

#include "pages/BlockModels.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ListCell.h"
#include "platform/ui/RichTextLabel.h"

class ListLeftImgCollectionViewCell : public plat::CollectionViewCell {
 public:
  explicit ListLeftImgCollectionViewCell(std::string reuseIdentifier = "ListLeftImgCollectionViewCell")
      : CollectionViewCell(std::move(reuseIdentifier)) {}
  const ListImgModel& model() const { return model_; }
  // Stores the model and draws at once.
  void setModel(ListImgModel model);
  // Adds the picture and the three lines (the page clears the content first).
  void drawNavigationView();

  plat::ImageView* picture() const { return picture_.get(); }
  plat::RichTextLabel* line(int i) const { return lines_[static_cast<std::size_t>(i)].get(); }

 private:
  ListImgModel model_;
  std::shared_ptr<plat::ImageView> picture_;
  std::shared_ptr<plat::RichTextLabel> lines_[3];
};
