/*
 * Wraps one photo page in a view controller for the pager. loadView builds the page, viewDidLoad
 * connects it and hands it the photo, and the page's will-show and will-hide events are passed on
 * with this controller as sender. Photo and pager delegate are held weakly, so their owners must
 * keep them alive.
 */
#include "services/DZMPhotoViewerController.h"

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"

std::shared_ptr<DZMPhotoViewerController> DZMPhotoViewerController::viewerController(
    const DZMPhotoPtr& photo, std::weak_ptr<DZMPhotoViewerControllerDelegate> delegate) {
  auto viewer = plat::ViewController::make<DZMPhotoViewerController>();
  viewer->photo_ = photo;
  viewer->aDelegate_ = std::move(delegate);
  return viewer;
}

DZMPhotoViewerController::~DZMPhotoViewerController() {
  plat::NotificationCenter::defaultCenter().removeObserver(this);
}

void DZMPhotoViewerController::loadView() {
  auto root = plat::View::make(plat::Screen::main().bounds());
  root->setBackgroundColor(plat::Color::clear());
  setView(root);
  photoView_ = DZMPhotoView::make(root->bounds());
  photoView_->setAutoresizingMask(plat::AutoresizeFill);
  root->addSubview(photoView_);
}

void DZMPhotoViewerController::viewDidLoad() {
  // Shares ownership with the controller but points at its delegate base. The page stores it
  // weakly, so the two do not keep each other alive.
  photoView_->delegate = std::shared_ptr<DZMPhotoViewDelegate>(shared_from_this(), this);
  // After a turn the zoom goes back to its smallest, once the views have their new size.
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  plat::NotificationCenter::defaultCenter().addObserver(
      this, plat::Screen::kOrientationDidChangeNotification, [weak](const plat::Notification&) {
        // Posted to the main loop instead of run inside the notification, since refitting needs
        // the new bounds.
        plat::dispatchMain([weak] {
          auto self = std::static_pointer_cast<DZMPhotoViewerController>(weak.lock());
          if (self) self->clearZoomScale();
        });
      });
  // Comes after the delegate is set, because setPhoto reports the photo at once.
  photoView_->setPhoto(photo());
}

void DZMPhotoViewerController::clearZoomScale() {
  if (photoView_) photoView_->clearZoomScale();
}

void DZMPhotoViewerController::photoViewWillShowPhoto(DZMPhotoView&, const DZMPhotoPtr& photo) {
  if (auto d = aDelegate_.lock()) d->viewerControllerWillShowPhoto(*this, photo);
}

void DZMPhotoViewerController::photoViewWillHiddenPhoto(DZMPhotoView&, const DZMPhotoPtr& photo) {
  if (auto d = aDelegate_.lock()) d->viewerControllerWillHiddenPhoto(*this, photo);
}
