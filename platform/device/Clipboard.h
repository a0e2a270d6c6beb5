// The general pasteboard: the system clipboard's text or image. The default
// keeps it in memory (headless runs and tests); the desktop backend installs
// the real one. Setting the text or the image replaces what the clipboard held.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace plat {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The clipboard of this run (in memory until a backend installs another).
  static Clipboard& general();
  static void install(std::shared_ptr<Clipboard> clipboard);

  virtual void setText(const std::string& text) = 0;
  // The clipboard's text; none when it holds no text. The completion may run
  // later, on the main queue.
  virtual void readText(std::function<void(std::optional<std::string>)> completion) = 0;
  // An image (its first frame); a null image changes nothing.
  virtual void setImage(const ImagePtr& image) = 0;
  // The clipboard's image; null when it holds none. The completion may run
  // later, on the main queue.
  virtual void readImage(std::function<void(ImagePtr)> completion) = 0;
};

class MemoryClipboard : public Clipboard {
 public:
  void setText(const std::string& text) override {
    text_ = text;
    image_.reset();
  }
  void readText(std::function<void(std::optional<std::string>)> completion) override { completion(text_); }
  void setImage(const ImagePtr& image) override {
    if (!image) return;
    image_ = image;
    text_.reset();
  }
  void readImage(std::function<void(ImagePtr)> completion) override { completion(image_); }
  const std::optional<std::string>& text() const { return text_; }
  const ImagePtr& image() const { return image_; }

 private:
  std::optional<std::string> text_;
  ImagePtr image_;
};

}  // namespace plat
