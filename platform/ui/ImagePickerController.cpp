/*
 * Asks the installed chooser for a picture path when the picker first appears, then decodes the
 * reply and passes the result to the delegate. One chooser serves all pickers.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/Log.h"

namespace plat {

namespace {
// Built on first use, so a chooser can be installed even during static initialisation.
ImagePickerController::Chooser& chooser() {
  static ImagePickerController::Chooser c;
  return c;
}
}  // namespace

void ImagePickerController::setChooser(Chooser c) { chooser() = std::move(c); }
bool ImagePickerController::hasChooser() { return static_cast<bool>(chooser()); }

ImagePickerController::ImagePickerController() { setModalPresentationStyle(PresentationStyle::OverFullScreen); }

void ImagePickerController::loadView() {
  // The chooser is a window of its own: the picker's view only keeps what lies
  // beneath from taking touches meanwhile.
  auto v = View::make<View>(Screen::main().bounds());
  v->setBackgroundColor(Color::clear());
  setView(v);
}

void ImagePickerController::viewDidAppear(bool) {
  // The view may appear more than once; the flag keeps it to one request per picker.
  if (asked_) return;
  asked_ = true;
  // A reply that comes after the picker is gone finds the weak pointer empty and does nothing.
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto done = [weak](std::optional<std::string> path) {
    if (auto self = std::static_pointer_cast<ImagePickerController>(weak.lock())) self->answer(path);
  };
  if (!chooser()) {
    dispatchMain([done] { done(std::nullopt); });
    return;
  }
  chooser()(done);
}

void ImagePickerController::answer(const std::optional<std::string>& path) {
  auto d = delegate_.lock();
  if (!d) return;
  // Scale 1 overrides any "@2x" in the file name, so the size in points equals the pixels.
  ImagePtr image = path ? Image::fromFile(*path, 1) : nullptr;
  if (path && !image) log("ImagePickerController: the chosen file is no picture");
  if (image)
    d->imagePickerController(*this, image);
  else
    d->imagePickerControllerDidCancel(*this);
}

}  // namespace plat
