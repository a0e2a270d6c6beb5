/*
 * Fetches a list from the site one page at a time and keeps its rows as BlockEntry values in
 * dataArray_, which the layout, cell and tap handlers read back by index. A load starts in
 * getData; its reply goes through updateDataWithDic to dealDataWithArray, where listType_ picks
 * the builder that appends the rows. Since getData builds the address from page_ as it stands,
 * reload and loadMoreData set their state before calling it.
 */
#include "pages/ListViewController.h"

#include "base/DataRequest.h"
#include "base/DictionaryExtras.h"
#include "base/GetPlist.h"
#include "pages/BlockCells.h"
#include "pages/NativeLayout.h"
#include "platform/foundation/Log.h"

using NativeLayout::aH;
using plat::IndexPath;
using plat::Value;

namespace {
// The third member stays empty, because a list row is a single model and has no records of its
// own.
BlockEntry entry(std::string type, BlockModel model) { return BlockEntry{std::move(type), std::move(model), {}}; }
}  // namespace

ListViewController::ListViewController() : NativePage("ListViewController", NativePageKeys::list()) {}

const std::vector<std::string>& ListViewController::cellArray() {
  static const std::vector<std::string> ids{"GoodsViewCollectionViewCell",  "FourMapCollectionViewCell",
                                            "ThreeMapCollectionViewCell",   "ListLeftImgCollectionViewCell",
                                            "TitleImgCollectionViewCell",   "TitleImg2CollectionViewCell",
                                            "TitleImg3CollectionViewCell",  "GoodsView2CollectionViewCell",
                                            "GoodsView3CollectionViewCell", "TwoTextCollectionViewCell"};
  return ids;
}

// The page owns the footer and the footer keeps this handler, so the handler holds a weak pointer;
// a strong one would form a cycle that keeps both alive. shared_from_this needs the page to be
// owned by a shared_ptr already.
void ListViewController::addContent() {
  NativePage::addContent();
  std::weak_ptr<ListViewController> weak = std::static_pointer_cast<ListViewController>(shared_from_this());
  footer_ = plat::View::make<plat::RefreshFooter>([weak] {
    if (auto self = weak.lock()) self->loadMoreData();
  });
  footer_->setTitle("点击或者上拉刷新", plat::RefreshFooter::State::Idle);
  footer_->setTitle("加载中 ...", plat::RefreshFooter::State::Refreshing);
  footer_->setTitle("没有更多", plat::RefreshFooter::State::NoMoreData);
  footer_->stateLabel().setFont(14);
  footer_->stateLabel().setTextColor(plat::Color::black());
  collectionView()->setRefreshFooter(footer_);
}

void ListViewController::configureCollectionView(plat::CollectionView& cv) {
  BlockCells::registerCells(cv, cellArray());
  // The page owns the collection view, so these never outlive it.
  cv.numberOfItems = [this](plat::CollectionView&, int) { return static_cast<int>(dataArray_.size()); };
  cv.sizeForItem = [this](plat::CollectionView&, IndexPath ip) { return sizeForItem(ip); };
  // The side insets are a fixed 5 points, while both gaps below follow the height scale: at a
  // scale of 1.2 they are 12.
  cv.insetForSection = [](plat::CollectionView&, int) { return plat::EdgeInsets{0, 5, 0, 5}; };
  cv.interitemSpacingForSection = [](plat::CollectionView&, int) { return aH(10); };
  cv.lineSpacingForSection = [](plat::CollectionView&, int) { return aH(10); };
  cv.cellForItem = [this](plat::CollectionView& view, IndexPath ip) -> std::shared_ptr<plat::CollectionViewCell> {
    if (ip.row < 0 || static_cast<std::size_t>(ip.row) >= dataArray_.size()) return nullptr;
    // The shared pointer is made for this call and not captured, so the handler itself never keeps
    // the page alive.
    auto self = std::static_pointer_cast<ListViewController>(shared_from_this());
    return BlockCells::cellForRow(view, ip, dataArray_[static_cast<std::size_t>(ip.row)],
                                  BlockCells::LinkDelegates::of(self));
  };
  cv.didSelectItem = [this](plat::CollectionView&, IndexPath ip) { jumpWithLink(linkOfItem(ip)); };
}

// Loading.

std::string ListViewController::requestUrl() const {
  // With page_ at 2 and a parameter named p, "list" becomes "list?p=2", "list?a=1" becomes
  // "list?a=1&p=2" and "list?" becomes "list?p=2".
  std::string url = withParam(GetPlist::enumText("nativeListApiUrl"));
  // An address that already ends in its query's separator takes none more.
  if (url.empty() || (url.back() != '?' && url.back() != '&')) url += url.find('?') == std::string::npos ? "?" : "&";
  return url + GetPlist::enumText("nativeListApiParam") + "=" + std::to_string(page_);
}

void ListViewController::getData() {
  showHUDImage();
  loading_ = true;
  // The number and the page are copied into both handlers, because requestNumber_ and page_ may
  // have moved on by the time an answer comes.
  const unsigned number = ++requestNumber_;
  const int page = page_;
  std::weak_ptr<ListViewController> weak = std::static_pointer_cast<ListViewController>(shared_from_this());
  DataRequest().getForUrl(
      requestUrl(),
      [weak, number, page](const RequestOperation* op, const Value& reply) {
        auto self = weak.lock();
        // A dropped reply leaves before loading_ is reset, since the newer request is the one that
        // flag now stands for. When the page is gone the test lets the reply through, so it can
        // still be cached.
        if (self && self->requestNumber_ != number) return;  // a refresh has come since
        // By size only: a reply may carry what the site knows of the user.
        plat::logf("ListViewController: page %d answered with %zu bytes", page, op ? op->response.body.size() : 0);
        // A reply of another kind becomes a null value, which updateDataWithDic treats as a page
        // without rows.
        const Value allData = reply.isDictionary() ? reply["all_data"] : Value();
        if (self) {
          self->loading_ = false;
          // Ending the refresh comes before the update, because the update may put the footer into
          // its no-more-data state and that state has to be the last one set.
          self->endRefreshingBoth();
          self->updateDataWithDic(allData);
        }
        // Property lists hold no null: the object is kept without them.
        if (allData.isDictionary()) DictionaryExtras::writeDic(DictionaryExtras::withoutNulls(allData), kCacheFile);
      },
      [weak, number, page](const RequestOperation*, const plat::HttpError& error) {
        auto self = weak.lock();
        if (self && self->requestNumber_ != number) return;
        plat::logf("ListViewController: page %d failed (%s)", page, error.message.c_str());
        if (self) {
          self->loading_ = false;
          self->endRefreshingBoth();
          // When the flag is set, updateDataWithDic clears the old rows before it adds the cached
          // ones. If no cached dictionary can be read, it gets a null value, adds nothing and
          // marks the footer as having no more data.
          if (page == 1 && (self->replaceOnNextReply_ || self->dataArray_.empty())) {
            // A first page that fails shows the cached page, to an empty list only.
            self->updateDataWithDic(DictionaryExtras::readDicFromFile(kCacheFile).value_or(Value()));
          } else {
            // A next page that fails adds nothing; the next load-more asks for it again.
            self->page_ = page - 1;
          }
        }
        // This runs even when the page is gone, so a failed request still reports to the frames
        // object if there is one.
        if (NativePageFrames* f = NativePage::frames()) f->launchImageReady();
        // The branch that only steps page_ back does not pass through updateDataWithDic, so the
        // overlay has to be hidden here.
        if (self) self->hiddenHUDImage();
      });
}

void ListViewController::endRefreshingBoth() {
  endRefreshing();
  // The footer is null until addContent has run.
  if (footer_) footer_->endRefreshing();
}

// There is no test of loading_ here: getData raises requestNumber_, so the answer of a request
// still running is dropped. The old rows stay in dataArray_ until updateDataWithDic sees the flag.
void ListViewController::reload() {
  replaceOnNextReply_ = true;
  page_ = 1;
  getData();
}

void ListViewController::loadMoreData() {
  // Without this guard a second pull while page 2 is loading would ask for page 3, and the new
  // request number would then drop the rows of page 2.
  if (loading_) return;
  // If page 3 fails, the failure handler sets page_ back to 2, so this step leads to 3 again.
  ++page_;
  getData();
}

void ListViewController::updateDataWithDic(const Value& allData) {
  // The flag is copied first because it is reset at once, yet it still decides at the end between
  // a full reload and an insertion.
  const bool replace = replaceOnNextReply_;
  if (replace) {
    dataArray_.clear();
    replaceOnNextReply_ = false;
  }
  // Taken after the clearing, so it counts just the rows that stay in front of the new ones.
  const std::size_t oldCount = dataArray_.size();
  const Value* list = nullptr;
  if (allData.isDictionary()) {
    // The type has to be stored before dealDataWithArray runs, which picks its builder by it. A
    // value that is not a dictionary leaves the earlier type in place.
    listType_ = blocks::text(allData["type"]);
    if (allData["list"].isArray() && !allData["list"].asArray().empty()) list = &allData["list"];
  }
  if (list)
    dealDataWithArray(*list);
  else if (footer_)
    footer_->endRefreshingWithNoMoreData();
  hiddenHUDImage();
  // Before the view is loaded the rows are only kept in dataArray_, where numberOfItems finds them
  // later.
  if (!isViewLoaded()) return;
  if (replace)
    collectionView()->reloadData();
  else if (dataArray_.size() > oldCount)
    collectionView()->insertItemsAtEnd(0);
}

void ListViewController::dealDataWithArray(const Value& rows) {
  if (!rows.isArray()) return;
  const std::string& t = listType_;
  // One builder serves the whole list, because the type belongs to the page of rows and not to a
  // single row.
  void (ListViewController::*builder)(const Value&) = nullptr;
  if (t == "img4")
    builder = &ListViewController::dealFourMapModelWithDictionary;
  else if (t == "img3left" || t == "img3right")
    builder = &ListViewController::deaLThreeMapModelWithDictionary;
  else if (t == "piclistimgleft_subright" || t == "piclistimgright_subright" || t == "piclistimgleft_subleft" ||
           t == "piclistimgright_subleft")
    builder = &ListViewController::dealPicListImgLeftSubrightWithDictionary;
  else if (t == "titleimg1" || t == "titleimg2" || t == "titleimg3")
    builder = &ListViewController::dealTitleImgWithDictionary;
  else if (t == "goodslistimgleft_subleft" || t == "goodslistimgleft_subright")
    builder = &ListViewController::dealGoodsListImgWithDictionary;
  else if (t == "goodslistimgup_subleft" || t == "goodslistimgup_subright")
    builder = &ListViewController::dealGoodslistImgupWithDictionary;
  else if (t == "twotext")
    builder = &ListViewController::dealTwoTextWithDictionary;
  if (!builder) return;  // a type without a builder adds no rows
  for (const Value& row : rows.asArray())
    if (row.isDictionary()) (this->*builder)(row);
}

void ListViewController::dealFourMapModelWithDictionary(const Value& row) {
  dataArray_.push_back(entry("FourMapModel", MapModel::from(row)));
}

void ListViewController::deaLThreeMapModelWithDictionary(const Value& row) {
  dataArray_.push_back(entry("ThreeMapModel", MapModel::from(row)));
}

void ListViewController::dealPicListImgLeftSubrightWithDictionary(const Value& row) {
  ListImgModel m = ListImgModel::from(row);
  // The model takes the list's type, which the cell needs to place the picture and align the
  // lines.
  m.type = listType_;
  dataArray_.push_back(entry("ListImgModel", std::move(m)));
}

void ListViewController::dealTitleImgWithDictionary(const Value& row) {
  TitleImgModel m = TitleImgModel::from(row);  // its type is the row's own
  // The row's type picks the entry name, so a "titleimg1" list may hold a "titleimg3" row, which
  // becomes TitleImgModel3. A row with another type is left out.
  const char* kind = m.type == "titleimg1"   ? "TitleImgModel1"
                     : m.type == "titleimg2" ? "TitleImgModel2"
                     : m.type == "titleimg3" ? "TitleImgModel3"
                                             : nullptr;
  if (kind) dataArray_.push_back(entry(kind, std::move(m)));
}

void ListViewController::dealGoodsListImgWithDictionary(const Value& row) {
  GoodsListImgModel m = GoodsListImgModel::from(row);
  m.type = listType_;
  dataArray_.push_back(entry("GoodsListImgModel1", std::move(m)));
}

void ListViewController::dealGoodslistImgupWithDictionary(const Value& row) {
  GoodsListImgModel m = GoodsListImgModel::from(row);
  m.type = listType_;
  // This is the same model class as in dealGoodsListImgWithDictionary; the entry name alone tells
  // BlockCells the two apart.
  dataArray_.push_back(entry("GoodsListImgModel2", std::move(m)));
}

void ListViewController::dealTwoTextWithDictionary(const Value& row) {
  dataArray_.push_back(entry("TwoTextModel", BlockBuilders::twoTextRow(row)));
}

void ListViewController::dealGoodsViewModelWithDictionary(const Value& row) {
  GoodsViewModel m = GoodsViewModel::from(row);
  m.style_type = 9;
  dataArray_.push_back(entry("GoodsViewModel", std::move(m)));
}

// Layout and taps.

plat::Size ListViewController::sizeForItem(IndexPath ip) const {
  // An index outside the rows gives an empty size instead of reading past the array.
  if (ip.row < 0 || static_cast<std::size_t>(ip.row) >= dataArray_.size()) return {};
  return BlockCells::sizeOfRow(dataArray_[static_cast<std::size_t>(ip.row)]);
}

std::string ListViewController::linkOfItem(IndexPath ip) const {
  if (ip.row < 0 || static_cast<std::size_t>(ip.row) >= dataArray_.size()) return {};
  const BlockEntry& e = dataArray_[static_cast<std::size_t>(ip.row)];
  if (e.type == "GoodsViewModel") return {};  // the list page opens no goods picture
  return BlockCells::linkOfRow(e);
}
