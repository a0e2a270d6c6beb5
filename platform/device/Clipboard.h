// The general pasteboard: the system clipboard's text. The default keeps it in
// memory (headless runs and tests); the desktop backend installs the real one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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
};

class MemoryClipboard : public Clipboard {
 public:
  void setText(const std::string& text) override { text_ = text; }
  void readText(std::function<void(std::optional<std::string>)> completion) override { completion(text_); }
  const std::optional<std::string>& text() const { return text_; }

 private:
  std::optional<std::string> text_;
};

}  // namespace plat
