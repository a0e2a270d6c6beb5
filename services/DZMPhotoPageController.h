// The photo browser's paging screen: one page per photo, swiped sideways with
// 10 points between pages, a counter "n/count" near the bottom, a title per
// photo and a back button in a clear bar at the top. Presented full screen
// over the app; the orientation value decides which orientations it allows.
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageViewController.h"
#include "services/DZMPhotoViewerController.h"

class DZMPhotoPageController;

struct DZMPhotoPageControllerDelegate {
  virtual ~DZMPhotoPageControllerDelegate() = default;
  virtual void pageControllerWillShowPhoto(DZMPhotoPageController&, const DZMPhotoPtr&) {}
  virtual void pageControllerDidShowPhoto(DZMPhotoPageController&, const DZMPhotoPtr&) {}
  virtual void pageControllerWillHiddenPhoto(DZMPhotoPageController&, const DZMPhotoPtr&) {}
  virtual void pageControllerDidHidden(DZMPhotoPageController&) {}
};

class DZMPhotoPageController : public plat::PageViewController, public DZMPhotoViewerControllerDelegate {
 public:
  static constexpr double kPageSpacing = 10, kPushDuration = 0.3, kFadeDuration = 0.25;

  DZMPhotoPageController(std::vector<DZMPhotoPtr> photos, long selectIndex,
                         std::weak_ptr<DZMPhotoPageControllerDelegate> delegate);
  ~DZMPhotoPageController() override;
  // Builds the controller and presents it over the key window's topmost
  // presented controller; none when there is nothing to present it from.
  static std::shared_ptr<DZMPhotoPageController> pageController(std::vector<DZMPhotoPtr> photos, long selectIndex,
                                                                std::weak_ptr<DZMPhotoPageControllerDelegate> delegate,
                                                                int orientation);
  // A list shows its first entry at once; anything else shows no title.
  void setTitles(const plat::Value& titles);
  // The back button: the status bar back, the pages dismissed.
  void hidden();
  // What the pages keep alive while they are shown (the browser that shows them).
  void setOwner(std::shared_ptr<void> owner) { owner_ = std::move(owner); }

  const std::vector<DZMPhotoPtr>& photos() const { return photos_; }
  int orientation() const { return orientation_; }
  void setOrientation(int o) { orientation_ = o; }
  long selectIndex() const { return selectIndex_; }
  const std::shared_ptr<plat::View>& navView() const { return navView_; }
  const std::shared_ptr<plat::Label>& pageLabel() const { return pageLabel_; }
  const std::shared_ptr<plat::Label>& imgTitleLabel() const { return imgTitleLabel_; }
  const std::shared_ptr<plat::Button>& backBtn() const { return backBtn_; }
  // The photo of the page shown now.
  DZMPhotoPtr shownPhoto() const;

  void viewDidLoad() override;
  unsigned supportedInterfaceOrientations() const override;
  plat::Orientation preferredInterfaceOrientationForPresentation() const override;

  void viewerControllerWillShowPhoto(DZMPhotoViewerController&, const DZMPhotoPtr& photo) override;
  void viewerControllerWillHiddenPhoto(DZMPhotoViewerController&, const DZMPhotoPtr& photo) override;

 private:
  std::shared_ptr<DZMPhotoViewerController> viewerAt(long index);
  void statusBarOrientationChange(plat::Orientation o);
  double navTop() const;
  void showCounter(long index);
  void teardown();

  std::vector<DZMPhotoPtr> photos_;
  long selectIndex_;
  std::weak_ptr<DZMPhotoPageControllerDelegate> aDelegate_;
  int orientation_ = 0;
  plat::Value titles_;
  std::shared_ptr<plat::View> navView_;
  std::shared_ptr<plat::Label> pageLabel_, imgTitleLabel_;
  std::shared_ptr<plat::Button> backBtn_;
  std::shared_ptr<void> owner_;
};
