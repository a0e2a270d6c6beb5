// Cleaning the cache in the real app keeps who the user is: the page sets a
// cookie and a local-storage item, reads the device identifier and asks the app
// to clean its cache; the cache and temporary files go, and after a relaunch on
// the same data root the page finds the same identifier, its cookie (which the
// site receives too) and its stored item.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/AppshellRun.h"
#include "tests/support/TestSupport.h"

namespace {

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
function report(k, v) { return fetch('/r?k=' + k + '&v=' + encodeURIComponent(v)); }
function size(text) { report('size', text); }
function deviceId(id) {
  report('id', id).then(function () {
    if (location.search.indexOf('clean') < 0) return;
    ZRQJSBridge({methodName: 'cleanCache'});
    report('cleanAsked', '1');
  });
}
window.addEventListener('load', function () {
  if (document.cookie.indexOf('kept=') < 0) document.cookie = 'kept=' + Date.now() + '; max-age=86400; path=/';
  if (!localStorage.getItem('kept')) localStorage.setItem('kept', 'stored ' + Date.now());
  report('storage', localStorage.getItem('kept'));
  report('cookie', document.cookie).then(function () {
    ZRQJSBridge({methodName: 'getCacheSize', callbackMethod: 'size'});
    ZRQJSBridge({methodName: 'getDeviceIdentifier', callbackMethod: 'deviceId'});
  });
});
</script></body></html>)";

// The site and the runs of the app on one data root.
class CleanCacheEndToEnd : public ::testing::Test {
 protected:
  CleanCacheEndToEnd()
      : site_([this](httplib::Server& s) {
          s.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
            {
              std::lock_guard lock(m_);
              cookieHeaders_.push_back(req.get_header_value("Cookie"));
            }
            res.set_content(kPage, "text/html; charset=utf-8");
          });
        }),
        data_(tmp_.file("data")) {}

  // One run that ends once the page has reported its identifier (and, with
  // `clean`, asked for the cleaning).
  void runOnce(bool clean) {
    const std::string dir = tmp_.file("run" + std::to_string(++runs_));
    std::filesystem::create_directories(dir);
    const std::string bundle = e2e::makeBundle(dir, [&](plat::Value& c) {
      c["MainUrl"] = site_.origin() + (clean ? "/?clean" : "/");
      c["JSControlDeviceID"] = "1";
      c["JSControlCleanCache"] = "1";
    });
    e2e::AppshellRun app(bundle, data_, "--build-setting reachability_host=127.0.0.1", 8, dir + "/stderr.txt");
    EXPECT_TRUE(site_.waitForCount(clean ? "cleanAsked" : "id", clean ? 1 : runs_, 20)) << app.errors();
    const int status = app.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << app.errors();
  }
  // What the page of run `n` (from 0) reported under `key`.
  std::string reported(const std::string& key, std::size_t n) {
    auto v = site_.reportsOf(key);
    return n < v.size() ? v[n] : "(none)";
  }
  std::string cookieHeader(std::size_t n) {
    std::lock_guard lock(m_);
    return n < cookieHeaders_.size() ? cookieHeaders_[n] : "(none)";
  }
  std::string at(const std::string& relative) const { return data_ + "/" + relative; }

  testsupport::TempDir tmp_;
  std::mutex m_;
  std::vector<std::string> cookieHeaders_;
  e2e::Site site_;
  std::string data_;
  int runs_ = 0;
};

TEST_F(CleanCacheEndToEnd, CleaningKeepsTheDeviceIdentifierCookiesAndStorageAcrossARelaunch) {
  // What cleaning removes: the caches and the temporary files.
  testsupport::writeText(at("Library/Caches/old-cache.bin"), "cached");
  testsupport::writeText(at("tmp/old-temp.bin"), "temporary");
  runOnce(true);
  const std::string id = reported("id", 0), cookie = reported("cookie", 0);
  EXPECT_EQ(id.size(), 36u);
  EXPECT_NE(cookie.find("kept="), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(at("Library/Caches/old-cache.bin"))) << "the cache was cleaned";
  EXPECT_FALSE(std::filesystem::exists(at("tmp/old-temp.bin"))) << "the temporary files were cleaned";
  // The page heard the size of the cache.
  EXPECT_TRUE(std::regex_match(reported("size", 0), std::regex("[0-9]+\\.[0-9]{2} [BKMGTPEZY]")))
      << reported("size", 0);

  runOnce(false);
  EXPECT_EQ(reported("id", 1), id) << "the device identifier is the same";
  EXPECT_EQ(reported("cookie", 1), cookie) << "the page still has its cookie";
  EXPECT_EQ(cookieHeader(1), cookie) << "the site still receives it";
  EXPECT_EQ(reported("storage", 1), reported("storage", 0)) << "local storage is kept";
}

TEST_F(CleanCacheEndToEnd, AnEarlierVersionsIdentityCookiesAndStorageAreMovedOutOfTheCleanedFolders) {
  runOnce(false);
  // Put everything back where an earlier version kept it, inside what cleaning removes.
  namespace fs = std::filesystem;
  fs::rename(at("Library/Application Support/WebKit"), at("Library/WebKit"));
  for (const auto& entry : fs::directory_iterator(at("Library/Cookies")))
    fs::rename(entry.path(), at("Library/WebKit/") + entry.path().filename().string());
  fs::remove(at("Library/Cookies"));
  fs::rename(at("Keychain/Keychain.plist"), at("Library/Keychain.plist"));

  runOnce(true);
  EXPECT_EQ(reported("id", 1), reported("id", 0));
  EXPECT_EQ(reported("cookie", 1), reported("cookie", 0));
  EXPECT_EQ(reported("storage", 1), reported("storage", 0));
  EXPECT_FALSE(fs::exists(at("Library/WebKit")));
  EXPECT_FALSE(fs::exists(at("Library/Keychain.plist")));
  runOnce(false);  // and the cleaning of that run kept them
  EXPECT_EQ(reported("id", 2), reported("id", 0));
  EXPECT_EQ(cookieHeader(2), reported("cookie", 0));
  EXPECT_EQ(reported("storage", 2), reported("storage", 0));
}

}  // namespace
