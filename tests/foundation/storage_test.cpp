/*
 * Checks what the app keeps on disk: its folders, atomic file writes, user defaults, the keychain
 * store and bundle lookup. Most tests change a store, let it go or reset it, and open the same
 * path again, so that the values read back come from the file and not from memory. User defaults
 * gather the changes of a turn and write them when the loop drains, on synchronize or on
 * destruction, which is why many stores live in a scope of their own. Other tests put damaged or
 * leftover files in place first and check that opening a store loses nothing that could still be
 * read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/KeychainStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestSupport.h"

using namespace plat;

class Storage : public testsupport::AppTest {};

TEST_F(Storage, FoldersArePrivate) {
  for (const std::string& dir :
       {AppFolders::documents(), AppFolders::caches(), AppFolders::preferences(), AppFolders::tmp()}) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0) << dir;
    // The mask leaves the permission bits alone, without the file type that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
  }
}

// A forked child is ended in the middle of a write, and the parent then looks at the file it left.
TEST_F(Storage, AtomicWriterLeavesOldFileWholeWhenProcessDiesBeforeRename) {
  std::string path = AppFolders::documents() + "/file.txt";
  ASSERT_TRUE(writeFileAtomically(path, "old content"));
  pid_t child = fork();
  if (child == 0) {
    // The child writes a large replacement and is killed while writing.
    std::string big(64 << 20, 'x');
    alarm(0);
    // A second thread ends the whole child after about a millisecond. _exit runs no destructors or
    // exit handlers, so nothing gets to tidy up the half-done write.
    std::thread([] {
      usleep(1000);
      _exit(9);
    }).detach();
    writeFileAtomically(path, big);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  auto now = readFile(path);
  ASSERT_TRUE(now);
  // Either content passes, because the timing decides whether the 64 MiB write got through before
  // the exit. Any other size would mean that the target itself was written piece by piece.
  EXPECT_TRUE(*now == "old content" || now->size() == (64u << 20)) << "partial file of " << now->size();
  // No temporary file is mistaken for the file itself.
  ASSERT_TRUE(writeFileAtomically(path, "new"));
  EXPECT_EQ(*readFile(path), "new");
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The write above named no mode, so this checks the default one.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Storage, AtomicWriterReportsFailure) {
  std::string error;
  // The parent folder does not exist, so the write cannot succeed, and the reason must come back
  // through the last argument.
  EXPECT_FALSE(writeFileAtomically("/nonexistent-dir/x/file", "x", 0600, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(Storage, UserDefaultsSurviveARestart) {
  std::string path = AppFolders::preferences() + "/test.plist";
  {
    // The end of this scope destroys the defaults, which writes the pending changes. The second
    // object below then has only the file to read from.
    UserDefaults d(path);
    d.setBool("firstOpen", true);
    d.setInteger("appOpenNumber", 3);
    d.setString("dateRecord", "2026-12-21");
    d.setObject("cssDic", Value::dictionary());
    d.setString("gone", "x");
    d.removeObjectForKey("gone");
  }
  UserDefaults again(path);
  EXPECT_TRUE(again.boolForKey("firstOpen"));
  EXPECT_EQ(again.integerForKey("appOpenNumber"), 3);
  EXPECT_EQ(again.stringForKey("dateRecord"), "2026-12-21");
  EXPECT_TRUE(again.objectForKey("cssDic").isDictionary());
  EXPECT_FALSE(again.hasKey("gone"));
  // The number was stored as an integer and is read here as text.
  EXPECT_EQ(again.stringForKey("appOpenNumber"), "3");
}

TEST_F(Storage, UserDefaultsChangesOfATurnGoInOneWriteAfterIt) {
  std::string path = AppFolders::preferences() + "/turn.plist";
  UserDefaults d(path);
  // Sets the key 101 times within one turn of the loop. The file must not appear until the turn is
  // over, and then holds the last value, 100.
  for (int i = 0; i <= 100; ++i) d.setInteger("n", i);
  d.setString("last", "yes");
  d.removeObjectForKey("never");
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written during the turn";
  ASSERT_TRUE(loop_->drain());
  EXPECT_EQ(UserDefaults(path).integerForKey("n"), 100);
  EXPECT_EQ(UserDefaults(path).stringForKey("last"), "yes");
  // A change left pending is written when the defaults go.
  {
    UserDefaults e(path);
    e.setString("last", "again");
  }
  EXPECT_EQ(UserDefaults(path).stringForKey("last"), "again");
}

TEST_F(Storage, BrokenDefaultsFileStartsEmpty) {
  std::string path = AppFolders::preferences() + "/broken.plist";
  // The text breaks off inside a key, so the list cannot be parsed and "a" must not show up as a
  // key.
  testsupport::writeText(path, "<plist><dict><key>a");
  UserDefaults d(path);
  EXPECT_FALSE(d.hasKey("a"));
  d.setString("a", "b");
  // Writes at once, without waiting for the loop or the destructor, so the next object can read
  // the value while this one still exists.
  d.synchronize();
  EXPECT_EQ(UserDefaults(path).stringForKey("a"), "b");
}

TEST_F(Storage, KeychainKeepsItemsInAPrivateFile) {
  Bytes secret{'s', 'e', 'c', 'r', 'e', 't'};
  ASSERT_TRUE(KeychainStore::shared().set("com.example.Quillon", "uuid", secret));
  // Drops the shared store, so that the next call to shared() builds a new one and must load the
  // item from its file.
  KeychainStore::resetShared();
  auto back = KeychainStore::shared().get("com.example.Quillon", "uuid");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, secret);
  EXPECT_FALSE(KeychainStore::shared().get("com.example.Quillon", "other"));
  struct stat st {};
  ASSERT_EQ(::stat(KeychainStore::sharedPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(KeychainStore::sharedPath(), AppFolders::root() + "/Keychain/Keychain.plist");  // outside Library/
  EXPECT_TRUE(KeychainStore::shared().remove("com.example.Quillon", "uuid"));
  EXPECT_FALSE(KeychainStore::shared().get("com.example.Quillon", "uuid"));
}

TEST_F(Storage, KeychainOfAnEarlierVersionIsMovedOutOfLibrary) {
  // This is where the file lay before. The store is filled there directly, and the move is then
  // seen through the first use of the shared store after its reset.
  const std::string earlier = AppFolders::ensure("Library") + "/Keychain.plist";
  {
    KeychainStore old(earlier);
    ASSERT_TRUE(old.set("com.example.Quillon", "uuid", Bytes{'i', 'd'}));
  }
  KeychainStore::resetShared();
  EXPECT_EQ(KeychainStore::shared().get("com.example.Quillon", "uuid"), (Bytes{'i', 'd'}));
  EXPECT_TRUE(plat::fileExists(KeychainStore::sharedPath()));
  EXPECT_FALSE(plat::fileExists(earlier));
}

TEST_F(Storage, BundleResourcesAndInfo) {
  std::string dir = data_->file("bundle");
  Value info = Value::dictionary();
  info["CFBundleIdentifier"] = "com.example.app";
  info["CFBundleShortVersionString"] = "2.1";
  info["CFBundleDisplayName"] = "示例";
  testsupport::writeText(dir + "/Info.plist", info.toXmlPlist());
  testsupport::writeText(dir + "/LoadFail/index.html", "<html></html>");
  testsupport::writeText(dir + "/plz.js", "x");
  std::string error;
  ASSERT_TRUE(Bundle::setMain(dir, &error)) << error;
  EXPECT_EQ(Bundle::main().identifier(), "com.example.app");
  EXPECT_EQ(Bundle::main().displayName(), "示例");
  // A leading slash and a subfolder in the name are accepted, and the name is still taken relative
  // to the bundle.
  EXPECT_TRUE(Bundle::main().pathForResource("/LoadFail/index", "html"));
  EXPECT_TRUE(Bundle::main().pathForResource("plz", "js"));
  EXPECT_FALSE(Bundle::main().pathForResource("missing", "js"));
  // This path would lead back to the plz.js that was found above, so the empty result comes from
  // the parent step in the name and not from an absent file.
  EXPECT_FALSE(Bundle::main().pathForResource("../bundle/plz", "js"));
  // The folder was never created, so setMain must fail and give a reason.
  EXPECT_FALSE(Bundle::setMain(data_->file("nothing"), &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(Storage, ABundleNamedRelativelyOrThroughALinkIsKeptAsItsOneCanonicalPath) {
  namespace fs = std::filesystem;
  // The base is made canonical first. Otherwise a link in the path of the temporary folder would
  // make the expected text differ from what the bundle reports.
  const fs::path dir = fs::canonical(data_->file("")) / "real bundle";
  testsupport::writeText((dir / "Info.plist").string(), Value::dictionary().toXmlPlist());
  testsupport::writeText((dir / "plz.js").string(), "x");
  fs::create_directory_symlink(dir, dir.parent_path() / "link");
  const std::string expected = dir.string();
  // Four spellings of one folder: relative with a trailing slash, relative with a dot step,
  // through the link, and through a parent step followed by the link.
  for (const std::string& named : {fs::relative(dir).string() + "/", fs::relative(dir).string() + "/./",
                                   (dir.parent_path() / "link").string(), (dir / ".." / "link").string()}) {
    std::string error;
    ASSERT_TRUE(Bundle::setMain(named, &error)) << named << ": " << error;
    EXPECT_EQ(Bundle::main().directory(), expected) << named;
    EXPECT_EQ(Bundle::main().pathForResource("plz", "js"), expected + "/plz.js") << named;
  }
}

TEST_F(Storage, AKeychainItemUnderABrokenServiceNameKeepsEveryItem) {
  std::string path = AppFolders::root() + "/keychain-test.plist";
  {
    KeychainStore store(path);
    ASSERT_TRUE(store.set("app.Quillon", "id", Bytes{1, 2, 3}));
    // Neither name is valid UTF-8. Writing them must not spoil the file for the sound item beside
    // them, and both must be found again under the same bytes.
    ASSERT_TRUE(store.set("\xFF", "\xC0\xC0", Bytes{9}));
  }
  KeychainStore again(path);
  EXPECT_EQ(again.get("app.Quillon", "id"), (Bytes{1, 2, 3}));
  EXPECT_EQ(again.get("\xFF", "\xC0\xC0"), (Bytes{9}));
}

TEST_F(Storage, AStoreFileThatNoLongerParsesIsSetAsideNotReplaced) {
  namespace fs = std::filesystem;
  for (bool keychain : {false, true}) {
    // Each kind of store gets a folder of its own, so the count below sees only the files that its
    // own store set aside.
    std::string dir = AppFolders::ensure(keychain ? "k" : "p");
    std::string path = dir + "/store.plist";
    testsupport::writeText(path, "<plist><dict><key>cookies</key><string>half");
    if (keychain) {
      KeychainStore store(path);
      // Storing a value makes the store write its file, which is the moment when the unreadable
      // one could be lost.
      store.set("s", "a", Bytes{1});
    } else {
      UserDefaults defaults(path);
      // This change is written when the scope ends, before the folder is listed.
      defaults.setString("k", "v");
    }
    int asides = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      // Only the start of the name is fixed, so the file is found by its prefix. It must hold the
      // damaged text unchanged, and there must be exactly one, even though the store has written
      // since.
      if (name.starts_with("store.plist.unreadable-")) {
        ++asides;
        EXPECT_EQ(*readFile(entry.path().string()), "<plist><dict><key>cookies</key><string>half");
      }
    }
    EXPECT_EQ(asides, 1) << (keychain ? "keychain" : "defaults");
  }
}

TEST_F(Storage, AStoreRemovesTheTemporaryFilesOfKilledWritesWhenItOpens) {
  namespace fs = std::filesystem;
  std::string dir = AppFolders::preferences();
  std::string path = dir + "/app.plist";
  // A leftover is known by a dot, the store's file name, ".tmp-" and exactly six characters. The
  // second file belongs to another store, and "keep-me" has seven characters, so both must stay.
  testsupport::writeText(dir + "/.app.plist.tmp-a1B2c3", "half");
  testsupport::writeText(dir + "/.other.plist.tmp-a1B2c3", "not ours");
  testsupport::writeText(dir + "/.app.plist.tmp-keep-me", "not a temporary");
  // Opening the store is what clears the leftovers, as nothing has been set yet when the files are
  // checked.
  UserDefaults defaults(path);
  EXPECT_FALSE(fs::exists(dir + "/.app.plist.tmp-a1B2c3"));
  EXPECT_TRUE(fs::exists(dir + "/.other.plist.tmp-a1B2c3"));
  EXPECT_TRUE(fs::exists(dir + "/.app.plist.tmp-keep-me"));
  defaults.setString("k", "v");
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".app.plist.tmp-") &&
                 entry.path().filename().string().size() == std::string(".app.plist.tmp-").size() + 6)
        << "a write leaves no temporary file";
}

TEST_F(Storage, AValueNoPropertyListCanHoldIsNotKeptAndLosesNothing) {
  std::string path = AppFolders::preferences() + "/dates.plist";
  {
    UserDefaults d(path);
    d.setString("kept", "yes");
    d.setObject("ancient", Value(Date{-2000000000.0}));  // 1906: a date like any other
    // NaN is no point in time, so the value is refused as it is set and the key is absent at once.
    // The two good values must still reach the file.
    d.setObject("never", Value(Date{std::nan("")}));
    EXPECT_FALSE(d.hasKey("never"));
  }
  UserDefaults again(path);
  EXPECT_EQ(again.stringForKey("kept"), "yes");
  EXPECT_EQ(again.objectForKey("ancient"), Value(Date{-2000000000.0}));
}

// A binary property list of `items` in which the date 1970-01-01 of the key
// "broken" is made NaN, as a damaged or foreign file may hold it.
std::string withNaNDate(Value items) {
  // The list is taken by value, so the added key does not reach the caller's copy.
  items["broken"] = Date{0};
  std::string bytes = items.toBinaryPlist();
  // Binary property lists count dates in seconds from 2001-01-01, and 1970-01-01 lies 978307200
  // seconds before that.
  const double placeholder = -978307200.0, nan = std::nan("");
  std::uint64_t from = 0, to = 0;
  std::memcpy(&from, &placeholder, 8);
  std::memcpy(&to, &nan, 8);
  // 0x33 is the marker byte of a date in a binary property list. Searching for it together with
  // the eight bytes after it makes a chance match unlikely.
  std::string pattern = "\x33", replacement = "\x33";
  // The format stores the number with its highest byte first, so the bytes are taken from shift 56
  // down to 0 whatever the machine's own order.
  for (int shift = 56; shift >= 0; shift -= 8) {
    pattern += static_cast<char>((from >> shift) & 0xFF);
    replacement += static_cast<char>((to >> shift) & 0xFF);
  }
  const std::size_t at = bytes.find(pattern);
  // An ASSERT cannot be used here because it returns without a value. The failure is recorded, and
  // the bytes go back unpatched.
  EXPECT_NE(at, std::string::npos);
  // Both patterns are nine bytes long, so no later byte moves and the offsets stored in the list
  // stay right.
  if (at != std::string::npos) bytes.replace(at, pattern.size(), replacement);
  return bytes;
}

TEST_F(Storage, AStoredValueThatCannotBeStoredAgainIsDroppedAndTheRestIsSaved) {
  // User defaults: the bad value is dropped on reading, named in the log, and
  // what is set afterwards survives the next start.
  const std::string path = AppFolders::preferences() + "/nan.plist";
  Value defaults = Value::dictionary();
  defaults["kept"] = "yes";
  ASSERT_TRUE(writeFileAtomically(path, withNaNDate(defaults), 0600));
  setLogVerbose(true);
  testing::internal::CaptureStderr();
  {
    // The scope ends before the captured log is read, so messages from the write on destruction
    // are in it too.
    UserDefaults d(path);
    EXPECT_EQ(d.stringForKey("kept"), "yes");
    EXPECT_FALSE(d.hasKey("broken"));
    d.setString("later", "set after the start");
  }
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("\"broken\" dropped"), std::string::npos) << log;
  // With the bad value dropped on reading, the later save must go through without a complaint.
  EXPECT_EQ(log.find("not saved"), std::string::npos) << log;
  UserDefaults again(path);
  EXPECT_EQ(again.stringForKey("later"), "set after the start");
  EXPECT_EQ(again.stringForKey("kept"), "yes");

  // The keychain store alike.
  Value services = Value::dictionary();
  // The file maps a service to its accounts and each account to its bytes. The "broken" date thus
  // stands at the top level, where a service would be.
  services["com.example.Quillon"]["uuid"] = Bytes{'i', 'd'};
  const std::string keychain = AppFolders::root() + "/nan-keychain.plist";
  ASSERT_TRUE(writeFileAtomically(keychain, withNaNDate(services), 0600));
  testing::internal::CaptureStderr();
  {
    KeychainStore store(keychain);
    EXPECT_TRUE(store.set("com.example.Quillon", "token", Bytes{'t'}));
  }
  log = testing::internal::GetCapturedStderr();
  // The setting is global, so it is turned off again once the second capture is done.
  setLogVerbose(false);
  EXPECT_NE(log.find("\"broken\" dropped"), std::string::npos) << log;
  KeychainStore reopened(keychain);
  EXPECT_EQ(reopened.get("com.example.Quillon", "token"), (Bytes{'t'}));
  // The item that was in the file beside the bad value must have survived the rewrite made for the
  // new token.
  EXPECT_EQ(reopened.get("com.example.Quillon", "uuid"), (Bytes{'i', 'd'}));
}
