/*
 * Fetches a list of categories, shows it as a table and reports which one is chosen. A request
 * ends in updateDataWithDic, with the fresh reply or with the cached one after a failure; that
 * refills the rows, selects row 0 and calls one of the two blocks. A tap reports through the same
 * selection block. Set the blocks before requesting, or the first choice goes unheard, and hold
 * the table in a shared pointer, as the request takes a weak one from it.
 */
#include "pages/BHCategoryLeftTabelView.h"

#include "base/DataRequest.h"
#include "base/DictionaryExtras.h"
#include "base/GetPlist.h"
#include "pages/BlockModels.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"

using plat::Rect;

const plat::Color BHCategoryLeftTabelView::kBackground{245 / 255.0, 246 / 255.0, 247 / 255.0, 1};
const plat::Color BHCategoryLeftTabelView::kSelectedBackground{254 / 255.0, 1, 1, 1};

// Cell.

std::shared_ptr<BHCategoryLeftTableViewCell> BHCategoryLeftTableViewCell::cellWithTableView(
    plat::TableView& tableView) {
  // The cast gives null both when no cell is waiting and when the waiting one is of another type;
  // a new cell is made in either case.
  if (auto cell = std::dynamic_pointer_cast<BHCategoryLeftTableViewCell>(tableView.dequeueReusableCell(kIdentifier)))
    return cell;
  return plat::View::make<BHCategoryLeftTableViewCell>();
}

BHCategoryLeftTableViewCell::BHCategoryLeftTableViewCell() : plat::TableViewCell(kIdentifier) { creatSubViews(); }

void BHCategoryLeftTableViewCell::creatSubViews() {
  // The label starts at x 3, just right of the 3-point line that marks the chosen row.
  titleLabel_ = plat::View::make<plat::Label>(Rect(3, 0, 100, 45));
  titleLabel_->setTextAlignment(plat::TextAlignment::Center);
  titleLabel_->setFont(15, true);
  contentView()->addSubview(titleLabel_);
  leftLine_ = plat::View::make(Rect(0, 10, 3, 25));
  leftLine_->setBackgroundColor({1, 0, 0, 1});
  leftLine_->setHidden(true);
  // The line takes no touches itself, so it does not get in the way of a tap on the row.
  leftLine_->setUserInteractionEnabled(false);
  addSubview(leftLine_);  // above the content
}

// Table.

BHCategoryLeftTabelView::BHCategoryLeftTabelView(Rect frame) : plat::TableView(frame) {
  setRowHeight(50);
  setBackgroundColor(kBackground);
  setShowsSeparators(false);
  // No empty rows drawn below the last category.
  setTableFooterView(plat::View::make(Rect(0, 0, 0, 0)));
  // The table owns these; they never outlive it.
  numberOfRows = [this](plat::TableView&, int) { return static_cast<int>(dataArray_.size()); };
  cellForRow = [this](plat::TableView&, plat::IndexPath ip) { return cellOfRow(ip); };
  didSelectRow = [this](plat::TableView&, plat::IndexPath ip) { didSelect(ip); };
}

void BHCategoryLeftTabelView::setSelectedRow(std::int64_t row) {
  selectedRow_ = row;
  reloadData();
}

std::shared_ptr<plat::TableViewCell> BHCategoryLeftTabelView::cellOfRow(plat::IndexPath ip) {
  auto cell = BHCategoryLeftTableViewCell::cellWithTableView(*this);
  // The index fits because numberOfRows reports the size of this same array, and updateDataWithDic
  // lets only dictionaries into it.
  const plat::Value& category = dataArray_[static_cast<std::size_t>(ip.row)];
  cell->titleLabel()->setText(blocks::text(category["name"]));
  const bool selected = ip.row == selectedRow_;
  // A reused cell still carries the look of its former row, so the line and the background are set
  // for unselected rows too.
  cell->leftLine()->setHidden(!selected);
  cell->setBackgroundColor(selected ? kSelectedBackground : kBackground);
  return cell;
}

void BHCategoryLeftTabelView::didSelect(plat::IndexPath ip) {
  setSelectedRow(ip.row);
  reloadData();
  if (CellSelectedBlock) CellSelectedBlock(ip);
}

void BHCategoryLeftTabelView::getDataListApiUrl1() {
  // If request 2 starts while request 1 is under way, requestNumber_ is 2 and the reply numbered 1
  // is ignored.
  const unsigned number = ++requestNumber_;
  std::weak_ptr<BHCategoryLeftTabelView> weak = std::static_pointer_cast<BHCategoryLeftTabelView>(shared_from_this());
  // A newer request drops the reply of the one before.
  auto current = [weak, number] {
    auto self = weak.lock();
    // A table that is gone counts as current, so its reply is still written to the cache.
    return !self || self->requestNumber_ == number;
  };
  DataRequest().getForUrl(
      GetPlist::enumText("nativeLinkageApiUrl"),
      [weak, current](const RequestOperation* op, const plat::Value& reply) {
        if (!current()) return;
        plat::logf("BHCategoryLeftTabelView: category reply of %zu bytes", op ? op->response.body.size() : 0);
        if (auto self = weak.lock()) self->updateDataWithDic(reply);
        // Nulls are removed first because a property list cannot hold them.
        DictionaryExtras::writeDic(DictionaryExtras::withoutNulls(reply), kCacheFile);
      },
      [weak, current](const RequestOperation*, const plat::HttpError& error) {
        plat::logf("BHCategoryLeftTabelView: the category request failed (%s); showing the cached list",
                   error.message.c_str());
        plat::dispatchMain([weak, current] {
          // Checked only inside the dispatched block, since a newer request may have started
          // before the block runs.
          if (!current()) return;
          if (auto self = weak.lock())
            self->updateDataWithDic(DictionaryExtras::readDicFromFile(kCacheFile).value_or(plat::Value()));
        });
      });
}

void BHCategoryLeftTabelView::updateDataWithDic(const plat::Value& dic) {
  // The old rows go before the reply is looked at, so a reply without a usable list leaves an
  // empty table and runs EmptyListBlock.
  dataArray_.clear();
  const plat::Value& list = dic.isDictionary() ? dic["list"] : plat::Value();
  if (list.isArray())
    for (const plat::Value& e : list.asArray())
      if (e.isDictionary()) dataArray_.push_back(e);
  // The selection is moved before the block runs, so the block already sees row 0 as selected.
  setSelectedRow(0);
  if (!dataArray_.empty()) {
    if (CellSelectedBlock) CellSelectedBlock({0, 0});
  } else if (EmptyListBlock) {
    EmptyListBlock();
  }
}
