// Cleaning the cache in the real app keeps who the user is: the page sets a
// cookie, reads the device identifier and asks the app to clean its cache; the
// cache and temporary files go, and after a relaunch on the same data root the
// page finds the same identifier and its cookie, which the site receives too.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tests/e2e/AppshellRun.h"
#include "tests/support/TestSupport.h"

namespace {

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
function report(k, v) { return fetch('/r?k=' + k + '&v=' + encodeURIComponent(v)); }
function deviceId(id) {
  report('id', id).then(function () {
    if (location.search.indexOf('clean') < 0) return;
    ZRQJSBridge({methodName: 'cleanCache'});
    report('cleanAsked', '1');
  });
}
window.addEventListener('load', function () {
  if (document.cookie.indexOf('kept=') < 0) document.cookie = 'kept=' + Date.now() + '; max-age=86400; path=/';
  report('cookie', document.cookie).then(function () {
    ZRQJSBridge({methodName: 'getDeviceIdentifier', callbackMethod: 'deviceId'});
  });
});
</script></body></html>)";

TEST(CleanCacheEndToEnd, CleaningKeepsTheDeviceIdentifierAndTheCookiesAcrossARelaunch) {
  testsupport::TempDir tmp;
  std::mutex m;
  std::vector<std::string> cookieHeaders;
  e2e::Site site([&](httplib::Server& s) {
    s.Get("/", [&](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(m);
        cookieHeaders.push_back(req.get_header_value("Cookie"));
      }
      res.set_content(kPage, "text/html; charset=utf-8");
    });
  });
  const std::string data = tmp.file("data");
  // What cleaning removes: the caches and the temporary files.
  const std::string cacheFile = data + "/Library/Caches/old-cache.bin", tmpFile = data + "/tmp/old-temp.bin";
  testsupport::writeText(cacheFile, "cached");
  testsupport::writeText(tmpFile, "temporary");

  auto runOnce = [&](const std::string& start, const std::string& bundleName) {
    const std::string bundle = e2e::writeBundle(tmp.file(bundleName), [&](plat::Value& c) {
      c["MainUrl"] = site.origin() + start;
      c["JSControlDeviceID"] = "1";
      c["JSControlCleanCache"] = "1";
    });
    return std::make_unique<e2e::AppshellProcess>(
        "--bundle " + bundle + " --data-dir " + data + " --build-setting reachability_host=127.0.0.1 --exit-after 8", tmp);
  };

  auto first = runOnce("/?clean", "bundle1");
  ASSERT_TRUE(site.waitFor("cleanAsked", 20)) << first->err();
  ASSERT_EQ(first->wait(), 0) << first->err();
  ASSERT_EQ(site.values("id").size(), 1u);
  const std::string id = site.values("id")[0];
  const std::string cookie = site.values("cookie")[0];
  EXPECT_EQ(id.size(), 36u);
  EXPECT_NE(cookie.find("kept="), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(cacheFile)) << "the cache was cleaned";
  EXPECT_FALSE(std::filesystem::exists(tmpFile)) << "the temporary files were cleaned";

  auto second = runOnce("/", "bundle2");
  ASSERT_TRUE(site.waitForCount("id", 2, 20)) << second->err();
  ASSERT_EQ(second->wait(), 0) << second->err();
  EXPECT_EQ(site.values("id")[1], id) << "the device identifier is the same";
  ASSERT_EQ(site.values("cookie").size(), 2u);
  EXPECT_EQ(site.values("cookie")[1], cookie) << "the page still has its cookie";
  std::lock_guard lock(m);
  ASSERT_EQ(cookieHeaders.size(), 2u);
  EXPECT_EQ(cookieHeaders[1], cookie) << "the site still receives it";
}

}  // namespace
