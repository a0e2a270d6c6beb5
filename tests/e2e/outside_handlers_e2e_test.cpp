// What a site page can hand to the desktop's handlers in the real app, with a
// private home and XDG folders whose one test handler records every address it
// is given: addresses of this machine's files, shares, help and places never
// reach it, an address of another application does; and the app starts when
// HOME names a folder that does not exist.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "tests/e2e/AppshellRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Each address in turn as a plain navigation of the page; then one address of
// another application, which the handler records as the last one.
const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
REPORT
var local = ['ghelp:///etc/passwd', 'help:gnome-help', 'view-source:file:///etc/passwd', 'smb://127.0.0.1/share',
             'trash:///', 'sftp://127.0.0.1/etc', 'recent:///', 'computer:///', 'FILE:///etc/passwd'];
var i = 0;
function next() {
  if (i < local.length) {
    report('tried', local[i]);
    location.href = local[i++];
    setTimeout(next, 300);
    return;
  }
  location.href = 'e2eapp://done';
  report('done', '1');
}
window.addEventListener('load', function () { report('loaded', location.href); setTimeout(next, 100); });
</script></body></html>)";

const char* kSchemes[] = {"ghelp", "help",   "view-source", "smb",  "trash",
                          "sftp",  "recent", "computer",    "file", "e2eapp"};

TEST(OutsideHandlersEndToEnd, OnlyAnotherApplicationsAddressReachesTheDesktop) {
  testsupport::TempDir tmp;
  e2e::usePrivateDesktop(tmp.path());
  const std::string handed = tmp.file("handed.txt");
  testsupport::writeText(tmp.file("handler.sh"), "#!/bin/sh\necho \"$1\" >> " + handed + "\n");
  fs::permissions(tmp.file("handler.sh"), fs::perms::owner_all);
  std::string types, defaults = "[Default Applications]\n";
  for (const char* scheme : kSchemes) {
    types += std::string("x-scheme-handler/") + scheme + ";";
    defaults += std::string("x-scheme-handler/") + scheme + "=e2e-handler.desktop\n";
  }
  testsupport::writeText(tmp.file("xdg-data/applications/e2e-handler.desktop"),
                         "[Desktop Entry]\nType=Application\nName=E2E handler\nExec=" + tmp.file("handler.sh") +
                             " %u\nNoDisplay=true\nMimeType=" + types + "inode/directory;text/plain;\n");
  testsupport::writeText(tmp.file("xdg-config/mimeapps.list"),
                         defaults + "inode/directory=e2e-handler.desktop\ntext/plain=e2e-handler.desktop\n");

  e2e::Site site = e2e::pageSite(kPage);
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) { c["MainUrl"] = site.origin() + "/"; });
  ASSERT_FALSE(bundle.empty());
  {
    e2e::AppshellRun app(bundle, tmp.file("data"), "", 25, tmp.file("stderr.txt"));
    const bool done =
        e2e::Site::waitUntil([&] { return e2e::readFile(handed).find("e2eapp://done") != std::string::npos; }, 40);
    app.join();
    ASSERT_TRUE(done) << "the other application's address did not arrive\n" << app.errors();
  }
  EXPECT_EQ(site.reportsOf("tried").size(), 9u);
  EXPECT_EQ(site.reportsOf("loaded").size(), 1u) << "the page stayed: no local address was shown in its place";
  EXPECT_EQ(e2e::readFile(handed), "e2eapp://done\n") << "only the other application's address was handed out";
}

TEST(OutsideHandlersEndToEnd, TheAppStartsWhenHomeNamesNoFolder) {
  testsupport::TempDir tmp;
  const std::string missing = tmp.file("no-such-home");
  setenv("HOME", missing.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_CACHE_HOME");
  e2e::Site site =
      e2e::pageSite("<!doctype html><html><body><script>REPORT\nreport('loaded', '1');</script></body></html>");
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) { c["MainUrl"] = site.origin() + "/"; });
  ASSERT_FALSE(bundle.empty());
  e2e::AppshellRun app(bundle, tmp.file("data"), "", 15, tmp.file("stderr.txt"));
  const bool loaded = site.waitFor("loaded", 30);
  const int status = app.join();
  EXPECT_TRUE(loaded) << app.errors();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << app.errors();
}

}  // namespace
