/*
 * Turns a list into photos, opens the pages for them and passes the pages' events on to the
 * browser's own delegate. Ownership runs one way: the pages hold the browser through setOwner,
 * while the browser refers to them weakly, so the two form no cycle.
 */
#include "services/DZMPhotoBrowser.h"

#include "platform/ui/Screen.h"

namespace {
int gLive = 0;
}

DZMPhotoBrowser::DZMPhotoBrowser() { ++gLive; }
DZMPhotoBrowser::~DZMPhotoBrowser() { --gLive; }
int DZMPhotoBrowser::liveBrowsers() { return gLive; }

std::vector<DZMPhotoPtr> DZMPhotoBrowser::photosFromList(const plat::Value& list) {
  std::vector<DZMPhotoPtr> photos;
  if (!list.isArray()) return photos;
  for (const plat::Value& entry : list.asArray()) {
    auto photo = std::make_shared<DZMPhoto>();
    photo->url = entry.isString() ? entry.asString() : entry.toJson();
    photos.push_back(std::move(photo));
  }
  return photos;
}

void DZMPhotoBrowser::show() {
  // Needs a browser already owned by a shared_ptr, as make() gives; otherwise shared_from_this
  // throws. The local reference also keeps the browser alive until setOwner has taken over.
  auto keep = shared_from_this();
  if (photos_.empty()) return;
  plat::Screen::main().setStatusBarHidden(true);
  std::weak_ptr<DZMPhotoPageControllerDelegate> me = std::static_pointer_cast<DZMPhotoPageControllerDelegate>(keep);
  auto pages = DZMPhotoPageController::pageController(photos_, initSelectIndex_, me, orientation_);
  if (!pages) {
    // Nothing to present from: the status bar comes back.
    plat::Screen::main().setStatusBarHidden(false);
    return;
  }
  pages->setOwner(keep);
  pages->setTitles(titles_);
  pages_ = pages;
}

void DZMPhotoBrowser::pageControllerWillShowPhoto(DZMPhotoPageController&, const DZMPhotoPtr& photo) {
  if (auto d = delegate.lock()) d->photoBrowserWillShowPhoto(*this, photo);
}

void DZMPhotoBrowser::pageControllerDidShowPhoto(DZMPhotoPageController&, const DZMPhotoPtr& photo) {
  if (auto d = delegate.lock()) d->photoBrowserDidShowPhoto(*this, photo);
}

void DZMPhotoBrowser::pageControllerWillHiddenPhoto(DZMPhotoPageController&, const DZMPhotoPtr& photo) {
  if (auto d = delegate.lock()) d->photoBrowserWillHiddenPhoto(*this, photo);
  // Restored as the closing begins, before pageControllerDidHidden; the back button's path does
  // the same in the pages' hidden().
  plat::Screen::main().setStatusBarHidden(false);
}

void DZMPhotoBrowser::pageControllerDidHidden(DZMPhotoPageController&) {
  if (auto d = delegate.lock()) d->photoBrowserDidHidden(*this);
}
