// Two-text rows: a stack of lines, each a left text aligned left and a right
// text aligned right, each with optional small images before and after it.
#pragma once

#include <memory>

#include "pages/BlockModels.h"
#include "platform/ui/ListCell.h"
#include "platform/ui/RichTextLabel.h"

class TwoTextItemView : public plat::View {
 public:
  using plat::View::View;
  const TwoTextItemModel& item() const { return item_; }
  // Gives the line its entry and draws it.
  void setItem(TwoTextItemModel item);
  void drawView();
  // The line's height: aH(left_textsize) + aH(15).
  static double heightOf(const TwoTextItemModel& item);
  plat::RichTextLabel* leftLabel() const { return left_.get(); }
  plat::RichTextLabel* rightLabel() const { return right_.get(); }

 private:
  TwoTextItemModel item_;
  std::shared_ptr<plat::RichTextLabel> left_, right_;
};

class TwoTextCollectionViewCell : public plat::CollectionViewCell {
 public:
  explicit TwoTextCollectionViewCell(std::string reuseIdentifier = "TwoTextCollectionViewCell")
      : CollectionViewCell(std::move(reuseIdentifier)) {}
  const TwoTextModel& model() const { return model_; }
  // Adds one line view per entry (the page clears the content first).
  void setModel(TwoTextModel model);

 private:
  TwoTextModel model_;
};
