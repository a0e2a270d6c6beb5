/*
 * Gives tests their private folders, a fixture that starts each test on fresh platform stores, and
 * small helpers for files, pictures, messages and waiting. The fixture owns its folder through a
 * member, so the folder outlasts TearDown and goes only with the fixture itself.
 */
#include "tests/support/TestSupport.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/KeychainStore.h"
#include "platform/foundation/UserDefaults.h"

namespace testsupport {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "appshell-test-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  path_ = made ? made : tmpl;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void AppTest::SetUp() {
  data_ = std::make_unique<TempDir>();
  // The root changes before the stores are reset, so that they start over in the new folder.
  plat::AppFolders::setRoot(data_->path() + "/data");
  plat::UserDefaults::resetStandard();
  plat::KeychainStore::resetShared();
  plat::BuildSettings::reset();
  loop_ = plat::headless::HeadlessRunLoop::install();
}

void AppTest::TearDown() {
  // Leftover work runs while the data folder still exists. The loop is null if SetUp did not get
  // that far.
  if (loop_) loop_->drain(10);
  plat::UserDefaults::resetStandard();
  plat::KeychainStore::resetShared();
  plat::BuildSettings::reset();
}

void writeText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool runMainUntil(plat::headless::HeadlessRunLoop& loop, const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    // `done` is tested before the clock, so a condition that already holds succeeds even with zero
    // seconds.
    if (std::chrono::steady_clock::now() > end) return false;
    loop.runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string sourceDir() { return APPSHELL_SOURCE_DIR; }

std::string encodedImage(const char* type, int w, int h, unsigned rgba) {
  // The picture has no alpha channel, so the last byte of `rgba` has no effect: 0xff000080 gives
  // plain red.
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  gdk_pixbuf_fill(pb, rgba);
  gchar* buf = nullptr;
  gsize len = 0;
  gdk_pixbuf_save_to_buffer(pb, &buf, &len, type, nullptr, nullptr);
  // Encoded pictures contain zero bytes, so the length has to be passed along.
  std::string out(buf, len);
  g_free(buf);
  g_object_unref(pb);
  return out;
}

plat::Value bridgeMessage(const char* methodName, std::initializer_list<std::pair<const char*, plat::Value>> params) {
  plat::Value m = plat::Value::dictionary();
  m["methodName"] = methodName;
  // Parameters are stored after the method name, so one called "methodName" would replace it.
  for (const auto& [k, v] : params) m[k] = v;
  return m;
}

}  // namespace testsupport
