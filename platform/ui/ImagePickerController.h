// The photo-library picker: a controller presented over another, which asks the
// backend's chooser for one picture (the desktop opens its file chooser on the
// pictures folder; the headless backend answers as a test set it up) and tells
// its delegate what was picked, or that the user cancelled. The delegate
// dismisses it. A file that is no picture counts as a cancel.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace plat {

class ImagePickerController;

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  // `original` is the picture as taken.
  virtual void imagePickerController(ImagePickerController& picker, const ImagePtr& original) = 0;
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
 public:
  // Answers the path of the chosen picture, or none for a cancel, once, on the
  // main queue.
  using Chooser = std::function<void(std::function<void(std::optional<std::string> path)> done)>;
  // The backend's chooser; without one every request is cancelled.
  static void setChooser(Chooser chooser);
  static bool hasChooser();

  ImagePickerController();
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }

  void loadView() override;
  void viewDidAppear(bool animated) override;

 private:
  void answer(const std::optional<std::string>& path);
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
  bool asked_ = false;
};

}  // namespace plat
