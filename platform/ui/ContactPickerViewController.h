// The contact picker: a full-screen list of the address book's contacts, one
// row each with the name and below it the phone numbers, e-mail addresses and
// birthday the caller gives, and a "取消" button at the top. Tapping a row
// dismisses the picker and reports the row's index; cancelling dismisses it
// and reports nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace plat {

struct ContactPickerRow {
  std::string name;
  std::string details;  // numbers and addresses, shown under the name
};

class ContactPickerViewController : public ViewController {
 public:
  static constexpr double kBarHeight = 64;
  static constexpr double kRowHeight = 60;

  explicit ContactPickerViewController(std::vector<ContactPickerRow> rows) : rows_(std::move(rows)) {
    setModalPresentationStyle(PresentationStyle::FullScreen);
  }
  std::function<void(std::size_t index)> didSelectContact;
  std::function<void()> didCancel;

  const std::vector<ContactPickerRow>& rows() const { return rows_; }
  TableView* tableView() const { return table_.get(); }
  // What tapping a row or the cancel button does.
  void select(std::size_t index);
  void cancel();

  void viewDidLoad() override;

 private:
  std::vector<ContactPickerRow> rows_;
  TableViewPtr table_;
};

}  // namespace plat
