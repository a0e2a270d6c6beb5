// The category page's goods pane: a grid of the chosen category's goods, page
// by page from the category's link with the page number under the configured
// parameter name, loading more at the end of scrolling. The last goods reply
// is cached as "categoryRightCollection.plist" in Documents together with the
// category link it belongs to; a failed request shows it only in an empty grid
// of that category. Nothing is requested before a category is chosen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"

class BHCategoryRightCollectionCell : public plat::CollectionViewCell {
 public:
  explicit BHCategoryRightCollectionCell(std::string reuseIdentifier = "BHCategoryRightCollectionCell");
  // Shows one goods object (laid out to the cell's width).
  void setItem(const plat::Value& goods);
  plat::ImageView* goodImageView() const { return goodImageView_.get(); }
  plat::Label* goodNameLabel() const { return goodNameLabel_.get(); }

 private:
  void createUI();
  std::shared_ptr<plat::ImageView> goodImageView_;
  std::shared_ptr<plat::Label> goodNameLabel_;
};

class BHCategoryRightCollectionView : public plat::CollectionView {
 public:
  static constexpr const char* kCacheFile = "categoryRightCollection.plist";
  // The key under which the cache keeps the category link of its reply.
  static constexpr const char* kCacheLinkKey = "categoryLink";

  explicit BHCategoryRightCollectionView(plat::Rect frame);
  // Its overlay lies on a window, outside the pane: it goes with the pane.
  ~BHCategoryRightCollectionView() override;

  const std::vector<plat::Value>& dataArray() const { return dataArray_; }
  const std::string& url() const { return url_; }
  int page() const { return page_; }
  int eachLineNum() const { return eachLineNum_; }
  int all() const { return all_; }
  int current() const { return current_; }

  // Starts a category over: page 1, the grid emptied at once, its first page asked for.
  void showCategory(const std::string& link);
  // No category: the grid empty and nothing asked for.
  void clearCategory();

  void setFootRefresh();
  // Requests page `page` of the category.
  void getDataListApiUrl2();
  // Appends a reply's goods (none: no more data).
  void updateDataWithDic(const plat::Value& dic);
  // The footer's action: the next page, unless the last one was reached.
  void loadMoreData();
  // The pane's loading overlay, on the topmost window.
  void showHUDImage();
  void hiddenHUDImage();
  plat::ProgressHUD* hudImage() const { return hudImage_.get(); }
  // The request address of the current page.
  std::string requestUrl() const;

  const char* kind() const override { return "BHCategoryRightCollectionView"; }

 private:
  void footerEndRefreshing();
  void footerNoMoreData();
  std::vector<plat::Value> dataArray_;
  std::string url_;
  int page_ = 1, eachLineNum_ = 4, all_ = 0, current_ = 0;
  std::shared_ptr<plat::ProgressHUD> hudImage_;
  unsigned requestNumber_ = 0;
};
