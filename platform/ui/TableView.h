// A vertical list of rows from a data source. reloadData asks for every row's
// cell and height and stacks them (one section after another, with the header
// view on top and the footer view below); a tap on a row reports its index.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/ui/ListCell.h"
#include "platform/ui/ScrollView.h"

namespace plat {

class TableView : public ScrollView {
 public:
  using ScrollView::ScrollView;

  // Data source and delegate.
  std::function<int(TableView&)> numberOfSections;  // none: 1
  std::function<int(TableView&, int section)> numberOfRows;
  std::function<std::shared_ptr<TableViewCell>(TableView&, IndexPath)> cellForRow;
  std::function<double(TableView&, IndexPath)> heightForRow;  // none: rowHeight()
  std::function<void(TableView&, IndexPath)> didSelectRow;

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h) { rowHeight_ = h; }
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(Color c) { separatorColor_ = c; }
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets i) { separatorInset_ = i; }
  bool showsSeparators() const { return separators_; }
  void setShowsSeparators(bool s) { separators_ = s; }
  View* tableHeaderView() const { return header_.get(); }
  void setTableHeaderView(ViewPtr v);
  View* tableFooterView() const { return footer_.get(); }
  void setTableFooterView(ViewPtr v);

  void reloadData();
  // A cell given back by the last reload with this identifier, for reuse.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
  TableViewCell* cellForRowAt(IndexPath ip) const;
  std::vector<TableViewCell*> visibleCells() const;
  Rect rectForRow(IndexPath ip) const;

  void layoutSubviews() override;
  const char* kind() const override { return "TableView"; }

 private:
  void place();
  double rowHeight_ = 44;
  Color separatorColor_{0.8, 0.8, 0.8, 1};
  EdgeInsets separatorInset_{0, 15, 0, 0};
  bool separators_ = true;
  ViewPtr header_, footer_;
  struct Row {
    IndexPath index;
    std::shared_ptr<TableViewCell> cell;
    double height;
    ViewPtr separator;
  };
  std::vector<Row> rows_;
  std::multimap<std::string, std::shared_ptr<TableViewCell>> reusable_;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace plat
