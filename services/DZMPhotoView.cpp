/*
 * Shows one photo on a zoomable page. setPhoto hides whatever the last photo left on screen, then
 * either starts a load or takes the image the photo already holds; both ways end in
 * clearZoomScale, which forces a layout. layoutSubviews fits the picture to the page and hands
 * over to didZoom, which centres it and plays the opening animation once for a first photo. Every
 * new photo or retry raises loads_, and answers carrying an older number are dropped. Photo and
 * subviews are held weakly, so each use checks for null.
 */
#include "services/DZMPhotoView.h"

#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/ViewRenderer.h"
#include "services/ImageCache.h"
#include "services/ImageManager.h"

namespace {
// Both values are used twice: the side for creating and for centring the indicator, the font for
// the button's title and for measuring it.
constexpr double kProgressSide = 60, kButtonFont = 15;
}

DZMPhotoView::DZMPhotoView(plat::Rect frame) : plat::View(frame) {}

// The constructor alone leaves the page without subviews. The view must be owned by a shared_ptr,
// because startLoading calls shared_from_this.
std::shared_ptr<DZMPhotoView> DZMPhotoView::make(plat::Rect frame) {
  auto v = std::make_shared<DZMPhotoView>(frame);
  v->build();
  return v;
}

void DZMPhotoView::build() {
  auto scroll = plat::View::make<plat::ScrollView>(bounds());
  scroll->setAutoresizingMask(plat::AutoresizeFill);
  scroll->setMaximumZoomScale(kMaximumZoom);
  scroll->setMinimumZoomScale(kMinimumZoom);
  scroll->setShowsHorizontalScrollIndicator(false);
  scroll->setShowsVerticalScrollIndicator(false);
  addSubview(scroll);
  scrollView_ = scroll;

  auto image = plat::View::make<plat::ImageView>();
  // Stays hidden until there is a picture to show: layoutSubviews reveals it, or didZoom when the
  // photo is a first one.
  image->setHidden(true);
  image->setUserInteractionEnabled(true);
  scroll->addSubview(image);
  imageView_ = image;
  std::weak_ptr<plat::ImageView> weakImage = image;
  scroll->viewForZooming = [weakImage](plat::ScrollView&) -> plat::View* { return weakImage.lock().get(); };
  scroll->onDidZoom = [this](plat::ScrollView&) { didZoom(); };
  // A zoomed picture at its left or right edge leaves a drag outward to the
  // pages, so the neighbour can still be swiped in.
  plat::PanGestureRecognizer& pan = scroll->panGestureRecognizer();
  // The recognizer's own test is copied before it is replaced, and is still asked first; without
  // the copy its refusals would be lost.
  pan.shouldBegin = [canScroll = pan.shouldBegin,
                     weakScroll = std::weak_ptr<plat::ScrollView>(scroll)](plat::GestureRecognizer& g) {
    auto s = weakScroll.lock();
    if (!s || (canScroll && !canScroll(g))) return false;
    const plat::Point t = static_cast<plat::PanGestureRecognizer&>(g).translationInView(s.get());
    // Mostly vertical drags, and exact diagonals, stay with the scroll view; the edge test below
    // is only for horizontal ones.
    if (std::fabs(t.x) <= std::fabs(t.y)) return true;
    const double x = s->contentOffset().x;
    // A drag to the right uncovers what lies to the left, so it needs an offset above the minimum;
    // a drag to the left needs one below the maximum. With a range of 0 to 200 and an offset of 0,
    // only the leftward drag begins here.
    return t.x > 0 ? x > s->minimumOffset().x : x < s->maximumOffset().x;
  };

  auto progress = plat::View::make<DZMProgressView>(plat::Rect(0, 0, kProgressSide, kProgressSide));
  progress->setProgress(0);
  progress->setHidden(true);
  addSubview(progress);
  progressView_ = progress;

  auto fail = plat::View::make<plat::Button>();
  fail->setTitle(kRetryTitle);
  fail->setTitleColor(plat::Color::white());
  fail->setFont(kButtonFont);
  fail->setTitleAlignment(plat::TextAlignment::Center);
  fail->setCornerRadius(5);
  fail->setBorder(1, plat::Color::white());
  fail->setClipsToBounds(true);
  fail->setHidden(true);
  const plat::Size text = plat::measureText(kRetryTitle, kButtonFont, false, 0, 1);
  // Leaves 5 points around the text on each side. Only the size matters here, since layoutSubviews
  // sets the origin.
  fail->setFrame(plat::Rect(0, 0, text.width + 10, text.height + 10));
  fail->addTarget(plat::ControlEvent::TouchUpInside, [this](plat::Control&) { clickFail(); });
  addSubview(fail);
  failButton_ = fail;

  // A single tap does nothing; it waits for the double tap to fail.
  auto single = plat::GestureRecognizer::make<plat::TapGestureRecognizer>([](plat::GestureRecognizer&) {});
  auto dbl = plat::GestureRecognizer::make<plat::TapGestureRecognizer>([this](plat::GestureRecognizer& g) {
    if (auto iv = imageView_.lock()) doubleTap(g.locationInView(iv.get()));
  });
  dbl->setNumberOfTapsRequired(2);
  addGestureRecognizer(single);
  addGestureRecognizer(dbl);
  single->requireGestureRecognizerToFail(dbl);
  singleTap_ = single;
  doubleTap_ = dbl;
}

// Keeps only a weak reference, so the caller must keep the photo alive. A null photo clears the
// page and stops there, without telling the delegate.
void DZMPhotoView::setPhoto(const DZMPhotoPtr& photo) {
  photo_ = photo;
  // Raised even for a null photo, so that a load still under way can no longer touch the page.
  ++loads_;
  for (plat::View* v : {static_cast<plat::View*>(imageView().get()), static_cast<plat::View*>(progressView().get()),
                        static_cast<plat::View*>(failButton().get())})
    if (v) v->setHidden(true);
  if (!photo) return;
  if (auto d = delegate.lock()) d->photoViewWillShowPhoto(*this, photo);
  // An address wins over an image the photo already holds. With neither, the page stays empty.
  if (!photo->url.empty()) {
    startLoading(photo);
  } else if (photo->image) {
    // The image goes in before the zoom is cleared, because the layout that follows returns early
    // when there is no picture to fit.
    if (auto iv = imageView()) iv->setImage(photo->image);
    clearZoomScale();
  }
}

void DZMPhotoView::startLoading(const DZMPhotoPtr& photo) {
  if (auto p = progressView()) p->setProgress(0);
  // The number is copied into each callback; comparing it with loads_ later shows whether the page
  // has moved on to another photo or a retry.
  const unsigned load = loads_;
  std::weak_ptr<DZMPhotoView> weak = std::static_pointer_cast<DZMPhotoView>(shared_from_this());
  const std::string url = photo->url;
  // The indicator only for a picture that must come over the network; the
  // load starts once the disk cache has answered.
  ImageCache::shared().diskImageExistsWithKey(url, [weak, load, url](bool onDisk) {
    auto self = weak.lock();
    if (!self || self->loads_ != load) return;
    if (auto p = self->progressView()) p->setHidden(onDisk);
    auto iv = self->imageView();
    if (!iv) return;
    auto photo = self->photo();
    plat::ImagePtr placeholder;
    // The calling page's view may be gone or empty; then the placeholder is null.
    if (auto calling = photo ? photo->imageView.lock() : nullptr) placeholder = calling->image();
    RemoteImageView::setImageWithURL(
        iv, url, placeholder,
        [weak, load](long long received, long long expected) {
          auto self = weak.lock();
          if (!self || self->loads_ != load) return;
          // No size known yet: the indicator stays at 0 %.
          if (auto p = self->progressView())
            p->setProgress(expected > 0 ? static_cast<double>(received) / expected : 0);
        },
        [weak, load](plat::ImagePtr image, std::optional<plat::HttpError>, ImageCacheType) {
          auto self = weak.lock();
          if (!self || self->loads_ != load) return;
          if (auto p = self->progressView()) p->setHidden(true);
          // A failed load shows the retry button. The zoom is reset in both cases, and after a
          // success this is what fits the new picture.
          if (!image) {
            if (auto f = self->failButton()) f->setHidden(false);
          }
          self->clearZoomScale();
        });
    // Fits a picture the image view already holds at this point, such as the placeholder, without
    // waiting for the load to end.
    self->clearZoomScale();
  });
}

// Going through setPhoto hides the button and gives the retry a load number of its own. If the
// photo no longer exists, the page is just cleared.
void DZMPhotoView::clickFail() { setPhoto(photo()); }

void DZMPhotoView::clearZoomScale() {
  auto scroll = scrollView();
  if (!scroll) return;
  scroll->setZoomScale(scroll->minimumZoomScale(), true);
  // Drops the size belonging to the old zoom; layoutSubviews sets the fitted size again when it
  // has a picture to fit.
  scroll->setContentSize({0, 0});
  // Refitted at once: the desktop draws the trees without a layout pass.
  setNeedsLayout();
  layoutIfNeeded();
}

void DZMPhotoView::layoutSubviews() {
  const plat::Rect b = bounds();
  if (auto p = progressView())
    p->setFrame(plat::Rect(std::round((b.width() - kProgressSide) / 2), std::round((b.height() - kProgressSide) / 2),
                           kProgressSide, kProgressSide));
  if (auto f = failButton()) {
    const plat::Rect r = f->frame();
    f->setFrame(plat::Rect((b.width() - r.width()) / 2, (b.height() - r.height()) / 2, r.width(), r.height()));
  }
  // The indicator and the button are centred above this check, so they follow a size change even
  // while the picture is left alone.
  if (isSingleTap) return;
  auto iv = imageView();
  auto scroll = scrollView();
  if (!iv || !scroll || !iv->image()) return;
  auto photo = this->photo();
  // A first photo stays hidden here, because didZoom reveals it together with its opening
  // animation.
  if (!photo || !photo->isFirst()) iv->setHidden(false);
  // Fitted: a larger picture is scaled down by the side that limits it; a
  // smaller one keeps its own size.
  const double W = b.width(), H = b.height();
  double w = iv->image()->size().width, h = iv->image()->size().height;
  // The tests for positive sides keep the divisions below from dividing by zero.
  if ((w > W || h > H) && w > 0 && h > 0) {
    // A 1000 by 500 picture on a 400 by 800 page: 0.5 is not above 2, so the width limits it and
    // it becomes 400 by 200. A 500 by 2000 picture has the ratio 0.25, so the height limits it and
    // it becomes 200 by 800.
    if (W / H > w / h) {
      w = H * w / h;
      h = H;
    } else {
      h = W * h / w;
      w = W;
    }
  }
  iv->setFrame(plat::Rect((W - w) / 2, (H - h) / 2, w, h));
  scroll->setContentSize({w, h});
  didZoom();
}

void DZMPhotoView::didZoom() {
  auto iv = imageView();
  auto scroll = scrollView();
  if (!iv || !scroll || !iv->image()) return;
  const double W = bounds().width(), H = bounds().height();
  const plat::Rect f = iv->frame();
  // A side longer than the page starts at 0, so that scrolling can reach both of its ends. A
  // picture 200 wide on a 375 wide page starts at 87.
  const double x = W > f.width() ? std::floor((W - f.width()) / 2) : 0;
  const double y = H > f.height() ? std::floor((H - f.height()) / 2) : 0;
  iv->setFrame(plat::Rect(x, y, f.width(), f.height()));
  auto photo = this->photo();
  if (photo && photo->isFirst()) {
    // Cleared before the animation starts, so later layouts and zooms do not play the opening
    // again.
    photo->isFirst_ = false;
    iv->setHidden(false);
    // The opening: from the calling page's view when it shows a picture, else a fade.
    auto calling = photo->imageView.lock();
    // The final frame is saved before the image view is moved to its starting place; the animation
    // needs it as its goal.
    const plat::Rect end = iv->frame();
    if (calling && calling->image()) {
      // The two views need not share a parent, so the corner is converted out of the calling view
      // and then into the scroll view, where the image view's frame is measured.
      const plat::Point a = calling->convertPointToView({0, 0}, nullptr);
      const plat::Point start = scroll->convertPointFromView(a, nullptr);
      iv->setFrame(plat::Rect(start.x, start.y, calling->bounds().width(), calling->bounds().height()));
      std::weak_ptr<plat::ImageView> weak = iv;
      plat::animate(kOpeningDuration, [weak, end] {
        if (auto v = weak.lock()) v->setFrame(end);
      });
    } else {
      iv->setAlpha(0);
      std::weak_ptr<plat::ImageView> weak = iv;
      plat::animate(kOpeningDuration, [weak] {
        if (auto v = weak.lock()) v->setAlpha(1);
      });
    }
  }
}

void DZMPhotoView::doubleTap(plat::Point p) {
  auto scroll = scrollView();
  if (!scroll) return;
  // Only at the smallest zoom does a double tap enlarge; from any zoom above it, a pinched one
  // included, it goes back. The one-point rectangle asks for far more than the page allows, so the
  // maximum zoom is what limits it.
  if (scroll->zoomScale() <= scroll->minimumZoomScale())
    scroll->zoomToRect(plat::Rect(p.x, p.y, 1, 1), true);
  else
    scroll->setZoomScale(scroll->minimumZoomScale(), true);
}

void DZMPhotoView::removeFromSuperviewAndClear() {
  // The delegate hears of it while the subviews are still in place.
  if (auto d = delegate.lock()) d->photoViewDidHidden(*this);
  if (auto s = scrollView()) s->removeFromSuperview();
  if (auto f = failButton()) f->removeFromSuperview();
  if (auto p = progressView()) p->removeFromSuperview();
  if (auto iv = imageView()) {
    iv->setImage(nullptr);
    iv->removeFromSuperview();
  }
  removeFromSuperview();
}
