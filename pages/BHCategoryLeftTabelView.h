// The category page's left pane: the categories from `nativeLinkageApiUrl`,
// one row each, the chosen one marked by a red line at its left. The last
// reply is cached as "categoryLeftTabel.plist" in Documents and shown when the
// request fails. Each new list selects and opens its first category.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

class BHCategoryLeftTableViewCell : public plat::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "BHCategoryLeftTableViewCell";
  // A reusable cell of the table, or a new one.
  static std::shared_ptr<BHCategoryLeftTableViewCell> cellWithTableView(plat::TableView& tableView);
  BHCategoryLeftTableViewCell();
  plat::Label* titleLabel() const { return titleLabel_.get(); }
  plat::View* leftLine() const { return leftLine_.get(); }

 private:
  void creatSubViews();
  std::shared_ptr<plat::Label> titleLabel_;
  plat::ViewPtr leftLine_;
};

class BHCategoryLeftTabelView : public plat::TableView {
 public:
  static constexpr const char* kCacheFile = "categoryLeftTabel.plist";
  static const plat::Color kBackground;
  static const plat::Color kSelectedBackground;

  explicit BHCategoryLeftTabelView(plat::Rect frame);

  const std::vector<plat::Value>& dataArray() const { return dataArray_; }
  std::int64_t selectedRow() const { return selectedRow_; }
  // Marks the row and reloads the table.
  void setSelectedRow(std::int64_t row);
  // Runs when a category is chosen (a tap, or the first row of a new list).
  std::function<void(plat::IndexPath)> CellSelectedBlock;
  // Runs when a new list has no category to open.
  std::function<void()> EmptyListBlock;

  // Requests the categories (the cached list when the request fails).
  void getDataListApiUrl1();
  // The rows become the reply's "list"; the first one is selected and opened.
  void updateDataWithDic(const plat::Value& dic);

  const char* kind() const override { return "BHCategoryLeftTabelView"; }

 private:
  std::shared_ptr<plat::TableViewCell> cellOfRow(plat::IndexPath ip);
  void didSelect(plat::IndexPath ip);
  std::vector<plat::Value> dataArray_;
  std::int64_t selectedRow_ = 0;
  unsigned requestNumber_ = 0;
};
