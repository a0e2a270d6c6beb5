// Saved cookies in the real app: a cookie the site set is archived in the
// app's private user defaults when the page finishes, and comes back at the
// next start even when the engine's own cookie file is gone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/e2e/AppshellRun.h"
#include "tests/support/TestSupport.h"

namespace {

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
REPORT
window.addEventListener('load', function () {
  // The saved cookies are put back while the first page loads: look a moment later.
  setTimeout(function () { report('cookies', document.cookie); }, 1500);
});
</script></body></html>)";

}  // namespace

TEST(SavedCookies, ACookieOfTheSiteSurvivesTheLossOfTheEnginesCookieFile) {
  testsupport::TempDir tmp;
  std::string page = kPage;
  e2e::replaceAll(page, "REPORT", e2e::kReportScript);
  e2e::Site site([&](httplib::Server& s) {
    s.Get("/", [&](const httplib::Request& req, httplib::Response& res) {
      if (req.has_param("first")) res.set_header("Set-Cookie", "kept=yes; Max-Age=86400; Path=/");
      res.set_content(page, "text/html; charset=utf-8");
    });
  });
  const std::string data = tmp.file("data");
  auto run = [&](const char* query, std::size_t reports) {
    const std::string bundle = e2e::makeBundle(tmp.file(std::string("run") + query),
                                               [&](plat::Value& c) { c["MainUrl"] = site.origin() + "/?" + query; });
    e2e::AppshellRun app(bundle, data, "--build-setting reachability_host=127.0.0.1", 8, tmp.file("stderr.txt"));
    EXPECT_TRUE(site.waitForCount("cookies", reports, 30)) << app.errors();
    app.join();
  };
  std::filesystem::create_directories(tmp.file("runfirst"));
  std::filesystem::create_directories(tmp.file("runsecond"));
  run("first", 1);
  ASSERT_EQ(site.reportsOf("cookies").at(0), "kept=yes");

  // The archive sits in the private user defaults, readable by the user only.
  std::string defaults;
  for (const auto& f : std::filesystem::recursive_directory_iterator(data + "/Library/Preferences"))
    if (f.is_regular_file() && e2e::readFile(f.path()).find("org.Velorn.cookiesave") != std::string::npos)
      defaults = f.path();
  ASSERT_FALSE(defaults.empty()) << "no saved cookies";
  struct stat st {};
  ASSERT_EQ(::stat(defaults.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::filesystem::remove_all(data + "/Library/Cookies");
  run("second", 2);
  EXPECT_EQ(site.reportsOf("cookies").at(1), "kept=yes") << "the saved cookie did not come back";
}
