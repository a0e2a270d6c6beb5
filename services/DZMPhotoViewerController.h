// One page of the photo browser's pager: a clear view holding the photo page
// that loads and shows its photo. Reports the page's events to the pager.
#pragma once

#include <memory>

#include "platform/ui/ViewController.h"
#include "services/DZMPhotoView.h"

class DZMPhotoViewerController;

struct DZMPhotoViewerControllerDelegate {
  virtual ~DZMPhotoViewerControllerDelegate() = default;
  virtual void viewerControllerWillShowPhoto(DZMPhotoViewerController&, const DZMPhotoPtr&) {}
  virtual void viewerControllerWillHiddenPhoto(DZMPhotoViewerController&, const DZMPhotoPtr&) {}
  virtual void viewerControllerDidHidden(DZMPhotoViewerController&) {}
};

class DZMPhotoViewerController : public plat::ViewController, public DZMPhotoViewDelegate {
 public:
  static std::shared_ptr<DZMPhotoViewerController> viewerController(
      const DZMPhotoPtr& photo, std::weak_ptr<DZMPhotoViewerControllerDelegate> delegate);
  ~DZMPhotoViewerController() override;

  DZMPhotoPtr photo() const { return photo_.lock(); }
  const std::shared_ptr<DZMPhotoView>& photoView() const { return photoView_; }
  void clearZoomScale();

  void loadView() override;
  void viewDidLoad() override;

  void photoViewWillShowPhoto(DZMPhotoView&, const DZMPhotoPtr& photo) override;
  void photoViewWillHiddenPhoto(DZMPhotoView&, const DZMPhotoPtr& photo) override;

 private:
  std::weak_ptr<DZMPhoto> photo_;
  std::shared_ptr<DZMPhotoView> photoView_;
  std::weak_ptr<DZMPhotoViewerControllerDelegate> aDelegate_;
};
