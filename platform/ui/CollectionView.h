// A grid of items from a data source, placed by a flow layout: items left to
// right in rows (vertical scrolling) or top to bottom in columns (horizontal),
// each of the size the core gives, with section insets and spacings.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/ListCell.h"
#include "platform/ui/ScrollView.h"

namespace plat {

enum class ScrollDirection { Vertical, Horizontal };

class CollectionView : public ScrollView {
 public:
  using ScrollView::ScrollView;

  std::function<int(CollectionView&)> numberOfSections;  // none: 1
  std::function<int(CollectionView&, int section)> numberOfItems;
  std::function<std::shared_ptr<CollectionViewCell>(CollectionView&, IndexPath)> cellForItem;
  std::function<Size(CollectionView&, IndexPath)> sizeForItem;  // none: itemSize
  std::function<void(CollectionView&, IndexPath)> didSelectItem;

  Size itemSize() const { return itemSize_; }
  void setItemSize(Size s) { itemSize_ = s; }
  double minimumLineSpacing() const { return lineSpacing_; }
  void setMinimumLineSpacing(double s) { lineSpacing_ = s; }
  double minimumInteritemSpacing() const { return itemSpacing_; }
  void setMinimumInteritemSpacing(double s) { itemSpacing_ = s; }
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(EdgeInsets i) { sectionInset_ = i; }
  ScrollDirection scrollDirection() const { return direction_; }
  void setScrollDirection(ScrollDirection d) { direction_ = d; }

  void reloadData();
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier);
  CollectionViewCell* cellForItemAt(IndexPath ip) const;

  void layoutSubviews() override;
  const char* kind() const override { return "CollectionView"; }

 private:
  void place();
  Size itemSize_{50, 50};
  double lineSpacing_ = 10, itemSpacing_ = 10;
  EdgeInsets sectionInset_;
  ScrollDirection direction_ = ScrollDirection::Vertical;
  std::vector<std::shared_ptr<CollectionViewCell>> cells_;
  std::vector<std::shared_ptr<CollectionViewCell>> reusable_;
};

}  // namespace plat
