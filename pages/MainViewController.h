// The native home page: a vertical collection of the blocks that the site
// serves as JSON at `nativeMainApiUrl` (its "*" replaced by the page's
// parameter), one section per entry, cached as "mainData.plist" in Documents
// and shown from there when the request fails. A refresh keeps the sections
// shown until the new reply arrives; the reply of an older request is dropped.
#pragma once

#include <string>
#include <vector>

#include "pages/BannerGridCells.h"
#include "pages/BlockModels.h"
#include "pages/NativePage.h"
#include "pages/TitleImgCells.h"

class MainViewController : public NativePage,
                           public PageScrollViewDelegate,
                           public FourMapViewDelegate,
                           public ThreeMapViewDelegate,
                           public TitleImgViewDelegate,
                           public TitleImg2ViewDelegate,
                           public TitleImg3ViewDelegate {
 public:
  static constexpr const char* kCacheFile = "mainData.plist";

  MainViewController();

  const std::vector<BlockEntry>& dataArray() const { return dataArray_; }
  static const std::vector<std::string>& cellArray();

  // Shows the loading overlay and requests the home address.
  void getData();
  void reload() override;
  // Builds the entries from the reply's "all_data", hides the overlay and
  // reloads the collection view.
  void updateDataWithDic(const plat::Value& reply);
  void dealDataWithArray(const plat::Value& blocks);
  // The request address: `nativeMainApiUrl` with every "*" replaced by `param`.
  std::string requestUrl() const;

  // The cells' taps.
  void didSelectQuartetViewItem(const PageItemModel& item) override;
  void didSelectFourMapViewItem(const std::string& link) override;
  void didSelectThreeMapViewItem(const std::string& link) override;
  void didSelectTitleImgViewItem(const std::string& link) override;
  void didSelectTitleImg2ViewItem(const std::string& link) override;
  void didSelectTitleImg3ViewItem(const std::string& link) override;

  // Layout of the entries (the collection view's flow-layout answers).
  int numberOfItems(int section) const;
  plat::Size sizeForItem(plat::IndexPath ip) const;
  plat::EdgeInsets insetForSection(int section) const;
  double interitemSpacing(int section) const;
  double lineSpacing(int section) const;
  // The link that selecting the item opens (empty for the kinds whose cells
  // report their own taps).
  std::string linkOfItem(plat::IndexPath ip) const;

 protected:
  void firstLoad() override { getData(); }
  void configureCollectionView(plat::CollectionView& cv) override;

 private:
  std::shared_ptr<plat::CollectionViewCell> cellForItem(plat::CollectionView& cv, plat::IndexPath ip);
  void finishLoading();
  std::vector<BlockEntry> dataArray_;
  bool replaceOnNextReply_ = false;
  unsigned requestNumber_ = 0;
  bool reportedReady_ = false;
};
