/*
 * Runs the member page as a list of rows: the header comes first, then one row per entry of the
 * reply's list. Each appearance empties the rows and sends a request; a reply, or the cached copy
 * after a failure, passes through updateDataWithDic, which sets the login state, rebuilds
 * dataArray_ and reloads the view. The reply's type decides whether the rows are drawn as a grid
 * or as a list. requestNumber_ marks the newest request, so that older replies are dropped.
 */
#include "pages/PersonViewController.h"

#include <limits>

#include "accounts/UserManager.h"
#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/DataRequest.h"
#include "base/DictionaryExtras.h"
#include "base/GetPlist.h"
#include "pages/NativeLayout.h"
#include "pages/PersonRowCells.h"
#include "platform/foundation/Log.h"

using NativeLayout::aH;
using plat::IndexPath;
using plat::Size;

PersonViewController::PersonViewController() : NativePage("PersonViewController", NativePageKeys::member()) {}

const std::vector<std::string>& PersonViewController::cellArray() {
  static const std::vector<std::string> ids{"PersonTopCollectionViewCell", "PersonTypeOneCollectionViewCell",
                                            "PersonTypeTwoCollectionViewCell"};
  return ids;
}

// The identifiers tie each name to one cell class. cellForItem casts the dequeued cells without a
// check, so the names and classes here must agree with the casts there.
void PersonViewController::configureCollectionView(plat::CollectionView& cv) {
  cv.registerCell("PersonTopCollectionViewCell",
                  [](const std::string&) { return plat::View::make<PersonTopCollectionViewCell>(); });
  cv.registerCell("PersonTypeOneCollectionViewCell",
                  [](const std::string&) { return plat::View::make<PersonTypeOneCollectionViewCell>(); });
  cv.registerCell("PersonTypeTwoCollectionViewCell",
                  [](const std::string&) { return plat::View::make<PersonTypeTwoCollectionViewCell>(); });
  cv.setSectionInset({0, 0, 0, 0});
  cv.setMinimumInteritemSpacing(0);
  cv.setMinimumLineSpacing(0);
  // The page owns the collection view, so these never outlive it.
  cv.numberOfItems = [this](plat::CollectionView&, int) { return static_cast<int>(dataArray_.size()); };
  cv.sizeForItem = [this](plat::CollectionView&, IndexPath ip) { return sizeForItem(ip.row); };
  cv.cellForItem = [this](plat::CollectionView& view, IndexPath ip) { return cellForItem(view, ip); };
  cv.didSelectItem = [this](plat::CollectionView&, IndexPath ip) { didSelectItem(ip.row); };
}

// Coming back from a pushed page, such as the login, therefore asks the server again and picks up
// a changed login state.
void PersonViewController::viewWillAppear(bool animated) {
  reload();
  NativePage::viewWillAppear(animated);
}

// Loading.

std::string PersonViewController::requestUrl() {
  // Sends the same setting by which the header cell chooses its layout.
  return appendQuery(GetPlist::enumText("nativeMemberApiUrl"), "complex=" + GetPlist::enumText("nativeMemberViewType"));
}

void PersonViewController::reload() {
  dataArray_.clear();
  // Shown empty at once: the collection view never asks for a row that is gone.
  if (isViewLoaded()) collectionView()->reloadData();
  getUserData();
}

// Each request takes a new number before it is sent. A dropped reply doesn't hide the loading
// picture; that is left to the newer request.
void PersonViewController::getUserData() {
  showHUDImage();
  const unsigned number = ++requestNumber_;
  std::weak_ptr<PersonViewController> weak = std::static_pointer_cast<PersonViewController>(shared_from_this());
  // A reload drops the reply of the request before it.
  auto current = [weak, number] {
    auto self = weak.lock();
    // A page that no longer exists counts as current, so its reply is still written to the cache
    // though there is nothing to show.
    return !self || self->requestNumber_ == number;
  };
  DataRequest().getForUrl(
      requestUrl(),
      [weak, current](const RequestOperation* op, const plat::Value& reply) {
        if (!current()) return;
        // The reply carries the user's login details: only its size is logged.
        plat::logf("PersonViewController: member reply of %zu bytes", op ? op->response.body.size() : 0);
        // A reply that isn't an object becomes an empty value here: the page then shows the header
        // alone.
        const plat::Value& dic = reply.isDictionary() ? reply["all_data"] : plat::Value();
        if (auto self = weak.lock()) {
          self->hiddenHUDImage();
          self->endRefreshing();
          self->updateDataWithDic(dic);
        }
        // Only an object is stored, so an unusable reply leaves the earlier cached copy in place
        // for the next failure.
        if (dic.isDictionary()) DictionaryExtras::writeDic(DictionaryExtras::withoutNulls(dic), kCacheFile);
      },
      [weak, current](const RequestOperation*, const plat::HttpError& error) {
        plat::logf("PersonViewController: the member request failed (%s); showing the cached copy",
                   error.message.c_str());
        plat::dispatchMain([weak, current] {
          // Asked inside the dispatched block, so that a reload started while the block was
          // waiting also makes this failure stale.
          if (!current()) return;
          auto self = weak.lock();
          if (self) {
            self->endRefreshing();
            // The cached copy takes the same path as a live reply and so sets the login state too.
            // With no readable copy the header alone is shown.
            self->updateDataWithDic(DictionaryExtras::readDicFromFile(kCacheFile).value_or(plat::Value()));
          }
          // Doesn't depend on self: the frames are told even when the page is gone, unless a newer
          // request has taken over.
          if (NativePageFrames* f = NativePage::frames()) f->launchImageReady();
          if (self) self->hiddenHUDImage();
        });
      });
}

void PersonViewController::updateDataWithDic(const plat::Value& dic) {
  dataArray_.clear();
  if (!dic.isDictionary()) {
    // No object: the header alone, the login state as it was.
    dealPersonTopModelWithDictionary(plat::Value::dictionary());
    if (isViewLoaded()) collectionView()->reloadData();
    return;
  }
  UserManager& user = UserManager::shareInstance();
  // The login state, picture address and name must be in UserManager before the reload at the end,
  // because the header cell reads them from there when it is filled.
  user.setIsLogin(ConfigValue::isOn(dic["islogin"]));
  type_ = blocks::text(dic["type"]);
  dealPersonTopModelWithDictionary(dic);
  if (user.isLogin()) {
    openedLogin_ = false;
    // A count below 1 keeps the previous one.
    if (const auto n = ConfigValue::integer(dic["num"]); n >= 1 && n <= std::numeric_limits<int>::max())
      num_ = static_cast<int>(n);
    user.setHeadImageUrl(blocks::text(dic["img"]));
    user.setName(blocks::text(dic["name"]));
    const plat::Value& list = dic["list"];
    if (list.isArray())
      for (const plat::Value& e : list.asArray())
        if (e.isDictionary()) dealPersonViewModelWithDictionary(e);
  } else {
    const std::string login = GetPlist::enumText("nativeUserLoginUrl");
    // Opens the login page by itself only once until a logged-in reply resets the flag. Without
    // it, a user who went back from the login page would be sent there again by the reload on
    // appearing.
    if (!login.empty() && !openedLogin_) {
      openedLogin_ = true;
      pushVCWithLink(login);
    }
  }
  if (isViewLoaded()) collectionView()->reloadData();
}

void PersonViewController::dealPersonTopModelWithDictionary(const plat::Value& dic) {
  PersonTopModel model = PersonTopModel::from(dic);
  // The site's colour when it is one, else the page's own.
  const std::string given = model.bg_color;
  // Tried as a colour here, so the header cell gets a usable one; it matters only when there is no
  // background picture.
  if (given.empty() || !ColorExtras::colorWithHexString_alpha(plat::Value(given), 1)) model.bg_color = kHeaderColour;
  dataArray_.push_back({"PersonTopModel", std::move(model)});
}

void PersonViewController::dealPersonViewModelWithDictionary(const plat::Value& dic) {
  PersonViewModel model = PersonViewModel::from(dic);
  // The page's count replaces whatever the row's own JSON gave. num_ is read from the reply before
  // its list, so the rows get the new count.
  model.num = num_;
  dataArray_.push_back({"PersonViewModel", std::move(model)});
}

// Layout and cells.

Size PersonViewController::sizeForItem(int item) const {
  const double W = NativeLayout::screenWidth();
  if (item < 0 || static_cast<std::size_t>(item) >= dataArray_.size()) return {};
  if (const auto* top = std::get_if<PersonTopModel>(&dataArray_[static_cast<std::size_t>(item)].model)) {
    // The strip reaches below the picture: the item grows to it, so the rows
    // below stay clear of the strip and its touches.
    return {W, top->btnsModelArray.empty() ? aH(180) : PersonTopCollectionViewCell::stripBottom()};
  }
  // On a 400-point screen with 4 columns an item is 100 wide and 100 + aH(30) high; with no
  // spacing or insets, four fill a line.
  if (type_ == "1") return {W / num_, W / num_ + aH(30)};
  return {W, aH(50)};
}

std::shared_ptr<plat::CollectionViewCell> PersonViewController::cellForItem(plat::CollectionView& cv, IndexPath ip) {
  // There is no range test here: it relies on a reload following every change of dataArray_.
  const Row& row = dataArray_[static_cast<std::size_t>(ip.row)];
  if (const auto* top = std::get_if<PersonTopModel>(&row.model)) {
    auto cell = std::static_pointer_cast<PersonTopCollectionViewCell>(
        cv.dequeueReusableCell("PersonTopCollectionViewCell", ip));
    // The pointer handed over shares the page's ownership but points to its delegate part. The
    // cell keeps it only weakly, so page, collection view and cell don't hold each other alive.
    auto self = std::static_pointer_cast<PersonViewController>(shared_from_this());
    cell->setDelegate(std::shared_ptr<PersonTopCollectionViewCellDelegate>(
        self, static_cast<PersonTopCollectionViewCellDelegate*>(this)));
    cell->setModel(*top);
    return cell;
  }
  const PersonViewModel& m = std::get<PersonViewModel>(row.model);
  if (type_ == "1") {
    auto cell = std::static_pointer_cast<PersonTypeOneCollectionViewCell>(
        cv.dequeueReusableCell("PersonTypeOneCollectionViewCell", ip));
    cell->setModel(m);
    return cell;
  }
  auto cell = std::static_pointer_cast<PersonTypeTwoCollectionViewCell>(
      cv.dequeueReusableCell("PersonTypeTwoCollectionViewCell", ip));
  cell->setModel(m);
  return cell;
}

void PersonViewController::didSelectItem(int item) {
  if (item < 0 || static_cast<std::size_t>(item) >= dataArray_.size()) return;
  const auto* row = std::get_if<PersonViewModel>(&dataArray_[static_cast<std::size_t>(item)].model);
  if (!row) return;  // the header's own buttons act
  plat::logf("PersonViewController: row link %s", row->link.c_str());
  jumpWithLink(row->link);
}

// Login and logout.

void PersonViewController::loginAction(plat::Control&) {
  // A tap on the button opens the login page every time; openedLogin_ limits only the automatic
  // opening.
  const std::string login = GetPlist::enumText("nativeUserLoginUrl");
  if (login.empty()) return showAlert("提示", "登录错误");
  pushVCWithLink(login);
}

// Without a logout address, after a failed request or with a code other than 200, the page stays
// as it is. The reply is matched weakly to the page, which may be gone by then.
void PersonViewController::quitAction(plat::Control&) {
  const std::string quit = GetPlist::enumText("nativeUserQuitUrl");
  if (quit.empty()) return;
  std::weak_ptr<PersonViewController> weak = std::static_pointer_cast<PersonViewController>(shared_from_this());
  DataRequest().getForUrl(
      quit,
      [weak](const RequestOperation*, const plat::Value& reply) {
        // The reload's reply says whether the user is still logged in.
        if (reply.isDictionary() && blocks::text(reply["code"]) == "200")
          if (auto self = weak.lock()) self->reload();
      },
      [](const RequestOperation*, const plat::HttpError&) {});
}
