/*
 * Shows blocks as the sections of a collection view: a section is one BlockEntry of dataArray_,
 * and its items are the entry's records, the images of an ImgRowModel or the entry itself. getData
 * fetches the JSON, updateDataWithDic passes it to BlockBuilders and reloads the view, which then
 * calls the layout methods, cellForItem and linkOfItem. These must agree on how an entry maps to
 * items, so a new kind with several items has to be handled in each of them. A failed request
 * takes the same update path with the cached reply.
 */
#include "pages/MainViewController.h"

#include <cmath>

#include "base/DataRequest.h"
#include "base/DictionaryExtras.h"
#include "base/GetPlist.h"
#include "pages/BlockCells.h"
#include "pages/NativeLayout.h"
#include "platform/foundation/Log.h"

using NativeLayout::aH;
using NativeLayout::aW;
using plat::IndexPath;
using plat::Size;

namespace {
constexpr plat::Color kGrey{0xF5 / 255.0, 0xF5 / 255.0, 0xF5 / 255.0, 1};

// Gives a weak pointer to one of the page's delegate bases. The shared_ptr built here shares the
// page's ownership but points at the base part, so the result expires with the page and does not
// keep it alive.
template <typename T>
std::weak_ptr<T> as(const std::shared_ptr<MainViewController>& page) {
  return std::shared_ptr<T>(page, static_cast<T*>(page.get()));
}

// The model of record `i` of an entry's list.
template <typename T>
const T* recordModel(const BlockEntry& e, int i) {
  // Entries without a list and indexes outside it give null, so callers must test the result
  // before they use it.
  if (!e.arr || i < 0 || static_cast<std::size_t>(i) >= e.arr->size()) return nullptr;
  return (*e.arr)[static_cast<std::size_t>(i)].as<T>();
}
}  // namespace

MainViewController::MainViewController() : NativePage("MainViewController", NativePageKeys::main()) {}

// These are the list page's cells plus those for the page scroller, the navigation grid and the
// image rows.
const std::vector<std::string>& MainViewController::cellArray() {
  static const std::vector<std::string> ids{
      "PageScrollCollectionViewCell", "NavigationCollectionViewCell", "GoodsViewCollectionViewCell",
      "FourMapCollectionViewCell",    "ThreeMapCollectionViewCell",   "ListLeftImgCollectionViewCell",
      "TitleImgCollectionViewCell",   "TitleImg2CollectionViewCell",  "TitleImg3CollectionViewCell",
      "GoodsView2CollectionViewCell", "GoodsView3CollectionViewCell", "ImgRowCollectionViewCell",
      "TwoTextCollectionViewCell"};
  return ids;
}

void MainViewController::configureCollectionView(plat::CollectionView& cv) {
  BlockCells::registerCells(cv, cellArray());
  // The page owns the collection view, so these never outlive it.
  cv.numberOfSections = [this](plat::CollectionView&) { return static_cast<int>(dataArray_.size()); };
  cv.numberOfItems = [this](plat::CollectionView&, int s) { return numberOfItems(s); };
  cv.sizeForItem = [this](plat::CollectionView&, IndexPath ip) { return sizeForItem(ip); };
  cv.insetForSection = [this](plat::CollectionView&, int s) { return insetForSection(s); };
  cv.interitemSpacingForSection = [this](plat::CollectionView&, int s) { return interitemSpacing(s); };
  cv.lineSpacingForSection = [this](plat::CollectionView&, int s) { return lineSpacing(s); };
  // The header serves as the gap between blocks, so the first section has none.
  cv.headerSizeForSection = [](plat::CollectionView&, int s) {
    return s == 0 ? Size{} : Size{NativeLayout::screenWidth(), aH(10)};
  };
  cv.viewForHeader = [](plat::CollectionView& view, int) {
    auto header = view.dequeueReusableHeader("header");
    header->setBackgroundColor(kGrey);
    // The loop runs over a copy, because removing a view changes the header's own list of
    // subviews.
    for (auto& v : std::vector<plat::ViewPtr>(header->subviews())) v->removeFromSuperview();
    return header;
  };
  cv.cellForItem = [this](plat::CollectionView& view, IndexPath ip) { return cellForItem(view, ip); };
  cv.didSelectItem = [this](plat::CollectionView&, IndexPath ip) { jumpWithLink(linkOfItem(ip)); };
}

// Loading.

std::string MainViewController::requestUrl() const { return withParam(GetPlist::enumText("nativeMainApiUrl")); }

void MainViewController::getData() {
  showHUDImage();
  const unsigned number = ++requestNumber_;
  std::weak_ptr<MainViewController> weak = std::static_pointer_cast<MainViewController>(shared_from_this());
  // Whether this is still the page's latest request (a refresh drops older replies).
  auto current = [weak, number] {
    // A page that no longer exists counts as current. The success handler can then still write the
    // cache, and the failure handler can still report to the frames object.
    auto self = weak.lock();
    return !self || self->requestNumber_ == number;
  };
  DataRequest().getForUrl(
      requestUrl(),
      [weak, current](const RequestOperation*, const plat::Value& reply) {
        // The test comes before the writing, so a dropped reply does not overwrite the cached
        // file.
        if (!current()) return;
        if (auto self = weak.lock()) {
          self->endRefreshing();
          self->updateDataWithDic(reply);
          self->finishLoading();
        }
        // Property lists hold no null: the reply is kept without them.
        DictionaryExtras::writeDic(DictionaryExtras::withoutNulls(reply), kCacheFile);
      },
      [weak, current](const RequestOperation*, const plat::HttpError& error) {
        if (auto self = weak.lock()) self->endRefreshing();
        plat::logf("MainViewController: the home request failed (%s); showing the cached copy", error.message.c_str());
        // The request number is tested when this block runs and not when it is queued, so a
        // refresh started in between keeps the cached copy from taking the place of its reply.
        plat::dispatchMain([weak, current] {
          if (!current()) return;
          auto self = weak.lock();
          if (!self) {
            if (NativePageFrames* f = NativePage::frames()) f->launchImageReady();
            return;
          }
          // The cache holds the whole reply, so it can go through the same update as a fresh one.
          // If nothing can be read, a null value adds no sections.
          self->updateDataWithDic(DictionaryExtras::readDicFromFile(kCacheFile).value_or(plat::Value()));
          self->finishLoading();
          self->hiddenHUDImage();
        });
      });
}

// After the first reply, cached or fresh, the start image may go.
void MainViewController::finishLoading() {
  // Later refreshes come through here too, and the flag keeps them from reporting again.
  if (reportedReady_) return;
  reportedReady_ = true;
  if (NativePageFrames* f = frames()) f->launchImageReady();
}

void MainViewController::reload() {
  // The sections shown stay until the new reply replaces them.
  replaceOnNextReply_ = true;
  // The flag must be set before the request goes out, because updateDataWithDic reads it when the
  // answer arrives.
  getData();
}

void MainViewController::updateDataWithDic(const plat::Value& reply) {
  if (replaceOnNextReply_) {
    // Clearing waits until there is something to apply, and reloadData below follows in the same
    // call, so the view's counts and dataArray_ agree again.
    dataArray_.clear();
    replaceOnNextReply_ = false;
  }
  if (reply.isDictionary()) dealDataWithArray(reply["all_data"]);
  hiddenHUDImage();
  if (isViewLoaded()) collectionView()->reloadData();
}

void MainViewController::dealDataWithArray(const plat::Value& blocks) {
  BlockBuilders::dealDataWithArray(blocks, dataArray_);
}

// Layout.

int MainViewController::numberOfItems(int section) const {
  if (section < 0 || static_cast<std::size_t>(section) >= dataArray_.size()) return 0;
  const BlockEntry& e = dataArray_[static_cast<std::size_t>(section)];
  // These kinds show one item per record: an entry with 8 records gives 8 items, and one without a
  // list gives none.
  if (e.type == "NavigationModel" || e.type == "GoodsListImgModel2") return e.arr ? static_cast<int>(e.arr->size()) : 0;
  if (const ImgRowModel* m = e.as<ImgRowModel>()) return static_cast<int>(m->itemModelArray.size());
  // Other kinds are drawn as a single cell for the whole entry.
  return 1;
}

// The section must lie within dataArray_, as there is no range test here. That holds while the
// view asks only for sections counted by numberOfSections since the last reload.
Size MainViewController::sizeForItem(IndexPath ip) const {
  const BlockEntry& e = dataArray_[static_cast<std::size_t>(ip.section)];
  const double W = NativeLayout::screenWidth();
  const std::string& t = e.type;
  // Only the height is scaled; the width is the full screen. At a height scale of 1.2, a model
  // height of 150 gives 180.
  if (const PageScrollModel* m = e.as<PageScrollModel>()) return {W, aH(m->height)};
  if (t == "NavigationModel") {
    const NavigationModel* m = recordModel<NavigationModel>(e, ip.row);
    return m ? Size{m->itemWidth, m->itemHeight} : Size{};
  }
  if (const ImgRowModel* m = e.as<ImgRowModel>()) return {m->width, m->height};
  // The row is not passed on, so all records of a GoodsListImgModel2 entry get the same size.
  return BlockCells::sizeOfRow(e);
}

plat::EdgeInsets MainViewController::insetForSection(int section) const {
  const BlockEntry& e = dataArray_[static_cast<std::size_t>(section)];
  if (e.type == "NavigationModel") return {0, 0, 0, 0};
  // Image rows reach the screen's edges unless their radius is "1". The same test in
  // interitemSpacing closes the gaps between them, so the two have to change together.
  if (const ImgRowModel* m = e.as<ImgRowModel>(); m && m->radius != "1") return {0, 0, 0, 0};
  return {0, 5, 0, 5};
}

double MainViewController::interitemSpacing(int section) const {
  const BlockEntry& e = dataArray_[static_cast<std::size_t>(section)];
  if (e.type == "NavigationModel") return 0;
  if (const ImgRowModel* m = e.as<ImgRowModel>(); m && m->radius != "1") return 0;
  return aW(10);
}

// Image rows keep this gap whatever their radius; only the navigation grid closes up between
// lines.
double MainViewController::lineSpacing(int section) const {
  return dataArray_[static_cast<std::size_t>(section)].type == "NavigationModel" ? 0 : aH(10);
}

// Cells.

std::shared_ptr<plat::CollectionViewCell> MainViewController::cellForItem(plat::CollectionView& cv, IndexPath ip) {
  const BlockEntry& e = dataArray_[static_cast<std::size_t>(ip.section)];
  auto self = std::static_pointer_cast<MainViewController>(shared_from_this());
  const std::string& t = e.type;
  auto dequeue = [&](const char* id) { return cv.dequeueReusableCell(id, ip); };
  if (const PageScrollModel* m = e.as<PageScrollModel>()) {
    // The cast is unchecked, so the identifier must be registered for exactly this cell class.
    auto cell = std::static_pointer_cast<PageScrollCollectionViewCell>(dequeue("PageScrollCollectionViewCell"));
    cell->setModel(*m);
    cell->setDelegate(as<PageScrollViewDelegate>(self));
    return cell;
  }
  if (t == "NavigationModel") {
    auto cell = std::static_pointer_cast<NavigationCollectionViewCell>(dequeue("NavigationCollectionViewCell"));
    // A dequeued cell may still hold the views of an earlier item, so it is emptied before it is
    // drawn again.
    BlockCells::clearContent(*cell);
    if (const NavigationModel* m = recordModel<NavigationModel>(e, ip.row)) cell->setModel(*m);
    cell->drawNavigationView();
    cell->contentView()->setBackgroundColor(plat::Color::white());
    return cell;
  }
  if (t == "GoodsListImgModel2") {
    const BlockEntry* record = e.arr && static_cast<std::size_t>(ip.row) < e.arr->size()
                                   ? &(*e.arr)[static_cast<std::size_t>(ip.row)]
                                   : nullptr;
    // The record is a BlockEntry itself and is drawn like a single row. It gets no delegates, as
    // its tap arrives through didSelectItem and linkOfItem.
    if (record) return BlockCells::cellForRow(cv, ip, *record, {});
  }
  if (const ImgRowModel* m = e.as<ImgRowModel>()) {
    auto cell = std::static_pointer_cast<ImgRowCollectionViewCell>(dequeue("ImgRowCollectionViewCell"));
    if (static_cast<std::size_t>(ip.row) < m->itemModelArray.size())
      cell->setModel(m->itemModelArray[static_cast<std::size_t>(ip.row)]);
    // Only these images get the card look, matching the insets and gaps that the layout methods
    // give them.
    if (m->radius == "1") BlockCells::card(*cell);
    return cell;
  }
  return BlockCells::cellForRow(cv, ip, e, BlockCells::LinkDelegates::of(self));
}

// Taps.

std::string MainViewController::linkOfItem(IndexPath ip) const {
  // Unlike the layout methods, this one tests the section and answers an unknown one with an empty
  // link.
  if (ip.section < 0 || static_cast<std::size_t>(ip.section) >= dataArray_.size()) return {};
  const BlockEntry& e = dataArray_[static_cast<std::size_t>(ip.section)];
  if (e.type == "NavigationModel")
    if (const NavigationModel* m = recordModel<NavigationModel>(e, ip.row)) return m->link;
  if (e.type == "GoodsListImgModel2")
    if (const GoodsListImgModel* m = recordModel<GoodsListImgModel>(e, ip.row)) return m->link;
  // The cast turns a negative row into a huge number, so this one comparison rejects it as well.
  if (const ImgRowModel* m = e.as<ImgRowModel>(); m && static_cast<std::size_t>(ip.row) < m->itemModelArray.size())
    return m->itemModelArray[static_cast<std::size_t>(ip.row)].link;
  return BlockCells::linkOfRow(e);
}

// These taps come from inside a cell and bring their link with them, so dataArray_ is not
// searched.
void MainViewController::didSelectQuartetViewItem(const PageItemModel& item) { jumpWithLink(item.link); }
void MainViewController::didSelectFourMapViewItem(const std::string& link) { jumpWithLink(link); }
void MainViewController::didSelectThreeMapViewItem(const std::string& link) { jumpWithLink(link); }
void MainViewController::didSelectTitleImgViewItem(const std::string& link) { jumpWithLink(link); }
void MainViewController::didSelectTitleImg2ViewItem(const std::string& link) { jumpWithLink(link); }
void MainViewController::didSelectTitleImg3ViewItem(const std::string& link) { jumpWithLink(link); }
