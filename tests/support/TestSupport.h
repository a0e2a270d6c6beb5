// Shared fixtures: a temporary data root, the headless main loop, a bundle folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/headless/HeadlessRunLoop.h"

namespace testsupport {

// A fresh private folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Each test gets a new data root, a new headless main loop, and standard
// defaults and keychain that point into it.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<TempDir> data_;
  std::shared_ptr<plat::headless::HeadlessRunLoop> loop_;
};

void writeText(const std::string& path, const std::string& text);
// The whole file; the empty text when it cannot be read.
std::string readFile(const std::string& path);
// Runs the main queue until `done` or `seconds` of real time (for work of
// threads the loop does not know of, such as a media pipeline's).
bool runMainUntil(plat::headless::HeadlessRunLoop& loop, const std::function<bool()>& done, double seconds = 20);
std::string sourceDir();
// A picture of w x h pixels of one colour (0xRRGGBBAA) encoded as "png" or "jpeg".
std::string encodedImage(const char* type, int w, int h, unsigned rgba);
// A page's bridge message: "methodName" and the given parameters.
plat::Value bridgeMessage(const char* methodName,
                          std::initializer_list<std::pair<const char*, plat::Value>> params = {});

}  // namespace testsupport
