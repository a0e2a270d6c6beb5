/*
 * Computes a frame for every item and header, but keeps views only for those near the visible
 * region. Changes of the data or of the size run through computeLayout() or flowItems(), which
 * fill `sections_`, and then tile(), which compares those frames with the bounds. Tiling moves
 * views that fell out of the region into the reuse pools and asks the data callbacks for the
 * missing ones, which can draw on the pools through the dequeue methods. Layout must therefore be
 * up to date before tiling.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace plat {

namespace {
// Rects that only share an edge do not overlap: an item starting at 100 is outside a region ending
// at 100.
bool overlaps(const Rect& a, const Rect& b) {
  return a.x() < b.maxX() && b.x() < a.maxX() && a.y() < b.maxY() && b.y() < a.maxY();
}
}  // namespace

// The cell leaves the pool, so it cannot be handed out twice. Null means that none with this
// identifier is waiting.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier) {
  auto it =
      std::find_if(reusable_.begin(), reusable_.end(), [&](auto& c) { return c->reuseIdentifier() == identifier; });
  if (it == reusable_.end()) return nullptr;
  auto cell = *it;
  reusable_.erase(it);
  return cell;
}

// Registering an identifier again replaces its factory, which keeps one entry per identifier.
void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
  for (auto& [id, f] : factories_)
    if (id == identifier) {
      f = std::move(factory);
      return;
    }
  factories_.emplace_back(identifier, std::move(factory));
}

// Tries the pool, then the registered factory, then a plain cell, so the result is not null even
// when a factory gives nothing. The frame is set before the layout pass so that the contents are
// arranged at the item's real size.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, IndexPath ip) {
  std::shared_ptr<CollectionViewCell> cell = dequeueReusableCell(identifier);
  if (!cell)
    for (auto& [id, f] : factories_)
      if (id == identifier) cell = f(identifier);
  if (!cell) cell = View::make<CollectionViewCell>(identifier);
  cell->setFrame(frameForItem(ip));
  cell->layoutIfNeeded();
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableHeader(const std::string& identifier) {
  auto it = std::find_if(reusableHeaders_.begin(), reusableHeaders_.end(),
                         [&](auto& h) { return h->reuseIdentifier() == identifier; });
  if (it == reusableHeaders_.end()) return View::make<CollectionReusableView>(identifier);
  auto header = *it;
  reusableHeaders_.erase(it);
  return header;
}

void CollectionView::recycle(std::shared_ptr<CollectionViewCell> cell) {
  cell->removeFromSuperview();
  // The handler refers to this view and to the cell's old use, so a waiting cell must not keep it.
  cell->onSelect_ = nullptr;
  cell->setHighlighted(false);
  // Without an identifier a cell is not pooled.
  if (!cell->reuseIdentifier().empty()) reusable_.push_back(std::move(cell));
}

// All views go back to the pools before tiling; otherwise tile() would keep those whose index is
// still valid, with their old contents.
void CollectionView::reloadData() {
  for (auto& c : cells_) recycle(c);
  cells_.clear();
  for (auto& [section, h] : headers_) {
    h->removeFromSuperview();
    reusableHeaders_.push_back(h);
  }
  headers_.clear();
  sections_.clear();
  computeLayout(0);
  tile();
}

// Starting at the present count leaves the existing frames alone and lays out just the sections
// the data has gained.
void CollectionView::insertSectionsAtEnd() {
  computeLayout(sections_.size());
  tile();
}

// Gives 0 for a section out of range; frameForItem() relies on this to turn down a bad section as
// well as a bad row.
int CollectionView::itemCount(int section) const {
  if (section < 0 || section >= sectionCount()) return 0;
  return static_cast<int>(sections_[static_cast<std::size_t>(section)].items.size());
}

Rect CollectionView::frameForItem(IndexPath ip) const {
  if (ip.row < 0 || ip.row >= itemCount(ip.section)) return {};
  return sections_[static_cast<std::size_t>(ip.section)].items[static_cast<std::size_t>(ip.row)];
}

Rect CollectionView::frameForHeader(int section) const {
  if (section < 0 || section >= sectionCount()) return {};
  return sections_[static_cast<std::size_t>(section)].header;
}

// Flow layout. Along a line (a row when scrolling vertically) items follow
// each other with the inter-item spacing until the next would not fit; lines
// follow each other with the line spacing. A section starts on a new line,
// after its header and its top inset. Sections before `fromSection` keep
// their frames.
void CollectionView::computeLayout(std::size_t fromSection) {
  const bool vertical = direction_ == ScrollDirection::Vertical;
  const double extent = vertical ? bounds().width() : bounds().height();
  // Remembered so that layoutSubviews() can tell a resize from mere scrolling.
  laidOutExtent_ = extent;
  const int count = numberOfSections ? numberOfSections(*this) : 1;
  // The data has fewer sections than were to be kept, so everything is laid out again: with 3 kept
  // and 2 reported, layout starts from 0.
  if (fromSection > static_cast<std::size_t>(std::max(0, count))) fromSection = 0;
  sections_.resize(fromSection);
  sections_.reserve(static_cast<std::size_t>(std::max(0, count)));
  double lineStart = 0;  // across the scrolling axis
  if (!sections_.empty()) lineStart = sections_.back().end;
  for (int s = static_cast<int>(fromSection); s < count; ++s) {
    Section sec;
    Size hs = headerSizeForSection ? headerSizeForSection(*this, s) : Size{};
    double headerDepth = vertical ? hs.height : hs.width;
    // A header spans the full extent across the scrolling axis. One without depth still gets a
    // position, but no size, and tile() passes over it.
    if (headerDepth > 0)
      sec.header = vertical ? Rect(0, lineStart, extent, headerDepth) : Rect(lineStart, 0, headerDepth, extent);
    else
      sec.header = vertical ? Rect(0, lineStart, 0, 0) : Rect(lineStart, 0, 0, 0);
    lineStart += std::max(0.0, headerDepth);
    const EdgeInsets in = insetForSection ? insetForSection(*this, s) : sectionInset_;
    // `line` is where the current line starts on the scrolling axis, `along` the next free place
    // within it. Both stay in the section so that flowItems() can go on later.
    sec.line = lineStart + (vertical ? in.top : in.left);
    sec.along = vertical ? in.left : in.top;
    const int n = numberOfItems ? numberOfItems(*this, s) : 0;
    sec.items.reserve(static_cast<std::size_t>(std::max(0, n)));
    flowItems(sec, s, n);
    sections_.push_back(std::move(sec));
    lineStart = sections_.back().end;
  }
  setContentSize(vertical ? Size{bounds().width(), lineStart} : Size{lineStart, bounds().height()});
}

// Places the section's items from its current count up to `count`, going on
// from where its last line stands, and sets where the section ends.
void CollectionView::flowItems(Section& sec, int s, int count) {
  const bool vertical = direction_ == ScrollDirection::Vertical;
  const double extent = vertical ? bounds().width() : bounds().height();
  const EdgeInsets in = insetForSection ? insetForSection(*this, s) : sectionInset_;
  const double lineGap = lineSpacingForSection ? lineSpacingForSection(*this, s) : lineSpacing_;
  const double itemGap = interitemSpacingForSection ? interitemSpacingForSection(*this, s) : itemSpacing_;
  const double along0 = vertical ? in.left : in.top;
  const double alongMax = extent - (vertical ? in.right : in.bottom);
  for (int i = static_cast<int>(sec.items.size()); i < count; ++i) {
    Size sz = sizeForItem ? sizeForItem(*this, IndexPath{s, i}) : itemSize_;
    double len = vertical ? sz.width : sz.height, depth = vertical ? sz.height : sz.width;
    // The first item of a line is placed even if it is too long, or it would leave an empty line
    // behind. The small tolerance keeps rounding from wrapping items that fill the line exactly.
    if (sec.along > along0 && sec.along + len > alongMax + 1e-9) {
      sec.line += sec.lineDepth + lineGap;
      sec.along = along0;
      sec.lineDepth = 0;
    }
    sec.items.push_back(vertical ? Rect(sec.along, sec.line, sz.width, sz.height)
                                 : Rect(sec.line, sec.along, sz.width, sz.height));
    sec.along += len + itemGap;
    sec.lineDepth = std::max(sec.lineDepth, depth);
    // Unlike `lineDepth` this is not reset per line: tile() needs the deepest item of the whole
    // section.
    sec.maxDepth = std::max(sec.maxDepth, depth);
  }
  sec.end = sec.line + sec.lineDepth + (vertical ? in.bottom : in.right);
}

// Appending in place works only for the last section with an unchanged section count; it keeps the
// frames already computed and continues the last line.
void CollectionView::insertItemsAtEnd(int section) {
  const int count = numberOfSections ? numberOfSections(*this) : 1;
  if (section < 0 || section != sectionCount() - 1 || count != sectionCount()) {
    // Not the last laid-out section: everything from it moves.
    computeLayout(static_cast<std::size_t>(std::clamp(section, 0, sectionCount())));
    tile();
    return;
  }
  Section& sec = sections_.back();
  const int n = numberOfItems ? numberOfItems(*this, section) : 0;
  // flowItems() can only add, so a section that has shrunk is laid out from its start.
  if (n < static_cast<int>(sec.items.size())) {
    computeLayout(static_cast<std::size_t>(section));
  } else {
    flowItems(sec, section, n);
    const bool vertical = direction_ == ScrollDirection::Vertical;
    setContentSize(vertical ? Size{bounds().width(), sec.end} : Size{sec.end, bounds().height()});
  }
  tile();
}

// Cells for the items that meet the visible region (one screen ahead and
// behind, so a short scroll finds them ready); the others go back to the pool.
void CollectionView::tile() {
  // For a height of 600 scrolled to 1000, the region runs from 400 to 2200.
  Rect b = bounds();
  const bool vertical = direction_ == ScrollDirection::Vertical;
  Rect region = vertical ? Rect(b.x(), b.y() - b.height(), b.width(), 3 * b.height())
                         : Rect(b.x() - b.width(), b.y(), 3 * b.width(), b.height());
  if (b.width() <= 0 || b.height() <= 0) region = Rect();
  auto keep = [&](const IndexPath& ip) { return overlaps(frameForItem(ip), region); };
  std::vector<std::shared_ptr<CollectionViewCell>> shown;
  // Views that left are recycled before new ones are requested, so the same pass can reuse them.
  // The index is checked first because the layout may have shrunk since the cell was placed.
  for (auto& c : cells_) {
    if (c->index_.section < sectionCount() && c->index_.row < itemCount(c->index_.section) && keep(c->index_))
      shown.push_back(c);
    else
      recycle(c);
  }
  cells_ = std::move(shown);
  for (auto it = headers_.begin(); it != headers_.end();) {
    if (it->first < sectionCount() && overlaps(frameForHeader(it->first), region)) {
      ++it;
    } else {
      it->second->removeFromSuperview();
      reusableHeaders_.push_back(it->second);
      it = headers_.erase(it);
    }
  }
  for (int s = 0; s < sectionCount(); ++s) {
    const Section& sec = sections_[static_cast<std::size_t>(s)];
    if (viewForHeader && sec.header.width() > 0 && sec.header.height() > 0 && overlaps(sec.header, region) &&
        !headerForSection(s)) {
      if (auto h = viewForHeader(*this, s)) {
        h->setFrame(sec.header);
        // Index 0 puts the header beneath the other subviews. If the callback gives none, nothing
        // is recorded and the next pass asks again.
        insertSubviewAt(h, 0);
        headers_.emplace_back(s, h);
      }
    }
    // Lines run in order along the scrolling axis: the items that can meet the
    // region start at the first whose line is less than the deepest item above
    // the region's start, and end at the first line past its end.
    const double lo = (vertical ? region.y() : region.x()) - sec.maxDepth;
    const double hi = vertical ? region.maxY() : region.maxX();
    auto lineOf = [vertical](const Rect& r) { return vertical ? r.y() : r.x(); };
    auto first = std::lower_bound(sec.items.begin(), sec.items.end(), lo,
                                  [&](const Rect& r, double v) { return lineOf(r) < v; });
    for (std::size_t i = static_cast<std::size_t>(first - sec.items.begin()); i < sec.items.size(); ++i) {
      const Rect& r = sec.items[i];
      if (lineOf(r) >= hi) break;
      // A shallow item may end before the region although its line qualified: at 320 with depth 50
      // it ends at 370.
      if (!overlaps(r, region)) continue;
      IndexPath ip{s, static_cast<int>(i)};
      // Items that kept their cell must not get a second one.
      if (cellForItemAt(ip)) continue;
      std::shared_ptr<CollectionViewCell> cell = cellForItem ? cellForItem(*this, ip) : nullptr;
      if (!cell) cell = View::make<CollectionViewCell>();
      cell->index_ = ip;
      // The index and the handler are read when the selection happens, so a handler set later is
      // still called.
      cell->onSelect_ = [this](ListCell& c) {
        if (didSelectItem) didSelectItem(*this, c.indexPath());
      };
      cell->setFrame(r);
      cells_.push_back(cell);
      addSubview(cell);
    }
  }
}

void CollectionView::layoutSubviews() {
  const double extent = direction_ == ScrollDirection::Vertical ? bounds().width() : bounds().height();
  // Scrolling changes just the origin of the bounds and skips this, going straight to tiling.
  if (extent != laidOutExtent_) {
    // A new width moves every item: lay out again and place the cells shown.
    computeLayout(0);
    // An item that no longer exists gets an empty frame here, and tile() then recycles its cell.
    for (auto& c : cells_) c->setFrame(frameForItem(c->index_));
    for (auto& [s, h] : headers_) h->setFrame(frameForHeader(s));
  }
  tile();
}

// Null also for an existing item that has no cell at present. The pointer does not own the cell,
// which a later tile() may recycle.
CollectionViewCell* CollectionView::cellForItemAt(IndexPath ip) const {
  for (auto& c : cells_)
    if (c->index_ == ip) return c.get();
  return nullptr;
}

// Includes cells up to one screen outside the bounds, as tile() keeps them ready.
std::vector<CollectionViewCell*> CollectionView::visibleCells() const {
  std::vector<CollectionViewCell*> out;
  for (auto& c : cells_) out.push_back(c.get());
  return out;
}

CollectionReusableView* CollectionView::headerForSection(int section) const {
  for (auto& [s, h] : headers_)
    if (s == section) return h.get();
  return nullptr;
}

// Brings the item's leading edge to the start of the view as far as the content allows: an item at
// 1200 with a maximum offset of 1000 ends up at 1000. An unknown item has an empty frame at 0, so
// the view scrolls towards the start.
void CollectionView::scrollToItem(IndexPath ip, bool animated) {
  Rect r = frameForItem(ip);
  Point lo = minimumOffset(), hi = maximumOffset();
  Point target =
      direction_ == ScrollDirection::Vertical ? Point{contentOffset().x, r.y()} : Point{r.x(), contentOffset().y};
  setContentOffset({std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)}, animated);
}

}  // namespace plat
