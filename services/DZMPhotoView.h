// One page of the photo browser: loads a remote picture through the image
// loader with a progress indicator (not shown when the picture is on disk
// already), offers "重新加载" when the load fails, fits the picture into the page
// and zooms it by pinching (1 to 3) and by double taps. A single tap does nothing.
#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "services/DZMPhoto.h"
#include "services/DZMProgressView.h"

class DZMPhotoView;

// What the page tells its viewer (each optional).
struct DZMPhotoViewDelegate {
  virtual ~DZMPhotoViewDelegate() = default;
  virtual void photoViewWillShowPhoto(DZMPhotoView&, const DZMPhotoPtr&) {}
  virtual void photoViewWillHiddenPhoto(DZMPhotoView&, const DZMPhotoPtr&) {}
  virtual void photoViewDidHidden(DZMPhotoView&) {}
};

class DZMPhotoView : public plat::View {
 public:
  static constexpr double kMaximumZoom = 3, kMinimumZoom = 1, kOpeningDuration = 0.25;
  static constexpr const char* kRetryTitle = "重新加载";

  DZMPhotoView() : DZMPhotoView(plat::Rect()) {}
  explicit DZMPhotoView(plat::Rect frame);
  // Builds the subviews; call once after making the view.
  static std::shared_ptr<DZMPhotoView> make(plat::Rect frame);

  // Shows a photo, loading it when needed.
  void setPhoto(const DZMPhotoPtr& photo);
  DZMPhotoPtr photo() const { return photo_.lock(); }
  // Back to the smallest zoom; the picture is refitted.
  void clearZoomScale();
  // The retry button's action.
  void clickFail();
  // Double tap: to the largest zoom around the point, or back.
  void doubleTap(plat::Point pointInImageView);
  void removeFromSuperviewAndClear();

  std::weak_ptr<DZMPhotoViewDelegate> delegate;
  bool isSingleTap = false;  // while set, layout does not refit the picture

  std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_.lock(); }
  std::shared_ptr<plat::ImageView> imageView() const { return imageView_.lock(); }
  std::shared_ptr<DZMProgressView> progressView() const { return progressView_.lock(); }
  std::shared_ptr<plat::Button> failButton() const { return failButton_.lock(); }

  void layoutSubviews() override;
  const char* kind() const override { return "DZMPhotoView"; }

 private:
  void build();
  void startLoading(const DZMPhotoPtr& photo);
  // Keeps a picture smaller than the page centred (after every zoom).
  void didZoom();
  std::weak_ptr<DZMPhoto> photo_;
  std::weak_ptr<plat::ScrollView> scrollView_;
  std::weak_ptr<plat::ImageView> imageView_;
  std::weak_ptr<DZMProgressView> progressView_;
  std::weak_ptr<plat::Button> failButton_;
  std::weak_ptr<plat::TapGestureRecognizer> singleTap_, doubleTap_;
  unsigned loads_ = 0;  // tells a load's answers from a later load's
};
