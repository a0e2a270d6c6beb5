// The two pop-up lists that hang from the navigation bar, with the dimming view
// behind an open one.
#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "frames/ViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"

// The configuration keys of one list. The pointers refer to string literals, so a copy can be kept
// in the list's callbacks without any ownership.
struct ViewController::ListSide {
  const char* listKey;
  const char* rowsKey;
  const char* lineColorKey;
  const char* textColorKey;
  const char* backgroundKey;
};

ViewController::ListSide ViewController::side(bool left) {
  // The keys are not spelled alike on both sides: "leftLineColor" starts with a small letter. They
  // have to match the configuration exactly, so neither set can be derived from the other.
  if (left) return {"LeftNavBarFunList", "LeftNavBarFunArray", "leftLineColor", "LeftTextColor", "LeftListBGColor"};
  return {"RightNavBarFunList", "RightNavBarFunArray", "RightLineColor", "RightTextColor", "RightListBGColor"};
}

double ViewController::listInset(bool left) const {
  // 44 points clear of the sensor housing on the side it lies.
  const plat::Orientation o = plat::Screen::main().orientation();
  return (left ? o == plat::Orientation::LandscapeRight : o == plat::Orientation::LandscapeLeft) ? 44 : 0;
}

void ViewController::placeList(bool left, bool open) {
  plat::TableView* list = left ? leftNavBarTable_.get() : rightNavBarTable_.get();
  // Without a list or a loaded view there is nothing to place, so this may be called at any time.
  if (!list || !isViewLoaded()) return;
  const plat::Rect b = view()->bounds();
  const double inset = listInset(left);
  // Both sides keep their inset: in a view 800 wide with an inset of 44, the right list ends at
  // 756.
  const double x = left ? inset : b.width() - inset - kListWidth;
  const double barBottom = navHight_;
  if (open) {
    // A view too short for the bar and the bottom gap gives a height of 0 instead of a negative
    // one.
    list->setFrame(plat::Rect(x, barBottom, kListWidth, std::max(0.0, b.height() - kListBottomGap - barBottom)));
  } else {
    // The left list rests 1 point above the screen and drops from there.
    list->setFrame(plat::Rect(x, left ? -1 : barBottom, kListWidth, 0));
  }
}

std::shared_ptr<plat::TableView> ViewController::makeList(bool left) {
  const ListSide s = side(left);
  const plat::Value& config = GetPlist::getObjectFormKey(s.listKey);
  // A missing or malformed list becomes an empty array, so the table has no rows and the callbacks
  // need no check of their own.
  plat::Value rows = config[s.rowsKey].isArray() ? config[s.rowsKey] : plat::Value::array();
  (left ? leftNavBarFunArray : rightNavBarFunArray) = rows;

  auto list = plat::View::make<plat::TableView>(plat::Rect());
  list->setBounces(false);
  list->setSeparatorColor(
      ColorExtras::colorWithHexString_alpha(config[s.lineColorKey], 1).value_or(plat::Color::clear()));
  list->setBackgroundColor(plat::Color::clear());
  list->setSeparatorInset({});
  list->setTableFooterView(plat::View::make(plat::Rect()));
  list->setClipsToBounds(true);
  // The controller owns the table and the table owns these callbacks. Strong references back to
  // the controller would keep both alive for good.
  std::weak_ptr<ViewController> weak = weakSelf();
  list->numberOfRows = [weak, left](plat::TableView&, int) {
    auto vc = weak.lock();
    if (!vc) return 0;
    return static_cast<int>((left ? vc->leftNavBarFunArray : vc->rightNavBarFunArray).size());
  };
  list->heightForRow = [](plat::TableView&, plat::IndexPath) { return kListRowHeight; };
  // The key set is captured by value, since the local one is gone by the time cells are asked for.
  list->cellForRow = [weak, left, s](plat::TableView& table, plat::IndexPath ip) {
    std::shared_ptr<plat::TableViewCell> cell = table.dequeueReusableCell("cell");
    auto vc = weak.lock();
    // Colours are set once, when a cell is made. The text is set on every call, because a reused
    // cell still carries its former row.
    if (!cell) {
      cell = plat::View::make<plat::TableViewCell>("cell");
      const plat::Value& listConfig = GetPlist::getObjectFormKey(s.listKey);
      if (auto c = ColorExtras::colorWithHexString_alpha(listConfig[s.textColorKey], 1))
        cell->textLabel()->setTextColor(*c);
      if (auto c = ColorExtras::colorWithHexString_alpha(listConfig[s.backgroundKey], 1)) cell->setBackgroundColor(*c);
    }
    if (vc) {
      const plat::Value& row =
          (left ? vc->leftNavBarFunArray : vc->rightNavBarFunArray).at(static_cast<std::size_t>(ip.row));
      cell->textLabel()->setText(ConfigValue::enumText(row["FunctionName"]));
    }
    return cell;
  };
  list->didSelectRow = [weak, left](plat::TableView&, plat::IndexPath ip) {
    if (auto vc = weak.lock()) vc->selectRow(left, ip.row);
  };
  // It slides out from under the bar.
  view()->insertSubviewBelow(list, navView());
  return list;
}

void ViewController::toggleList(bool left, plat::Button& button) {
  // The button's selected state is the record of whether its list is open. It is flipped first,
  // and everything below follows the new value.
  button.setSelected(!button.isSelected());
  std::shared_ptr<plat::TableView>& list = left ? leftNavBarTable_ : rightNavBarTable_;
  if (!list) {
    list = makeList(left);
    // A new list is put in its closed place first, so that the first opening has a frame to slide
    // from.
    placeList(left, false);
  }
  const bool opening = button.isSelected();
  std::weak_ptr<ViewController> weak = weakSelf();
  if (opening) {
    // One dimming view serves both lists and is made at the first opening. A tap on it closes
    // whatever is open.
    if (!navBarFunCBGView_) {
      navBarFunCBGView_ = plat::View::make(plat::Rect());
      navBarFunCBGView_->addGestureRecognizer(
          plat::GestureRecognizer::make<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer&) {
            if (auto vc = weak.lock()) vc->hiddenNavFunctionList();
          }));
    }
    // The tag counts the open lists.
    navBarFunCBGView_->setTag(navBarFunCBGView_->tag() + 1);
    // The view may still lie beneath the other list, so it is taken out and put directly below the
    // one now opening.
    navBarFunCBGView_->removeFromSuperview();
    view()->insertSubviewBelow(navBarFunCBGView_, list.get());
    navBarFunCBGView_->setBackgroundColor(plat::Color::black());
    navBarFunCBGView_->setAlpha(0);
    navBarFunCBGView_->setFrame(view()->bounds());
    navBarFunCBGView_->setAutoresizingMask(plat::AutoresizeFill);
    plat::animate(kListAnimation, [weak, left] {
      auto vc = weak.lock();
      if (!vc) return;
      vc->placeList(left, true);
      vc->navBarFunCBGView_->setAlpha(0.3);
    });
  } else {
    plat::animate(
        kListAnimation,
        [weak, left] {
          auto vc = weak.lock();
          if (!vc) return;
          vc->placeList(left, false);
          if (vc->navBarFunCBGView_) vc->navBarFunCBGView_->setAlpha(0);
        },
        [weak](bool) {
          auto vc = weak.lock();
          if (!vc || !vc->navBarFunCBGView_) return;
          // The count drops only when the closing has finished. If the list is reopened during
          // that time, the tag goes from 1 to 2 and then back to 1, so the view is not removed
          // beneath the open list.
          vc->navBarFunCBGView_->setTag(vc->navBarFunCBGView_->tag() - 1);
          // With both lists open the tag is 2; closing one leaves 1 and keeps the view in place
          // until the second is closed.
          if (vc->navBarFunCBGView_->tag() <= 0) {
            vc->navBarFunCBGView_->setTag(0);
            vc->navBarFunCBGView_->removeFromSuperview();
          }
        });
  }
  list->reloadData();
}

void ViewController::showLeftNavBarTable(plat::Button& button) { toggleList(true, button); }
void ViewController::showRightNavBarTable(plat::Button& button) { toggleList(false, button); }

void ViewController::hiddenNavFunctionList() {
  // The toggles would open a closed list, so each is called only for a selected button. That makes
  // this harmless to call when nothing is open, as webViewDidStartLoad does at every page start.
  if (leftButton_ && leftButton_->isSelected()) showLeftNavBarTable(*leftButton_);
  if (rightBtn_ && rightBtn_->isSelected()) showRightNavBarTable(*rightBtn_);
}

void ViewController::selectRow(bool left, int row) {
  // The entry is copied, so it stays valid even if the action changes the array it came from.
  const plat::Value entry = (left ? leftNavBarFunArray : rightNavBarFunArray).at(static_cast<std::size_t>(row));
  auto run = [&] {
    // Number 11 runs the entry's own script. Every other number is passed on as text to
    // navBarFuntion.
    if (ConfigValue::integer(entry["FunctionNum"]) == 11) {
      // The configured script runs in the page; its result is not used.
      myWebView_->myWebView()->evaluateJavaScript(ConfigValue::enumText(entry["JSString"]));
    } else {
      navBarFuntion(ConfigValue::enumText(entry["FunctionNum"]));
    }
  };
  if (left) {
    hiddenNavFunctionList();
    run();
  } else {
    // The right list runs its action before closing. If the action has already closed the lists,
    // for example through a page start, the next call finds no selected button and does nothing.
    run();
    hiddenNavFunctionList();
  }
}
