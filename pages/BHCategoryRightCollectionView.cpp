/*
 * Shows the goods of one category in a grid and loads them page by page. showCategory starts at
 * page 1, and the footer's load-more asks for the next page; both go through getDataListApiUrl2,
 * and its replies are appended by updateDataWithDic. A request number shared by these steps makes
 * replies for an earlier category or request count for nothing. The loading overlay lives in the
 * topmost window, not in the grid, so each way out of a request has to hide it. The grid must be
 * held by a shared pointer.
 */
#include "pages/BHCategoryRightCollectionView.h"

#include <limits>

#include "base/ConfigValue.h"
#include "base/DataRequest.h"
#include "base/DictionaryExtras.h"
#include "base/GetPlist.h"
#include "pages/BlockModels.h"
#include "pages/CellText.h"
#include "pages/NativeLayout.h"
#include "pages/NativePage.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"

using plat::Rect;
using plat::Value;

// Cell.

BHCategoryRightCollectionCell::BHCategoryRightCollectionCell(std::string reuseIdentifier)
    : plat::CollectionViewCell(std::move(reuseIdentifier)) {
  createUI();
}

void BHCategoryRightCollectionCell::createUI() {
  goodImageView_ = plat::View::make<plat::ImageView>();
  goodImageView_->setBackgroundColor({1, 0, 0, 1});
  goodNameLabel_ = plat::View::make<plat::Label>();
  goodNameLabel_->setTextAlignment(plat::TextAlignment::Center);
  contentView()->addSubview(goodImageView_);
  contentView()->addSubview(goodNameLabel_);
}

void BHCategoryRightCollectionCell::setItem(const Value& goods) {
  const double c = bounds().width();
  // For a cell 100 wide the picture is 75 by 75, centred at x 50, and the name takes the 20 points
  // below it, from y 75.
  goodImageView_->setFrame(Rect(0, 0, c - 25, c - 25));
  goodImageView_->setCenter({c / 2, goodImageView_->center().y});
  goodNameLabel_->setFrame(Rect(0, c - 25, c, 20));
  goodNameLabel_->setText(blocks::text(goods["txt"]));
  goodNameLabel_->setFont(NativeLayout::aW(static_cast<double>(ConfigValue::integer(goods["size"]))));
  // A name without a colour key is black.
  goodNameLabel_->setTextColor(goods["color"].isNull() ? plat::Color::black()
                                                       : NativeLayout::colour(blocks::text(goods["color"])));
  // A reused cell would otherwise show the former item's picture until the new one has loaded.
  goodImageView_->setImage(nullptr);
  CellText::loadImage(goodImageView_, blocks::text(goods["img"]));
  const double w = blocks::number(goods["width"]), h = blocks::number(goods["height"]);
  // A size in the data replaces the square only when both sides are above 0. In a cell 100 wide
  // the picture is then centred at (50, 40).
  if (w > 0 && h > 0) {
    goodImageView_->setFrame(Rect(0, 0, w, h));
    goodImageView_->setCenter({c / 2, (c - 20) / 2});
  }
}

// Grid.

BHCategoryRightCollectionView::BHCategoryRightCollectionView(Rect frame) : plat::CollectionView(frame) {
  setScrollDirection(plat::ScrollDirection::Vertical);
  setScrollEnabled(true);
  setMinimumLineSpacing(0);
  setMinimumInteritemSpacing(0);
  setSectionInset({0, 0, 0, 0});
  setBackgroundColor(plat::Color::white());
  setClipsToBounds(true);
  registerCell("BHCategoryRightCollectionCell",
               [](const std::string&) { return plat::View::make<BHCategoryRightCollectionCell>(); });
  // The grid owns these; they never outlive it.
  numberOfItems = [this](plat::CollectionView&, int) { return static_cast<int>(dataArray_.size()); };
  sizeForItem = [this](plat::CollectionView&, plat::IndexPath) {
    // With a screen 401 wide and 3 items per line, each side is (401 - 101) / 3 = 100. The count
    // is a divisor, so it must not become 0; updateDataWithDic refuses such values.
    const double side = (NativeLayout::screenWidth() - 101) / eachLineNum_;
    return plat::Size{side, side};
  };
  cellForItem = [this](plat::CollectionView& cv, plat::IndexPath ip) {
    auto cell = std::static_pointer_cast<BHCategoryRightCollectionCell>(
        cv.dequeueReusableCell("BHCategoryRightCollectionCell", ip));
    cell->setItem(dataArray_[static_cast<std::size_t>(ip.row)]);
    return std::static_pointer_cast<plat::CollectionViewCell>(cell);
  };
}

BHCategoryRightCollectionView::~BHCategoryRightCollectionView() {
  // The window holds the overlay as a subview, so it would stay on screen after the grid is gone.
  if (hudImage_) hudImage_->removeFromSuperview();
}

void BHCategoryRightCollectionView::showCategory(const std::string& link) {
  // Page and rows are reset before the request, because replies are appended and would otherwise
  // follow the former category's goods.
  page_ = 1;
  dataArray_.clear();
  reloadData();
  url_ = link;
  getDataListApiUrl2();
}

void BHCategoryRightCollectionView::clearCategory() {
  ++requestNumber_;  // a reply still on its way is dropped
  page_ = 1;
  url_.clear();
  dataArray_.clear();
  reloadData();
  footerEndRefreshing();
  // The dropped reply returns before it reaches its own hiding step, so the overlay has to be
  // hidden here.
  hiddenHUDImage();
}

std::string BHCategoryRightCollectionView::requestUrl() const {
  // The page number is the value of the configured parameter: with a parameter named "p", page 2
  // adds "p=2" to the link.
  return NativePage::appendQuery(url_, GetPlist::enumText("nativeLinkageApiParam") + "=" + std::to_string(page_));
}

void BHCategoryRightCollectionView::getDataListApiUrl2() {
  if (url_.empty()) {
    // No category chosen yet: nothing to ask for.
    footerEndRefreshing();
    return;
  }
  showHUDImage();
  const unsigned number = ++requestNumber_;
  // Link and page are copied because url_ and page_ may have changed by the time the reply comes.
  const std::string link = url_;
  const int page = page_;
  std::weak_ptr<BHCategoryRightCollectionView> weak =
      std::static_pointer_cast<BHCategoryRightCollectionView>(shared_from_this());
  // A reply for an earlier category (or an earlier request) is dropped.
  auto current = [weak, number] {
    auto self = weak.lock();
    // A grid that is gone does not make the reply stale: it is still cached under its link.
    return !self || self->requestNumber_ == number;
  };
  DataRequest().getForUrl(
      requestUrl(),
      [weak, current, link](const RequestOperation* op, const Value& reply) {
        if (!current()) return;
        plat::logf("BHCategoryRightCollectionView: goods reply of %zu bytes", op ? op->response.body.size() : 0);
        if (auto self = weak.lock()) {
          // The footer is ended before the update, because the update may set it to "no more data"
          // and that state has to come last.
          self->footerEndRefreshing();
          self->hiddenHUDImage();
          self->updateDataWithDic(reply);
        }
        if (reply.isDictionary()) {
          Value kept = DictionaryExtras::withoutNulls(reply);
          // One file serves all categories, so the page is stored with its link; the failure path
          // uses it only for the same link.
          kept[kCacheLinkKey] = link;
          DictionaryExtras::writeDic(kept, kCacheFile);
        }
      },
      [weak, current, link, page](const RequestOperation*, const plat::HttpError& error) {
        plat::logf("BHCategoryRightCollectionView: the goods request failed (%s)", error.message.c_str());
        plat::dispatchMain([weak, current, link, page] {
          // A category may be chosen or cleared between the failure and this block, so the number
          // is checked here on the main thread.
          if (!current()) return;
          auto self = weak.lock();
          if (self) {
            self->footerEndRefreshing();
            // The page that failed is asked for again by the next load-more.
            if (page > 1) self->page_ = page - 1;
            // The cached page only fills an empty grid of its own category.
            const std::optional<Value> cache = DictionaryExtras::readDicFromFile(kCacheFile);
            if (self->dataArray_.empty() && cache && blocks::text((*cache)[kCacheLinkKey]) == link)
              self->updateDataWithDic(*cache);
          }
          // The frames are told even when the grid is gone, so this does not depend on self.
          if (NativePageFrames* f = NativePage::frames()) f->launchImageReady();
          if (self) self->hiddenHUDImage();
        });
      });
}

void BHCategoryRightCollectionView::updateDataWithDic(const Value& dic) {
  if (!dic.isDictionary()) {
    // A reply that is not a dictionary ends the loading but leaves the rows, the count per line
    // and the page totals as they were.
    footerNoMoreData();
    return;
  }
  const int oldLineNum = eachLineNum_;
  // A count below 1 keeps the previous one.
  if (const auto n = ConfigValue::integer(dic["num"]); n >= 1 && n <= std::numeric_limits<int>::max())
    eachLineNum_ = static_cast<int>(n);
  // loadMoreData compares these two to tell whether the last page has been reached.
  all_ = static_cast<int>(ConfigValue::integer(dic["all"]));
  current_ = static_cast<int>(ConfigValue::integer(dic["current"]));
  const Value& list = dic["list"];
  std::size_t added = 0;
  if (list.isArray())
    for (const Value& e : list.asArray())
      if (e.isDictionary()) {
        dataArray_.push_back(e);
        ++added;
      }
  // all_, current_ and the count per line are already updated here; only the placing of items is
  // skipped, as there are none.
  if (added == 0) return footerNoMoreData();
  // A new count resizes every item; else only the new ones are placed.
  if (eachLineNum_ != oldLineNum)
    reloadData();
  else
    insertItemsAtEnd(0);
}

void BHCategoryRightCollectionView::loadMoreData() {
  // When current is 3 and all is 3, the last page is loaded. Two zeros mean no page information,
  // so loading goes on.
  if (current_ == all_ && current_ != 0) return footerNoMoreData();
  if (url_.empty()) return footerEndRefreshing();
  // Raised before the request, which reads page_ for its address. If page 3 fails, page_ goes back
  // to 2 and the next pull asks for 3 again.
  ++page_;
  getDataListApiUrl2();
}

void BHCategoryRightCollectionView::setFootRefresh() {
  // The grid keeps the footer, so a strong pointer in the footer's action would keep both alive
  // for good.
  std::weak_ptr<BHCategoryRightCollectionView> weak =
      std::static_pointer_cast<BHCategoryRightCollectionView>(shared_from_this());
  // The footer's own texts are the three of the pane.
  auto footer = plat::View::make<plat::RefreshFooter>([weak] {
    if (auto self = weak.lock()) self->loadMoreData();
  });
  footer->stateLabel().setFont(14);
  footer->stateLabel().setTextColor(plat::Color::black());
  setRefreshFooter(footer);
}

void BHCategoryRightCollectionView::footerEndRefreshing() {
  if (refreshFooter()) refreshFooter()->endRefreshing();
}

void BHCategoryRightCollectionView::footerNoMoreData() {
  if (refreshFooter()) refreshFooter()->endRefreshingWithNoMoreData();
}

// Overlay.

void BHCategoryRightCollectionView::showHUDImage() {
  std::shared_ptr<plat::Window> top = plat::Window::topmost();
  if (!top) return;
  // The overlay is made once and used again for later requests.
  if (!hudImage_) hudImage_ = NativePage::makeLoadingOverlay(*top);
  hudImage_->setUserInteractionEnabled(false);
  // Frame and parent are set at each showing, since the topmost window or its size may have
  // changed since the last one.
  hudImage_->setFrame(top->bounds());
  top->addSubview(hudImage_);
  hudImage_->show(true);
}

void BHCategoryRightCollectionView::hiddenHUDImage() {
  // An overlay that was never made or is already hidden is left alone, so this may be called more
  // than once.
  if (hudImage_ && hudImage_->isShowing()) hudImage_->hide(true);
}
