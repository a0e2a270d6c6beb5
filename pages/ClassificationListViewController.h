// The native category page: the categories from `nativeLinkageApiUrl` in a
// narrow table on the left and the goods of the chosen one in a grid to its
// right. It uses the shared frame for its bar and the bar's buttons, places
// the two panes itself, and observes no notification.
#pragma once

#include <memory>

#include "pages/BHCategoryLeftTabelView.h"
#include "pages/BHCategoryRightCollectionView.h"
#include "pages/NativePage.h"

class ClassificationListViewController : public NativePage {
 public:
  // The left pane's width; one point of the page's own view lies between the panes.
  static constexpr double kLeftWidth = 100;

  ClassificationListViewController();

  BHCategoryLeftTabelView* leftView() const { return leftView_.get(); }
  BHCategoryRightCollectionView* rightView() const { return rightView_.get(); }

  // Places and starts both panes.
  void setupSubviews();
  // Fetches the categories again (which opens the first one again).
  void reload() override;

 protected:
  void addContent() override { setupSubviews(); }

 private:
  std::shared_ptr<BHCategoryLeftTabelView> leftView_;
  std::shared_ptr<BHCategoryRightCollectionView> rightView_;
};
