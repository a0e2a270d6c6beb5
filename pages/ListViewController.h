// The native list page: rows of one block type that the site serves page by
// page as JSON at `nativeListApiUrl`, in one section of the collection view.
// A pull-down reloads from the first page; the load-more footer below the rows
// asks for the next page, whose rows are appended. The last page's "all_data"
// is cached as "listviewData.plist" in Documents and shown, when a first page
// fails, to the empty list. A refresh drops the replies of older requests.
#pragma once

#include <string>
#include <vector>

#include "pages/BannerGridCells.h"
#include "pages/BlockModels.h"
#include "pages/NativePage.h"
#include "pages/TitleImgCells.h"
#include "platform/ui/RefreshFooter.h"

class ListViewController : public NativePage,
                           public FourMapViewDelegate,
                           public ThreeMapViewDelegate,
                           public TitleImgViewDelegate,
                           public TitleImg2ViewDelegate,
                           public TitleImg3ViewDelegate {
 public:
  static constexpr const char* kCacheFile = "listviewData.plist";

  ListViewController();

  const std::vector<BlockEntry>& dataArray() const { return dataArray_; }
  static const std::vector<std::string>& cellArray();
  int page() const { return page_; }
  void setPage(int page) { page_ = page; }
  const std::string& listType() const { return listType_; }
  void setListType(std::string type) { listType_ = std::move(type); }
  plat::RefreshFooter* footer() const { return footer_.get(); }

  // Shows the loading overlay and requests the current page.
  void getData();
  // From the first page again: the rows shown stay until its reply replaces them.
  void reload() override;
  // The footer's action: the next page (nothing while a request runs; the
  // footer then ends with that request).
  void loadMoreData();
  // Applies one "all_data" object: list type, rows, footer state, overlay,
  // and the new rows inserted after those shown.
  void updateDataWithDic(const plat::Value& allData);
  // Runs the builder of the current list type on each row object.
  void dealDataWithArray(const plat::Value& rows);
  // The request address: `nativeListApiUrl` with every "*" replaced by the
  // parameter, then `nativeListApiParam`=`page`, joined with "?" when the
  // address has no query yet and with "&" when it has.
  std::string requestUrl() const;

  // Row builders: at most one entry appended per row object.
  void dealFourMapModelWithDictionary(const plat::Value& row);
  void deaLThreeMapModelWithDictionary(const plat::Value& row);
  void dealPicListImgLeftSubrightWithDictionary(const plat::Value& row);
  void dealTitleImgWithDictionary(const plat::Value& row);
  void dealGoodsListImgWithDictionary(const plat::Value& row);
  void dealGoodslistImgupWithDictionary(const plat::Value& row);
  void dealTwoTextWithDictionary(const plat::Value& row);
  // A "piclist" item as a goods picture; no list type leads here.
  void dealGoodsViewModelWithDictionary(const plat::Value& row);

  // The pictures of mosaic and titled-image rows open their links.
  void didSelectFourMapViewItem(const std::string& link) override { jumpWithLink(link); }
  void didSelectThreeMapViewItem(const std::string& link) override { jumpWithLink(link); }
  void didSelectTitleImgViewItem(const std::string& link) override { jumpWithLink(link); }
  void didSelectTitleImg2ViewItem(const std::string& link) override { jumpWithLink(link); }
  void didSelectTitleImg3ViewItem(const std::string& link) override { jumpWithLink(link); }

  // Layout and taps (the collection view's answers).
  plat::Size sizeForItem(plat::IndexPath ip) const;
  std::string linkOfItem(plat::IndexPath ip) const;

 protected:
  void addContent() override;
  void firstLoad() override { getData(); }
  void configureCollectionView(plat::CollectionView& cv) override;

 private:
  void endRefreshingBoth();
  std::vector<BlockEntry> dataArray_;
  std::shared_ptr<plat::RefreshFooter> footer_;
  int page_ = 1;
  std::string listType_;
  bool replaceOnNextReply_ = false;
  bool loading_ = false;
  unsigned requestNumber_ = 0;
};
