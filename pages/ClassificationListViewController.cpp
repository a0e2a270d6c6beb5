/*
 * Lays out the two panes of the category page and connects them. The left pane fetches the
 * categories and reports a selection through its callback, which hands the row's "link" to the
 * right pane. The callbacks use both panes, so the fetch starts only after both exist.
 */
#include "pages/ClassificationListViewController.h"

#include "base/GetPlist.h"
#include "pages/BlockModels.h"
#include "pages/NativeLayout.h"

using plat::Rect;

ClassificationListViewController::ClassificationListViewController()
    : NativePage("ClassificationListViewController", NativePageKeys::linkage()) {}

void ClassificationListViewController::setupSubviews() {
  const double t = GetPlist::isOn(keys().navShown) ? NativeLayout::barHeight() : 0;
  // The panes share the height below the bar: a view of 812 with a bar of 88 leaves 724, and 690
  // as a tab on a notch screen.
  double h = view()->bounds().height() - t;
  if (isTabItemVC() && NativeLayout::isNotchScreen()) h -= 34;
  const double W = NativeLayout::screenWidth();

  leftView_ = plat::View::make<BHCategoryLeftTabelView>(Rect(0, t, kLeftWidth, h));
  // The left pane stores the callbacks and the page owns that pane, so a strong pointer would form
  // a cycle and keep the page alive.
  std::weak_ptr<ClassificationListViewController> weak =
      std::static_pointer_cast<ClassificationListViewController>(shared_from_this());
  leftView_->CellSelectedBlock = [weak](plat::IndexPath ip) {
    auto self = weak.lock();
    if (!self) return;
    const auto& rows = self->leftView_->dataArray();
    // The cast turns a negative row into a huge one, so this single test covers both ends.
    if (static_cast<std::size_t>(ip.row) >= rows.size()) return;
    self->rightView_->showCategory(blocks::text(rows[static_cast<std::size_t>(ip.row)]["link"]));
  };
  // No category: nothing to show, and the start image may go.
  leftView_->EmptyListBlock = [weak] {
    if (auto self = weak.lock()) self->rightView_->clearCategory();
    if (NativePageFrames* f = frames()) f->launchImageReady();
  };
  view()->addSubview(leftView_);

  rightView_ = plat::View::make<BHCategoryRightCollectionView>(Rect(kLeftWidth + 1, t, W - kLeftWidth - 1, h));
  view()->addSubview(rightView_);
  rightView_->setFootRefresh();
  // The goods wait for a category: the first one opens when the list arrives.
  leftView_->getDataListApiUrl1();
}

void ClassificationListViewController::reload() { leftView_->getDataListApiUrl1(); }
