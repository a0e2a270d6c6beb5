// A grid of items from a data source, placed by a flow layout: items left to
// right in rows (vertical scrolling) or top to bottom in columns (horizontal),
// each of the size the core gives, with per-section insets and spacings and an
// optional header before each section. The layout keeps the frame of every item;
// cells exist only for the items in (or near) the visible region and are reused
// as the content scrolls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ListCell.h"
#include "platform/ui/ScrollView.h"

namespace plat {

enum class ScrollDirection { Vertical, Horizontal };

// The plain view that a collection shows as a section header.
class CollectionReusableView : public View {
 public:
  explicit CollectionReusableView(std::string reuseIdentifier) : reuse_(std::move(reuseIdentifier)) {}
  const std::string& reuseIdentifier() const { return reuse_; }
  const char* kind() const override { return "CollectionReusableView"; }

 private:
  std::string reuse_;
};

class CollectionView : public ScrollView {
 public:
  using ScrollView::ScrollView;

  std::function<int(CollectionView&)> numberOfSections;  // none: 1
  std::function<int(CollectionView&, int section)> numberOfItems;
  std::function<std::shared_ptr<CollectionViewCell>(CollectionView&, IndexPath)> cellForItem;
  std::function<Size(CollectionView&, IndexPath)> sizeForItem;  // none: itemSize
  std::function<void(CollectionView&, IndexPath)> didSelectItem;
  // Per-section layout; each falls back to the collection's own value.
  std::function<EdgeInsets(CollectionView&, int section)> insetForSection;
  std::function<double(CollectionView&, int section)> lineSpacingForSection;
  std::function<double(CollectionView&, int section)> interitemSpacingForSection;
  // Section headers: a size (none or zero: no header) and the view to show.
  std::function<Size(CollectionView&, int section)> headerSizeForSection;
  std::function<std::shared_ptr<CollectionReusableView>(CollectionView&, int section)> viewForHeader;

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

  // Lays out every item again and shows the cells of the visible region.
  void reloadData();
  // Sections added after the current last one: the cells shown stay as they are.
  void insertSectionsAtEnd();
  // Items added at the end of the last section: they are placed after the
  // last one (the earlier items keep their frames and cells), at a cost that
  // follows the number of items added.
  void insertItemsAtEnd(int section);
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier);
  // Cell classes by reuse identifier: dequeuing with an index path gives a
  // pooled cell or a new one, already of the item's laid-out frame.
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& identifier)>;
  void registerCell(const std::string& identifier, CellFactory factory);
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, IndexPath ip);
  // A header view from the pool, or a new one.
  std::shared_ptr<CollectionReusableView> dequeueReusableHeader(const std::string& identifier);
  // The cell shown for the item; none when it is not in the visible region.
  CollectionViewCell* cellForItemAt(IndexPath ip) const;
  std::vector<CollectionViewCell*> visibleCells() const;
  CollectionReusableView* headerForSection(int section) const;
  // The laid-out frame of any item or header (a zero rect for none).
  Rect frameForItem(IndexPath ip) const;
  Rect frameForHeader(int section) const;
  int sectionCount() const { return static_cast<int>(sections_.size()); }
  int itemCount(int section) const;
  // Scrolls so that the item's frame is in view (at the top).
  void scrollToItem(IndexPath ip, bool animated);

  // Lays out at once: the desktop draws without a layout pass of its own.
  void setFrame(Rect frame) override {
    ScrollView::setFrame(frame);
    layoutIfNeeded();
  }
  void layoutSubviews() override;
  const char* kind() const override { return "CollectionView"; }

 protected:
  void contentOffsetDidChange() override { tile(); }

 private:
  struct Section {
    Rect header;
    std::vector<Rect> items;
    double end = 0;  // where the next section starts
    // The flow so far: the start of the last line, the position along it,
    // its depth, and the depth of the deepest item.
    double line = 0, along = 0, lineDepth = 0, maxDepth = 0;
  };
  void computeLayout(std::size_t fromSection);
  void flowItems(Section& sec, int section, int count);
  void tile();
  void recycle(std::shared_ptr<CollectionViewCell> cell);
  Size itemSize_{50, 50};
  double lineSpacing_ = 10, itemSpacing_ = 10;
  EdgeInsets sectionInset_;
  ScrollDirection direction_ = ScrollDirection::Vertical;
  std::vector<std::pair<std::string, CellFactory>> factories_;
  std::vector<Section> sections_;
  double laidOutExtent_ = -1;
  std::vector<std::shared_ptr<CollectionViewCell>> cells_;  // shown
  std::vector<std::shared_ptr<CollectionViewCell>> reusable_;
  std::vector<std::pair<int, std::shared_ptr<CollectionReusableView>>> headers_;  // shown, by section
  std::vector<std::shared_ptr<CollectionReusableView>> reusableHeaders_;
};

}  // namespace plat
