#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace plat {

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier) {
  auto it = std::find_if(reusable_.begin(), reusable_.end(), [&](auto& c) { return c->reuseIdentifier() == identifier; });
  if (it == reusable_.end()) return nullptr;
  auto cell = *it;
  reusable_.erase(it);
  return cell;
}

void CollectionView::reloadData() {
  for (auto& c : cells_) {
    c->removeFromSuperview();
    c->onSelect_ = nullptr;
    if (!c->reuseIdentifier().empty()) reusable_.push_back(c);
  }
  cells_.clear();
  int sections = numberOfSections ? numberOfSections(*this) : 1;
  for (int s = 0; s < sections && cellForItem; ++s) {
    int n = numberOfItems ? numberOfItems(*this, s) : 0;
    for (int i = 0; i < n; ++i) {
      IndexPath ip{s, i};
      auto cell = cellForItem(*this, ip);
      if (!cell) cell = View::make<CollectionViewCell>();
      cell->index_ = ip;
      cell->onSelect_ = [this](ListCell& c) {
        if (didSelectItem) didSelectItem(*this, c.indexPath());
      };
      cells_.push_back(cell);
    }
  }
  reusable_.clear();
  for (auto& c : cells_) addSubview(c);
  place();
}

// Flow layout. Along a line (a row when scrolling vertically) items follow
// each other with the inter-item spacing until the next would not fit; lines
// follow each other with the line spacing. Sections start on a new line.
void CollectionView::place() {
  bool vertical = direction_ == ScrollDirection::Vertical;
  double extent = vertical ? bounds().width() : bounds().height();
  double lineStart = 0;  // across the scrolling axis
  double farthest = 0;
  std::size_t i = 0;
  while (i < cells_.size()) {
    int section = cells_[i]->index_.section;
    EdgeInsets in = sectionInset_;
    double along0 = vertical ? in.left : in.top;
    double alongMax = extent - (vertical ? in.right : in.bottom);
    double line = lineStart + (vertical ? in.top : in.left);
    double along = along0, lineDepth = 0;
    for (; i < cells_.size() && cells_[i]->index_.section == section; ++i) {
      Size s = sizeForItem ? sizeForItem(*this, cells_[i]->index_) : itemSize_;
      double len = vertical ? s.width : s.height, depth = vertical ? s.height : s.width;
      if (along > along0 && along + len > alongMax + 1e-9) {
        line += lineDepth + lineSpacing_;
        along = along0;
        lineDepth = 0;
      }
      cells_[i]->setFrame(vertical ? Rect(along, line, s.width, s.height) : Rect(line, along, s.width, s.height));
      along += len + itemSpacing_;
      lineDepth = std::max(lineDepth, depth);
    }
    lineStart = line + lineDepth + (vertical ? in.bottom : in.right);
    farthest = lineStart;
  }
  setContentSize(vertical ? Size{bounds().width(), farthest} : Size{farthest, bounds().height()});
}

void CollectionView::layoutSubviews() { place(); }

CollectionViewCell* CollectionView::cellForItemAt(IndexPath ip) const {
  for (auto& c : cells_)
    if (c->index_ == ip) return c.get();
  return nullptr;
}

}  // namespace plat
