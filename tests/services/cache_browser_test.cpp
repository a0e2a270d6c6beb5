// The cache and browser services: what cleaning removes and keeps, and the
// addresses the browsers are given.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/KeychainStore.h"
#include "platform/headless/ExternalUrlRecorder.h"
#include "services/BrowserType.h"
#include "services/CacheManager.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class CacheTest : public testsupport::AppTest {
 protected:
  std::string at(const std::string& relative) const { return plat::AppFolders::root() + "/" + relative; }
  void put(const std::string& relative) { testsupport::writeText(at(relative), "x"); }
  bool has(const std::string& relative) const { return fs::exists(at(relative)); }
};

TEST_F(CacheTest, CleaningEmptiesLibraryAndTmpButKeepsIdentityCookiesAndSettings) {
  const std::vector<std::string> removed = {"Library/Caches/WebKit/disk-cache.bin", "Library/Caches/image.png",
                                            "Library/WebKit/old.bin", "Library/loose-file", "tmp/part.download",
                                            "tmp/deep/er/file"};
  const std::vector<std::string> kept = {"Library/Cookies/cookies.sqlite", "Library/Preferences/app.plist",
                                         "Library/Application Support/WebKit/localstorage/site.sqlite3",
                                         "Documents/setting.plist"};
  for (const auto& f : removed) put(f);
  for (const auto& f : kept) put(f);
  ASSERT_TRUE(plat::KeychainStore::shared().set("com.example.appQuillon", "uuid", plat::Bytes{'i', 'd'}));

  CacheManager::cleanCache();
  for (const auto& f : removed) EXPECT_FALSE(has(f)) << f;
  EXPECT_FALSE(has("Library/Caches"));
  EXPECT_TRUE(fs::is_directory(at("tmp"))) << "the folder stays, its content goes";
  for (const auto& f : kept) EXPECT_TRUE(has(f)) << f;
  // The identity store lives outside what cleaning touches.
  plat::KeychainStore::resetShared();
  EXPECT_EQ(plat::KeychainStore::shared().get("com.example.appQuillon", "uuid"), (plat::Bytes{'i', 'd'}));

  CacheManager::cleanCache();  // nothing left to clean is fine
  for (const auto& f : kept) EXPECT_TRUE(has(f)) << f;
}

class BrowserTypeTest : public testsupport::AppTest {};

TEST_F(BrowserTypeTest, EachBrowserGetsItsAddressAndFallsBackToTheSystemBrowser) {
  struct Case {
    int type;
    std::set<std::string> handled;
    std::vector<std::string> opened;
  };
  const std::string url = "https://shop.example/p?id=1";
  const Case cases[] = {
      {0, {"https"}, {url}},
      {1, {"https", "ucbrowser"}, {"ucbrowser://" + url}},
      {2, {"https", "mttbrowser"}, {"mttbrowser://url=" + url}},
      {3, {"https", "googlechrome"}, {"googlechrome://shop.example/p?id=1"}},
      {1, {"https"}, {url}},  // not there: the system browser
      {3, {"https"}, {url}},
      {4, {"https"}, {}},
      {-1, {"https"}, {}},
  };
  for (const Case& c : cases) {
    auto recorder = plat::headless::ExternalUrlRecorder::install();
    recorder->setHandledSchemes(c.handled);
    BrowserType browser;
    browser.setUrl(url);
    browser.dealWithBrowserBType(c.type);
    loop_->drain(5);
    EXPECT_EQ(recorder->opened(), c.opened) << c.type;
  }
  plat::setExternalUrlOpener({});
  EXPECT_EQ(BrowserType::launchAddress("no scheme", 3), "googlechrome://no scheme");
}

}  // namespace
