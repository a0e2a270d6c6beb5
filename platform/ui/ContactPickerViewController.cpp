/*
 * Builds the picker's screen in code when the view loads: a title bar with a cancel button over a
 * table that reads its rows from rows_. A tap on a row or on the button ends in select() or
 * cancel(), which dismiss the controller and pass the matching callback on as the dismissal's
 * completion.
 */
#include "platform/ui/ContactPickerViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace plat {

void ContactPickerViewController::viewDidLoad() {
  View& root = *view();
  root.setBackgroundColor(Color::white());
  const Rect bounds = root.bounds();

  auto bar = View::make<View>(Rect(0, 0, bounds.width(), kBarHeight));
  bar->setBackgroundColor(Color::rgb(0xF7F7F7));
  auto title = View::make<Label>(Rect(0, 20, bounds.width(), kBarHeight - 20));
  title->setText("通讯录");
  title->setFont(17, true);
  title->setTextAlignment(TextAlignment::Center);
  bar->addSubview(title);
  auto cancelButton = View::make<Button>(Rect(8, 20, 60, kBarHeight - 20));
  cancelButton->setTitle("取消");
  cancelButton->setTitleColor(Color::rgb(0x007AFF));
  // The button and the table are held by this controller's own view tree, so their tap handlers
  // take a weak pointer; a strong one would form a cycle that keeps the controller alive.
  std::weak_ptr<ViewController> weak = weak_from_this();
  cancelButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
    if (auto self = weak.lock()) static_cast<ContactPickerViewController&>(*self).cancel();
  });
  bar->addSubview(cancelButton);

  table_ = View::make<TableView>(Rect(0, kBarHeight, bounds.width(), bounds.height() - kBarHeight));
  table_->setRowHeight(kRowHeight);
  table_->numberOfRows = [this](TableView&, int) { return static_cast<int>(rows_.size()); };
  table_->cellForRow = [this](TableView& t, IndexPath ip) {
    auto cell = t.dequeueReusableCell("contact");
    if (!cell) cell = std::make_shared<TableViewCell>("contact");
    const ContactPickerRow& row = rows_.at(static_cast<std::size_t>(ip.row));
    cell->textLabel()->setText(row.details.empty() ? row.name : row.name + "\n" + row.details);
    cell->textLabel()->setNumberOfLines(2);
    return cell;
  };
  table_->didSelectRow = [weak](TableView&, IndexPath ip) {
    if (auto self = weak.lock())
      static_cast<ContactPickerViewController&>(*self).select(static_cast<std::size_t>(ip.row));
  };
  root.addSubview(table_);
  root.addSubview(bar);
  table_->reloadData();
}

void ContactPickerViewController::select(std::size_t index) {
  // Copied to a local so that the completion holds the callback itself and needs nothing from this
  // controller when it runs.
  auto done = didSelectContact;
  dismissViewController(true, [done, index] {
    if (done) done(index);
  });
}

void ContactPickerViewController::cancel() {
  auto done = didCancel;
  dismissViewController(true, [done] {
    if (done) done();
  });
}

}  // namespace plat
