// Maps and contacts in the real app. The map check asks the desktop for the
// scheme's handler: "BDMap" is there only once the test registers a "baidumap"
// handler in a data folder of its own. A page adds a contact to a vCard file,
// reads it back, and opens the picker, whose first row the test clicks in the
// real window (seen on a capture of the X display first).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/ui/ContactPickerViewController.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

// The page asks once per load and passes the raw answer on under "bd", so each run of the app adds
// one report.
const char* kMapPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
REPORT
function bd(t) { report('bd', t); }
window.addEventListener('load', function () {
  ZRQJSBridge({methodName: 'checkMap', mapType: 'BDMap', callbackMethod: 'bd'});
});
</script></body></html>)";

// Each bridge call starts in the callback of the one before: the book is read only after the add
// has answered, and the picker is asked for only after the list has come back.
const char* kContactsPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
REPORT
function picked(t) { report('picked', t); }
function all(t) { report('all', t); ZRQJSBridge({methodName: 'getContact', callbackMethod: 'picked'}); }
function added(t) { report('added', t); ZRQJSBridge({methodName: 'getAllContact', callbackMethod: 'all'}); }
window.addEventListener('load', function () {
  ZRQJSBridge({methodName: 'addContact', callbackMethod: 'added',
               contact: {firstName: '美', lastName: 'Zhao', telNums: ['555 0101'], workEmails: ['mei@work.example']}});
});
</script></body></html>)";

// Two runs against one site and one bundle differ only in the handler files written between them,
// so a changed answer can only come from the desktop's settings.
TEST(MapsEndToEnd, CheckMapFollowsTheDesktopsSchemeHandlers) {
  testsupport::TempDir tmp;
  // The desktop's applications and defaults come from the test's own folders.
  setenv("XDG_DATA_HOME", tmp.file("xdg-data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", tmp.file("xdg-config").c_str(), 1);
  std::filesystem::create_directories(tmp.file("xdg-data/applications"));
  std::filesystem::create_directories(tmp.file("xdg-config"));

  e2e::Site site = e2e::pageSite(kMapPage);
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["jsCallNativeNav"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  // Each run gets a data folder named after it, so the second starts with nothing stored by the
  // first. The app is joined before the expectation, whose message then holds the errors of the
  // finished run.
  const auto run = [&](const char* name) {
    e2e::AppshellRun app(bundle, tmp.file(std::string("data-") + name), "", 8, tmp.file(std::string(name) + ".txt"));
    const bool answered = site.waitFor("bd", 25);
    app.join();
    EXPECT_TRUE(answered) << app.errors();
  };
  run("without");
  testsupport::writeText(tmp.file("xdg-data/applications/e2e-baidumap.desktop"),
                         "[Desktop Entry]\nType=Application\nName=E2E map\nExec=true %u\nNoDisplay=true\n"
                         "MimeType=x-scheme-handler/baidumap;\n");
  // The desktop entry says it can open the scheme; this list makes it the default. The value must
  // be the entry's file name in the applications folder.
  testsupport::writeText(tmp.file("xdg-config/mimeapps.list"),
                         "[Default Applications]\nx-scheme-handler/baidumap=e2e-baidumap.desktop\n");
  run("with");

  const std::vector<std::string> answers = site.reportsOf("bd");
  // Stops here on a missing or extra answer, since the indexes below rely on run order: 0 is
  // "without", 1 is "with".
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], "{  \"code\": \"0\",  \"mapType\": \"BDMap\"}");
  EXPECT_EQ(answers[1], "{  \"code\": \"1\",  \"mapType\": \"BDMap\"}");
}

TEST(ContactsEndToEnd, APageAddsAContactReadsItBackAndPicksItInTheRealWindow) {
  e2e::XDisplay x(800, 1400);
  ASSERT_TRUE(x.ok()) << "no private X server";
  testsupport::TempDir tmp;
  const std::string book = tmp.file("book.vcf");
  // The card already in the book carries a property of its own, to show that adding a contact
  // doesn't rewrite what was there.
  const std::string kept = "BEGIN:VCARD\nVERSION:4.0\nFN:Kept\nN:Kept;;;;\nX-CUSTOM:byte for byte\nEND:VCARD\n";
  testsupport::writeText(book, kept);
  e2e::Site site = e2e::pageSite(kContactsPage);
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["isContacts"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  // Has to be set before the spawn, because a process takes its environment when it starts.
  setenv("GDK_SCALE", "1", 1);
  const pid_t app = x.spawn({APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device", "iphone8",
                             "--build-setting", "address_book_file=" + book, "--exit-after", "40"},
                            tmp.file("stderr.txt"));
  ASSERT_GT(app, 0);
  // A failed ASSERT leaves the test at once, so every failing path below calls this first;
  // otherwise the app would keep running.
  const auto stop = [&] {
    kill(app, SIGTERM);
    x.wait(app, 10);
  };

  // "all" is reported only after the add's callback has run, so this one wait covers both steps.
  const bool read = site.waitFor("all", 30);
  if (!read) stop();
  ASSERT_TRUE(read) << e2e::readFile(tmp.file("stderr.txt"));
  EXPECT_EQ(site.reportsOf("added"), std::vector<std::string>{"1"});
  const std::string text = e2e::readFile(book);
  // The old card must still be the file's exact beginning, with the new one after it.
  EXPECT_EQ(text.substr(0, kept.size()), kept);
  // A vCard's N field puts the family name before the given name.
  EXPECT_NE(text.find("N:Zhao;美;;;"), std::string::npos) << text;
  auto all = plat::Value::fromJson(site.reportsOf("all").at(0));
  ASSERT_TRUE(all && all->size() == 2) << site.reportsOf("all").at(0);
  EXPECT_EQ(all->at(1)["firstName"].asString(), "美");
  // The number and the work address went in as lists, and the address comes back under "emails".
  EXPECT_EQ(all->at(1)["telNums"].at(0).asString(), "555 0101");
  EXPECT_EQ(all->at(1)["emails"].at(0).asString(), "mei@work.example");

  // The picker covers the page: its light bar at the top, white rows below.
  constexpr int kScale = 1;  // GDK_SCALE=1: a pixel a point
  const auto pixel = [&](const e2e::XCapture& cap, double px, double py) {
    return cap.at(int(px * kScale), int(py * kScale));
  };
  bool shown = false;
  std::uint32_t seen[2] = {0, 0};
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !shown && std::chrono::steady_clock::now() < end;) {
    auto cap = x.capture();
    if (cap && cap->width >= 375) {
      seen[0] = pixel(*cap, 300, 40);
      // 64 + 2 * 60 + 30 = 214 is the middle of a third row under a 64-point bar; with two
      // contacts in the book, that row has no text to hit.
      seen[1] = pixel(*cap, 300, 64 + 2 * 60 + 30);
    }
    // Both colours must match: a blank white page would pass the row check but not the bar's.
    shown = seen[0] == 0xF7F7F7 && seen[1] == 0xFFFFFF;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!shown) stop();
  ASSERT_TRUE(shown) << "the contact picker never showed: bar " << std::hex << seen[0] << ", rows " << seen[1] << " "
                     << e2e::readFile(tmp.file("stderr.txt"));

  // A real click on the second row picks the new contact.
  const double rowY =
      plat::ContactPickerViewController::kBarHeight + 1.5 * plat::ContactPickerViewController::kRowHeight;
  // One and a half rows below the bar is the middle of the second row, where the list read above
  // had the new contact at index 1.
  ASSERT_TRUE(x.click(int(200 * kScale), int(rowY * kScale)));
  const bool picked = site.waitFor("picked", 20);
  stop();
  ASSERT_TRUE(picked) << e2e::readFile(tmp.file("stderr.txt"));
  auto contact = plat::Value::fromJson(site.reportsOf("picked").at(0));
  ASSERT_TRUE(contact) << site.reportsOf("picked").at(0);
  EXPECT_EQ((*contact)["lastName"].asString(), "Zhao");
  EXPECT_EQ((*contact)["firstName"].asString(), "美");
}

}  // namespace
