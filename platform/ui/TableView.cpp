/*
 * Builds a cell for every row in reloadData and stacks header, rows and footer in place. rows_
 * holds the cells, separators and heights that layout and the lookups read, so a new height or
 * data change shows only after another reload. Old cells are offered through dequeueReusableCell
 * only while that reload asks for new ones.
 */
#include "platform/ui/TableView.h"

namespace plat {

void TableView::setTableHeaderView(ViewPtr v) {
  // This header_ is the table's own member, apart from the refresh header that ScrollView keeps
  // under the same name.
  if (header_) header_->removeFromSuperview();
  header_ = std::move(v);
  if (header_) addSubview(header_);
  place();
}

void TableView::setTableFooterView(ViewPtr v) {
  if (footer_) footer_->removeFromSuperview();
  footer_ = std::move(v);
  if (footer_) addSubview(footer_);
  place();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
  auto it = reusable_.find(identifier);
  if (it == reusable_.end()) return nullptr;
  auto cell = it->second;
  // Taken out of the pool so one cell cannot serve two rows.
  reusable_.erase(it);
  return cell;
}

void TableView::reloadData() {
  for (auto& r : rows_) {
    r.cell->removeFromSuperview();
    if (r.separator) r.separator->removeFromSuperview();
    // The handler captures this table, and the cell may outlive its row.
    r.cell->onSelect_ = nullptr;
    if (!r.cell->reuseIdentifier().empty()) reusable_.emplace(r.cell->reuseIdentifier(), r.cell);
  }
  rows_.clear();
  int sections = numberOfSections ? numberOfSections(*this) : 1;
  for (int s = 0; s < sections && cellForRow; ++s) {
    int n = numberOfRows ? numberOfRows(*this, s) : 0;
    for (int i = 0; i < n; ++i) {
      IndexPath ip{s, i};
      auto cell = cellForRow(*this, ip);
      // A blank cell stands in for null, so the row still takes up its height.
      if (!cell) cell = View::make<TableViewCell>();
      cell->index_ = ip;
      cell->onSelect_ = [this](ListCell& c) {
        if (didSelectRow) didSelectRow(*this, c.indexPath());
      };
      rows_.push_back({ip, cell, heightForRow ? heightForRow(*this, ip) : rowHeight_, nullptr});
    }
  }
  // Cells nobody asked for are let go here.
  reusable_.clear();
  for (auto& r : rows_) {
    addSubview(r.cell);
    if (separators_) {
      r.separator = View::make();
      // The line overlaps its row and must not take the row's taps.
      r.separator->setUserInteractionEnabled(false);
      addSubview(r.separator);
    }
  }
  place();
}

void TableView::place() {
  double w = bounds().width(), y = 0;
  if (header_) {
    header_->setFrame(Rect(0, 0, w, header_->frame().height()));
    y = header_->frame().height();
  }
  for (auto& r : rows_) {
    r.cell->setFrame(Rect(0, y, w, r.height));
    if (r.separator) {
      r.separator->setBackgroundColor(separatorColor_);
      double left = separatorInset_.left, right = separatorInset_.right;
      // Drawn inside the row's last half point: a row at 88 with height 44 gets its line at 131.5.
      // Insets wider than the table give zero width, not a negative one.
      r.separator->setFrame(Rect(left, y + r.height - 0.5, std::max(0.0, w - left - right), 0.5));
    }
    y += r.height;
  }
  if (footer_) {
    footer_->setFrame(Rect(0, y, w, footer_->frame().height()));
    y += footer_->frame().height();
  }
  // Also moves ScrollView's load-more footer below the new content.
  setContentSize({w, y});
}

void TableView::layoutSubviews() { place(); }

TableViewCell* TableView::cellForRowAt(IndexPath ip) const {
  for (auto& r : rows_)
    if (r.index == ip) return r.cell.get();
  return nullptr;
}

std::vector<TableViewCell*> TableView::visibleCells() const {
  std::vector<TableViewCell*> out;
  Rect b = bounds();
  for (auto& r : rows_) {
    Rect f = r.cell->frame();
    // Strict comparisons leave out a row that only touches an edge of the visible area.
    if (f.maxY() > b.y() && f.y() < b.maxY()) out.push_back(r.cell.get());
  }
  return out;
}

Rect TableView::rectForRow(IndexPath ip) const {
  auto* c = cellForRowAt(ip);
  return c ? c->frame() : Rect();
}

}  // namespace plat
