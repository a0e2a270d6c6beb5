// The photo browser that callers make: photos, the first one shown, titles and
// an orientation; show() opens the pages full screen with the status bar
// hidden. While its pages are shown the pages own the browser (callers keep no
// reference), so it goes with them when they close and no reference to itself
// is left behind.
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "services/DZMPhotoPageController.h"

class DZMPhotoBrowser;

struct DZMPhotoBrowserDelegate {
  virtual ~DZMPhotoBrowserDelegate() = default;
  virtual void photoBrowserWillShowPhoto(DZMPhotoBrowser&, const DZMPhotoPtr&) {}
  virtual void photoBrowserDidShowPhoto(DZMPhotoBrowser&, const DZMPhotoPtr&) {}
  virtual void photoBrowserWillHiddenPhoto(DZMPhotoBrowser&, const DZMPhotoPtr&) {}
  virtual void photoBrowserDidHidden(DZMPhotoBrowser&) {}
};

class DZMPhotoBrowser : public DZMPhotoPageControllerDelegate, public std::enable_shared_from_this<DZMPhotoBrowser> {
 public:
  static std::shared_ptr<DZMPhotoBrowser> make() { return std::make_shared<DZMPhotoBrowser>(); }

  void setPhotos(std::vector<DZMPhotoPtr> photos) { photos_ = std::move(photos); }
  const std::vector<DZMPhotoPtr>& photos() const { return photos_; }
  void setInitSelectIndex(long index) { initSelectIndex_ = index; }
  long initSelectIndex() const { return initSelectIndex_; }
  void setTitles(plat::Value titles) { titles_ = std::move(titles); }
  void setOrientation(int o) { orientation_ = o; }
  int orientation() const { return orientation_; }
  std::weak_ptr<DZMPhotoBrowserDelegate> delegate;

  void show();
  // One photo per entry of a list of addresses, in order. An entry that is no
  // text keeps its page under an address that cannot load (its own JSON text),
  // so it shows as failed and the counter and indexes stay in step.
  static std::vector<DZMPhotoPtr> photosFromList(const plat::Value& list);
  // The pages while they are shown.
  std::shared_ptr<DZMPhotoPageController> pageController() const { return pages_.lock(); }
  // The browsers alive now (a browser gone after its pages closed is not counted).
  static int liveBrowsers();

  DZMPhotoBrowser();
  ~DZMPhotoBrowser() override;

  void pageControllerWillShowPhoto(DZMPhotoPageController&, const DZMPhotoPtr& photo) override;
  void pageControllerDidShowPhoto(DZMPhotoPageController&, const DZMPhotoPtr& photo) override;
  void pageControllerWillHiddenPhoto(DZMPhotoPageController&, const DZMPhotoPtr& photo) override;
  void pageControllerDidHidden(DZMPhotoPageController&) override;

 private:
  std::vector<DZMPhotoPtr> photos_;
  long initSelectIndex_ = 0;
  plat::Value titles_;
  int orientation_ = 0;
  std::weak_ptr<DZMPhotoPageController> pages_;
};
