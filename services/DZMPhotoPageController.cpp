/*
 * Runs the paging from one photo list: neighbouring pages are made on request from a photo's
 * index, and after a swipe the counter and title follow the page that is current. There are two
 * ways out. The back button dismisses the controller, while a page that closes itself makes the
 * bars fade and the view leave its parent. Both end by telling the delegate and then releasing
 * owner_, which has kept the browser alive until then.
 */
#include "services/DZMPhotoPageController.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/Window.h"

namespace {
constexpr double kNavHeight = 44, kCounterBottom = 30, kCounterHeight = 20, kBackWidth = 50;

// The controller that presents over everything shown in the key window.
plat::ViewController* topmostController() {
  // Follows the presented controllers from the root to the last one, so the pages also cover a
  // screen that is itself presented. Without a key window or root the result is null.
  plat::Window* window = plat::Window::keyWindow();
  plat::ViewController* top = window ? window->rootViewController() : nullptr;
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

std::string counterText(long index, std::size_t count) {
  // Indexes start at 0 and the text at 1: index 0 of 5 photos gives "1/5".
  return std::to_string(index + 1) + "/" + std::to_string(count);
}
}  // namespace

DZMPhotoPageController::DZMPhotoPageController(std::vector<DZMPhotoPtr> photos, long selectIndex,
                                               std::weak_ptr<DZMPhotoPageControllerDelegate> delegate)
    : plat::PageViewController(kPageSpacing), photos_(std::move(photos)), aDelegate_(std::move(delegate)) {
  // The paging callbacks find neighbours through this index, so it must equal the position in
  // photos_. A photo object may stand in the list once: a second place would overwrite its index.
  for (std::size_t i = 0; i < photos_.size(); ++i) photos_[i]->index_ = static_cast<long>(i);
  // An index outside the list opens at the nearest end.
  selectIndex_ = photos_.empty() ? 0 : std::clamp<long>(selectIndex, 0, static_cast<long>(photos_.size()) - 1);
  if (!photos_.empty()) {
    const DZMPhotoPtr& selected = photos_[static_cast<std::size_t>(selectIndex_)];
    // The flag is set just when the calling page's view still exists and has a picture.
    if (auto calling = selected->imageView.lock(); calling && calling->image()) selected->isFirst_ = true;
  }
  // The pager arrives as an argument, so the closure captures nothing and cannot keep its own
  // controller alive. On the first photo it asks for index -1, and the null from viewerAt ends the
  // paging there.
  viewControllerBefore = [](plat::PageViewController& pager, plat::ViewController& page) -> plat::ViewControllerPtr {
    auto& self = static_cast<DZMPhotoPageController&>(pager);
    auto photo = static_cast<DZMPhotoViewerController&>(page).photo();
    return photo ? self.viewerAt(photo->index() - 1) : nullptr;
  };
  viewControllerAfter = [](plat::PageViewController& pager, plat::ViewController& page) -> plat::ViewControllerPtr {
    auto& self = static_cast<DZMPhotoPageController&>(pager);
    auto photo = static_cast<DZMPhotoViewerController&>(page).photo();
    return photo ? self.viewerAt(photo->index() + 1) : nullptr;
  };
  // A page about to come in starts at its smallest zoom.
  willTransitionTo = [](plat::PageViewController&, const plat::ViewControllerPtr& pending) {
    static_cast<DZMPhotoViewerController&>(*pending).clearZoomScale();
  };
  // The callback's flags are ignored; asking for the current page gives the right counter whatever
  // they say.
  didFinishAnimating = [](plat::PageViewController& pager, bool, const plat::ViewControllerPtr&, bool) {
    auto& self = static_cast<DZMPhotoPageController&>(pager);
    DZMPhotoPtr shown = self.shownPhoto();
    if (!shown) return;
    self.showCounter(shown->index());
    if (auto d = self.aDelegate_.lock()) d->pageControllerDidShowPhoto(self, shown);
  };
}

DZMPhotoPageController::~DZMPhotoPageController() { plat::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<DZMPhotoPageController> DZMPhotoPageController::pageController(
    std::vector<DZMPhotoPtr> photos, long selectIndex, std::weak_ptr<DZMPhotoPageControllerDelegate> delegate,
    int orientation) {
  auto pages = std::make_shared<DZMPhotoPageController>(std::move(photos), selectIndex, std::move(delegate));
  // Set before presenting, because the orientation overrides read it.
  pages->setOrientation(orientation);
  plat::ViewController* presenter = topmostController();
  if (!presenter) return nullptr;
  // The pages come in from the right over 0.3 s, presented without the
  // presentation's own animation.
  pages->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  presenter->presentViewController(pages, false);
  // The slide needs a presentation that took effect; the pages are returned either way.
  if (pages->presentingViewController()) plat::slideInFrom(*pages->view(), plat::SlideEdge::Right, kPushDuration);
  return pages;
}

std::shared_ptr<DZMPhotoViewerController> DZMPhotoPageController::viewerAt(long index) {
  // Stops the paging at both ends, and gives no page once teardown has emptied the list.
  if (index < 0 || index >= static_cast<long>(photos_.size())) return nullptr;
  // The aliasing constructor shares ownership with this controller but points at its delegate
  // base. Kept weakly, it lets a page report back without keeping the controller alive.
  std::weak_ptr<DZMPhotoViewerControllerDelegate> me =
      std::shared_ptr<DZMPhotoViewerControllerDelegate>(shared_from_this(), this);
  return DZMPhotoViewerController::viewerController(photos_[static_cast<std::size_t>(index)], me);
}

DZMPhotoPtr DZMPhotoPageController::shownPhoto() const {
  auto viewer = std::dynamic_pointer_cast<DZMPhotoViewerController>(currentViewController());
  return viewer ? viewer->photo() : nullptr;
}

double DZMPhotoPageController::navTop() const {
  // With a height of 44, the bar spans 0 to 44 in landscape, and in portrait 30 to 74 with a
  // sensor housing or 20 to 64 without.
  if (plat::isLandscape(plat::Screen::main().orientation())) return 0;
  return plat::Screen::main().hasSensorHousing() ? 30 : 20;
}

void DZMPhotoPageController::viewDidLoad() {
  plat::PageViewController::viewDidLoad();
  plat::View* root = view();
  root->setBackgroundColor(plat::Color::clear());
  std::weak_ptr<plat::View> weakRoot = viewPtr();
  // Starting from clear lets what lies behind show through until the black has faded in.
  plat::animate(kFadeDuration, [weakRoot] {
    if (auto r = weakRoot.lock()) r->setBackgroundColor(plat::Color::black());
  });
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  // The centre keeps the closure, so it holds the controller weakly. Registering under `this` lets
  // removeObserver(this) find it again.
  plat::NotificationCenter::defaultCenter().addObserver(
      this, plat::Screen::kOrientationDidChangeNotification, [weak](const plat::Notification&) {
        if (auto self = std::static_pointer_cast<DZMPhotoPageController>(weak.lock()))
          self->statusBarOrientationChange(plat::Screen::main().orientation());
      });
  // The first page goes in before the bar and the counter, so that these are added above it.
  if (!photos_.empty()) setViewController(viewerAt(selectIndex_), Direction::Forward, false);

  const double width = root->bounds().width();
  navView_ = plat::View::make(plat::Rect(0, navTop(), width, kNavHeight));
  navView_->setBackgroundColor(plat::Color::clear());
  navView_->setAutoresizingMask(plat::AutoresizeFlexibleWidth);
  root->addSubview(navView_);
  imgTitleLabel_ = plat::View::make<plat::Label>(navView_->bounds());
  imgTitleLabel_->setTextColor(plat::Color::white());
  imgTitleLabel_->setFont(18);
  imgTitleLabel_->setTextAlignment(plat::TextAlignment::Center);
  imgTitleLabel_->setAutoresizingMask(plat::AutoresizeFill);
  navView_->addSubview(imgTitleLabel_);

  // In a view 800 high the counter's top is 800 - 30 - 20 = 750; the flexible top margin keeps its
  // distance from the bottom when the height changes.
  pageLabel_ = plat::View::make<plat::Label>(
      plat::Rect(0, root->bounds().height() - kCounterBottom - kCounterHeight, width, kCounterHeight));
  pageLabel_->setTextColor(plat::Color::white());
  pageLabel_->setTextAlignment(plat::TextAlignment::Center);
  pageLabel_->setAutoresizingMask(plat::AutoresizeFlexibleWidth | plat::AutoresizeFlexibleTopMargin);
  pageLabel_->setText(counterText(selectIndex_, photos_.size()));
  root->addSubview(pageLabel_);

  backBtn_ = plat::View::make<plat::Button>(plat::Rect(0, 0, kBackWidth, kNavHeight));
  backBtn_->setImage(plat::Image::named("backBtn.png"));
  backBtn_->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto self = std::static_pointer_cast<DZMPhotoPageController>(weak.lock())) self->hidden();
  });
  navView_->addSubview(backBtn_);
  // Titles set before the view loaded were just stored; now there is a label to show them.
  if (titles_.isArray() && titles_.size() > 0) setTitles(titles_);
}

void DZMPhotoPageController::setTitles(const plat::Value& titles) {
  titles_ = titles;
  // Before the view loads there is no label, so the value waits for viewDidLoad.
  if (!imgTitleLabel_) return;
  if (titles.isArray() && titles.size() > 0) {
    const plat::Value& first = titles.asArray().front();
    imgTitleLabel_->setText(first.isString() ? first.asString() : std::string());
  } else {
    imgTitleLabel_->setText("");
  }
}

void DZMPhotoPageController::showCounter(long index) {
  if (pageLabel_) pageLabel_->setText(counterText(index, photos_.size()));
  // An index past the titles keeps the title shown.
  if (imgTitleLabel_ && titles_.isArray() && index >= 0 && static_cast<std::size_t>(index) < titles_.size()) {
    const plat::Value& t = titles_.asArray()[static_cast<std::size_t>(index)];
    // An entry that is not text blanks the title.
    imgTitleLabel_->setText(t.isString() ? t.asString() : std::string());
  }
}

void DZMPhotoPageController::statusBarOrientationChange(plat::Orientation o) {
  // Upside down is in none of the masks this controller allows, so the bar keeps its place for it.
  if (!navView_ || o == plat::Orientation::PortraitUpsideDown || o == plat::Orientation::Unknown) return;
  plat::Rect f = navView_->frame();
  navView_->setFrame(plat::Rect(f.x(), navTop(), f.width(), f.height()));
}

unsigned DZMPhotoPageController::supportedInterfaceOrientations() const {
  // 1 allows portrait, 2 landscape right, and any other value everything but upside down.
  switch (orientation_) {
    case 1:
      return plat::OrientationMaskPortrait;
    case 2:
      return plat::OrientationMaskLandscapeRight;
    default:
      return plat::OrientationMaskAllButUpsideDown;
  }
}

plat::Orientation DZMPhotoPageController::preferredInterfaceOrientationForPresentation() const {
  // For 0 to 3 the preferred orientation lies within the mask that supportedInterfaceOrientations
  // gives for the same value.
  switch (orientation_) {
    case 0:
    case 1:
    case 3:
      return plat::Orientation::Portrait;
    case 2:
      return plat::Orientation::LandscapeRight;
    default:
      return plat::Orientation::Unknown;
  }
}

void DZMPhotoPageController::hidden() {
  plat::Screen::main().setStatusBarHidden(false);
  // Dismissed without the presentation's animation; what it covered comes
  // back in from the left over 0.3 s.
  auto keep = shared_from_this();
  // Read before the dismissal, which ends the link to the presenter.
  plat::ViewController* presenter = presentingViewController();
  // The closure's strong reference keeps the controller alive until the completion has run.
  dismissViewController(false, [keep] {
    auto self = std::static_pointer_cast<DZMPhotoPageController>(keep);
    // Taken before teardown, which clears aDelegate_; otherwise the delegate would not hear that
    // the pages are gone.
    auto delegate = self->aDelegate_.lock();
    self->teardown();
    if (delegate) delegate->pageControllerDidHidden(*self);
    self->owner_.reset();
  });
  // Slides just when the dismissal has already taken effect and the presenter is on screen.
  // isViewLoaded comes first, so the test itself does not load a view.
  if (presenter && presenter->presentedViewController() != this && presenter->isViewLoaded() &&
      presenter->view()->window())
    plat::slideInFrom(*presenter->view(), plat::SlideEdge::Left, kPushDuration);
}

void DZMPhotoPageController::teardown() {
  // The destructor removes the observer again, which covers the closing path that does not come
  // through teardown.
  plat::NotificationCenter::defaultCenter().removeObserver(this);
  aDelegate_.reset();
  // Without these callbacks the pager can ask for no more neighbours from the list emptied below.
  viewControllerBefore = nullptr;
  viewControllerAfter = nullptr;
  photos_.clear();
}

void DZMPhotoPageController::viewerControllerWillShowPhoto(DZMPhotoViewerController&, const DZMPhotoPtr& photo) {
  if (auto d = aDelegate_.lock()) d->pageControllerWillShowPhoto(*this, photo);
}

void DZMPhotoPageController::viewerControllerWillHiddenPhoto(DZMPhotoViewerController&, const DZMPhotoPtr& photo) {
  auto d = aDelegate_.lock();
  // Told before the fade starts, so the browser brings the status bar back while the photo is
  // still closing.
  if (d) d->pageControllerWillHiddenPhoto(*this, photo);
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  plat::animate(
      kFadeDuration,
      [this] {
        if (navView_) navView_->setAlpha(0);
        if (pageLabel_) pageLabel_->setAlpha(0);
        view()->setBackgroundColor(plat::Color::clear());
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<DZMPhotoPageController>(weak.lock());
        if (!self) return;
        // The view goes first, so the delegate hears of the end with the pages off the screen.
        self->view()->removeFromSuperview();
        auto delegate = self->aDelegate_.lock();
        if (delegate) delegate->pageControllerDidHidden(*self);
        // Last, since this may drop the final reference to the browser; the local `delegate` still
        // holds it through the call above.
        self->owner_.reset();
      });
}
