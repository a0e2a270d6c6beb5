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
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/Window.h"
#include "services/BrowserType.h"
#include "services/CacheManager.h"
#include "services/CleaningOverlay.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The helpers take paths relative to the app's data root, so a test can plant files in any of its
// folders and ask afterwards which ones are left.
class CacheTest : public testsupport::AppTest {
 protected:
  std::string at(const std::string& relative) const { return plat::AppFolders::root() + "/" + relative; }
  // One byte is enough where only the file's presence matters; tests about sizes write their own
  // content.
  void put(const std::string& relative) { testsupport::writeText(at(relative), "x"); }
  bool has(const std::string& relative) const { return fs::exists(at(relative)); }
};

// A host that leaves the screen while the overlay fades out: the overlay goes
// at once, and its owner hears of it then, not at the end of the fade's time.
TEST_F(CacheTest, TheCleaningOverlayGoesAtOnceWhenItsHostLeavesMidFade) {
  auto window = plat::Window::make();
  window->makeKeyAndVisible();
  auto host = plat::View::make(window->bounds());
  window->addSubview(host);
  CleaningOverlay overlay = CleaningOverlay::show(*host, plat::ContentMode::AspectFill);
  std::vector<double> goneAt;
  // The callback notes the loop's time on each call, so the list shows both when it ran and how
  // often.
  overlay.finish([&] { goneAt.push_back(loop_->now()); });
  // The overlay shows its working state, then its done state, then fades. Adding the first two
  // times and half of the third stops the clock in the middle of the fade.
  loop_->advance(CleaningOverlay::kWorkingAtLeast + CleaningOverlay::kDoneFor + CleaningOverlay::kFadeFor / 2);
  ASSERT_EQ(overlay.view->superview(), host.get());
  // The presentation holds the value shown on screen during an animation, so an alpha below 0.9
  // proves that the fade is really under way.
  EXPECT_LT(overlay.view->presentation().alpha, 0.9);
  host->removeFromSuperview();
  const double left = loop_->now();
  loop_->runUntilIdle();
  // One entry with the time of the removal means the owner heard exactly once. A callback that
  // waited for the fade would carry a later time, and a second call would add another entry.
  EXPECT_EQ(goneAt, std::vector<double>{left});
  EXPECT_FALSE(overlay.view->superview());
  window.reset();
}

TEST_F(CacheTest, CleaningEmptiesLibraryAndTmpButKeepsIdentityCookiesAndSettings) {
  const std::vector<std::string> removed = {"Library/Caches/WebKit/disk-cache.bin",
                                            "Library/Caches/image.png",
                                            "Library/WebKit/old.bin",
                                            "Library/loose-file",
                                            "tmp/part.download",
                                            "tmp/deep/er/file"};
  const std::vector<std::string> kept = {"Library/Cookies/cookies.sqlite", "Library/Preferences/app.plist",
                                         "Library/Application Support/WebKit/localstorage/site.sqlite3",
                                         "Documents/setting.plist"};
  for (const auto& f : removed) put(f);
  for (const auto& f : kept) put(f);
  // The identity is planted through its own store, not as a plain file, because it has to be
  // readable again after cleaning.
  ASSERT_TRUE(plat::KeychainStore::shared().set("com.example.appQuillon", "uuid", plat::Bytes{'i', 'd'}));

  CacheManager::cleanCache();
  for (const auto& f : removed) EXPECT_FALSE(has(f)) << f;
  // Library/Caches disappears as a folder too, while tmp stays and is only emptied.
  EXPECT_FALSE(has("Library/Caches"));
  EXPECT_TRUE(fs::is_directory(at("tmp"))) << "the folder stays, its content goes";
  for (const auto& f : kept) EXPECT_TRUE(has(f)) << f;
  // The identity store lives outside what cleaning touches.
  plat::KeychainStore::resetShared();
  // The shared store was reset just before, so this value cannot come from the object that wrote
  // it.
  EXPECT_EQ(plat::KeychainStore::shared().get("com.example.appQuillon", "uuid"), (plat::Bytes{'i', 'd'}));

  // Library/Caches is already gone at this point, so a second run has to accept missing folders.
  CacheManager::cleanCache();  // nothing left to clean is fine
  for (const auto& f : kept) EXPECT_TRUE(has(f)) << f;
}

TEST(CacheSizeTest, ByteCountsReadWithTheirUnit) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "0.00 B"},          {"1024", "1024.00 B"},      {"1025", "1.00 K"},      {"1572864", "1.50 M"},
      {"1073741825", "1.00 G"}, {"not a number", "0.00 B"}, {"1e30", "827180.61 Y"},  // past the last unit: stays there
  };
  // The value is divided by 1024 only while it is greater than 1024, so 1024 stays in bytes and
  // 1025 becomes 1.00 K. 1572864 takes two steps to 1.50 M. Text that is no number counts as 0.
  for (const auto& [bytes, text] : cases) EXPECT_EQ(CacheManager::transformedValue(bytes), text) << bytes;
}

// A web backend whose engine keeps its HTTP cache in a folder of the data root.
struct EngineCacheBackend : plat::headless::HeadlessWebBackend {
  std::string folder;
  // Naming this folder tells the cache cleaning which files belong to the engine. Without it, the
  // previous cleaning test sees Library/Caches/WebKit removed like the rest.
  std::string engineCacheFolder() const override { return folder; }
};

TEST_F(CacheTest, TheSizeShownIsWhatCleaningRemovesAndTheEnginesOpenCacheIsEmptiedByTheEngine) {
  auto backend = std::make_shared<EngineCacheBackend>();
  backend->folder = at("Library/Caches/WebKit");
  // The backend is set before anything is measured or cleaned, as both have to know the engine's
  // folder.
  plat::setWebBackend(backend);
  testsupport::writeText(at("Library/Caches/pic.png"), std::string(1000, 'p'));
  testsupport::writeText(at("tmp/part"), std::string(24, 't'));
  testsupport::writeText(at("Library/Caches/WebKit/open.cache"), std::string(100, 'w'));
  // Kept, so not counted: cookies, preferences, stored site data, identity, documents.
  for (const char* kept :
       {"Library/Cookies/cookies.sqlite", "Library/Preferences/app.plist",
        "Library/Application Support/WebKit/ls.sqlite3", "Keychain/Keychain.plist", "Documents/big.bin"})
    testsupport::writeText(at(kept), std::string(5000, 'k'));
  // 1000 bytes in Caches, 24 in tmp and 100 in the engine's cache make 1124, and 1124 / 1024
  // rounds to 1.10. Counting even one of the kept 5000-byte files would change the text.
  EXPECT_EQ(CacheManager::cacheSizeText(), "1.10 K") << "1124 bytes of cache files";
  // A missing folder has size 0 and is no error.
  EXPECT_EQ(CacheManager::folderSizeAtPath(at("missing")), 0);
  EXPECT_EQ(CacheManager::fileSizeAtPath(at("tmp/part")), 24);

  plat::HTTPCookie cookie;
  cookie.name = "sid";
  cookie.value = "1";
  cookie.domain = "site.example";
  backend->store().setCookie(cookie, {});
  bool done = false;
  CacheManager::cleanAll([&] { done = true; });
  // cleanAll reports through a callback, so the loop has to run until it arrives; the limit keeps
  // a lost callback from hanging the test.
  loop_->runUntil([&] { return done; }, 10);
  ASSERT_TRUE(done);
  EXPECT_FALSE(has("Library/Caches/pic.png"));
  EXPECT_FALSE(has("tmp/part"));
  EXPECT_TRUE(has("Library/Caches/WebKit/open.cache")) << "the engine's open files are its own to remove";
  EXPECT_TRUE(has("Library/Cookies/cookies.sqlite"));
  bool cookies = false;
  // The flag becomes true only if the callback runs and finds exactly one cookie, so a missing
  // answer fails as well.
  backend->store().getAllCookies([&](std::vector<plat::HTTPCookie> all) { cookies = all.size() == 1; });
  loop_->runUntilIdle();
  EXPECT_TRUE(cookies) << "cleaning the cache keeps the cookies";
  // The backend is a global setting, so it is taken out again for the tests that follow.
  plat::setWebBackend(nullptr);
}

class BrowserTypeTest : public testsupport::AppTest {};

TEST_F(BrowserTypeTest, EachBrowserGetsItsAddressAndFallsBackToTheSystemBrowser) {
  struct Case {
    int type;
    std::set<std::string> handled;
    std::vector<std::string> opened;
    // Most cases open the same address, so only those about another one have to name it.
    std::string address = "https://shop.example/p?id=1";
  };
  const std::string url = "https://shop.example/p?id=1";
  // The handled schemes decide the outcome. Type 1 with ucbrowser handled gets the UC address;
  // with https alone it falls back to the plain one. Types 4 and -1 open nothing, even though
  // https is handled.
  const Case cases[] = {
      {0, {"https"}, {url}},
      {1, {"https", "ucbrowser"}, {"ucbrowser://" + url}},
      {2, {"https", "mttbrowser"}, {"mttbrowser://url=" + url}},
      {3, {"https", "googlechrome"}, {"googlechrome://shop.example/p?id=1"}},
      {3,
       {"https", "googlechrome"},
       {"googlechrome://shop.example/go?to=https://other.example/x"},
       "https://shop.example/go?to=https://other.example/x"},  // only the scheme goes
      {0, {"https", "file"}, {}, "file:///etc/passwd"},        // a browser gets web addresses only
      {1, {"https", "ucbrowser", "javascript"}, {}, "javascript:alert(1)"},
      {1, {"https"}, {url}},  // not there: the system browser
      {3, {"https"}, {url}},
      {4, {"https"}, {}},
      {-1, {"https"}, {}},
  };
  for (const Case& c : cases) {
    // Each case gets a new recorder, so addresses opened by earlier cases cannot count for this
    // one.
    auto recorder = plat::headless::ExternalUrlRecorder::install();
    recorder->setHandledSchemes(c.handled);
    BrowserType browser;
    browser.setUrl(c.address);
    browser.dealWithBrowserBType(c.type);
    loop_->drain(5);
    EXPECT_EQ(recorder->opened(), c.opened) << c.type;
  }
  plat::setExternalUrlOpener({});
  EXPECT_EQ(BrowserType::launchAddress("no scheme", 3), "googlechrome://no scheme");
}

TEST_F(BrowserTypeTest, OpenUrlAnswersOpenedRefusedOrNoAppWithoutFallingBack) {
  struct Case {
    std::string url;
    int type;
    // This is how the fake opener answers; the field after it is the answer openUrl should then
    // pass on.
    bool refuses;
    int answer;
    std::vector<std::string> opened;
  };
  const std::string url = "https://shop.example/p";
  const Case cases[] = {
      {url, 0, false, BrowserType::Opened, {url}},
      {url, 3, false, BrowserType::Opened, {"googlechrome://" + url}},  // the whole address
      {url, 1, false, BrowserType::NoApp, {}},                          // no UC browser here
      {url, 0, true, BrowserType::Refused, {url}},
      {url, 7, false, BrowserType::NoApp, {}},
      {"", 0, false, BrowserType::NoApp, {}},
      {"file:///etc/passwd", 0, false, BrowserType::NoApp, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> opened;
    // Only https and googlechrome count as available, so the UC browser is missing in every case.
    plat::setExternalUrlChecker(
        [](const std::string& u) { return u.starts_with("https") || u.starts_with("googlechrome"); });
    plat::setExternalUrlOpener([&](const std::string& u, plat::ExternalUrlCompletion done) {
      // The address is noted before the answer is given, so a refused one still appears in the
      // list: refused means it was tried, NoApp that it never was.
      opened.push_back(u);
      done(!c.refuses);
    });
    // -1 stands for no answer yet, so a callback that never runs shows up as a mismatch.
    int answer = -1;
    BrowserType::openUrl(c.url, c.type, [&](int a) { answer = a; });
    loop_->drain(5);
    EXPECT_EQ(answer, c.answer) << c.url << " " << c.type;
    EXPECT_EQ(opened, c.opened) << c.url << " " << c.type;
  }
  // Both hooks are global and the opener refers to this test's locals, so neither may outlive it.
  plat::setExternalUrlOpener({});
  plat::setExternalUrlChecker({});
}

}  // namespace
