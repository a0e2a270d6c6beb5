/*
 * Exercises the life of the app's encrypted configuration. Setting.txt is decrypted and parsed on
 * the first read, kept in memory for the run and saved as a plain copy; when it cannot be used,
 * the copy of an earlier run stands in. The tests write a file, read keys through GetPlist, and
 * call newRun() to make the next read start afresh. They also check the file mode of the copy, the
 * correction of the bottom menu switch, and how failures are logged and reported.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "tests/base/ConfigFixture.h"

using plat::Value;

namespace {
// Holds switches in several spellings (text "1", text "true", the number 1, "0" and empty) and a
// Tabbar with one item, which lets is_bottom_menu stay on.
Value sample() {
  Value d = Value::dictionary();
  d["MainUrl"] = "http://127.0.0.1:8080/";
  d["is_share"] = "1";
  d["is_login"] = "true";
  d["is_pay"] = 1;
  d["is_qcode"] = "0";
  d["is_clear_cache"] = "";
  d["title"] = "中文 标题";
  Value tabs = Value::array();
  Value item = Value::dictionary();
  item["url"] = "http://127.0.0.1:8080/a";
  tabs.push_back(item);
  d["Tabbar"] = tabs;
  d["is_bottom_menu"] = "1";
  return d;
}
}  // namespace

class GetPlistTest : public ConfigTest {};

// Follows the copy over several runs. It is replaced only when the configuration differs, which
// the test sees from the inode number: the same inode means the file was left alone, a new one
// means another file took its place.
TEST_F(GetPlistTest, ReadsTheEncryptedConfigurationAndKeepsA0600Copy) {
  writeSetting(sample());
  EXPECT_EQ(GetPlist::getObjectFormKey("MainUrl").asString(), "http://127.0.0.1:8080/");
  EXPECT_EQ(GetPlist::getObjectFormKey("title").asString(), "中文 标题");
  EXPECT_TRUE(GetPlist::isOn("is_bottom_menu"));  // Tabbar has an item
  EXPECT_TRUE(GetPlist::getObjectFormKey("nothing").isNull());

  struct stat st {};
  ASSERT_EQ(::stat(copyPath().c_str(), &st), 0);
  // The copy holds the decrypted settings, so only its owner may read or write it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Value::fromPlist(*plat::readFile(copyPath()))->operator[]("MainUrl").asString(), "http://127.0.0.1:8080/");

  // Built once per run: a changed file is not read again until the next run.
  Value changed = sample();
  changed["MainUrl"] = "http://other/";
  writeSetting(changed);
  EXPECT_EQ(GetPlist::getObjectFormKey("MainUrl").asString(), "http://127.0.0.1:8080/");
  newRun();
  EXPECT_EQ(GetPlist::getObjectFormKey("MainUrl").asString(), "http://other/");
  // Taken after the second run, so the comparison below starts from the copy holding the changed
  // address.
  ASSERT_EQ(::stat(copyPath().c_str(), &st), 0);

  // A run whose configuration is unchanged leaves the copy as it is (the same
  // file, not a rewrite); a changed one replaces it.
  newRun();
  EXPECT_EQ(GetPlist::getObjectFormKey("MainUrl").asString(), "http://other/");
  struct stat again {};
  ASSERT_EQ(::stat(copyPath().c_str(), &again), 0);
  EXPECT_EQ(again.st_ino, st.st_ino);
  // Going back to the first sample is again a change from what the copy holds, so the file is
  // replaced.
  writeSetting(sample());
  newRun();
  EXPECT_EQ(GetPlist::getObjectFormKey("MainUrl").asString(), "http://127.0.0.1:8080/");
  ASSERT_EQ(::stat(copyPath().c_str(), &again), 0);
  EXPECT_NE(again.st_ino, st.st_ino);
  EXPECT_EQ(Value::fromPlist(*plat::readFile(copyPath()))->operator[]("MainUrl").asString(), "http://127.0.0.1:8080/");
}

TEST_F(GetPlistTest, SwitchesReadByTheSharedRule) {
  writeSetting(sample());
  EXPECT_TRUE(GetPlist::isOn("is_share"));         // "1"
  EXPECT_TRUE(GetPlist::isOn("is_login"));         // "true"
  EXPECT_TRUE(GetPlist::isOn("is_pay"));           // number 1
  EXPECT_FALSE(GetPlist::isOn("is_qcode"));        // "0"
  EXPECT_FALSE(GetPlist::isOn("is_clear_cache"));  // ""
  EXPECT_FALSE(GetPlist::isOn("isOpenUPPay"));     // absent
}

// The bottom menu needs a Tabbar array with at least one dictionary in it. The file says "1" in
// all the cases, so what turns the switch off is the Tabbar alone.
TEST_F(GetPlistTest, EmptyOrMalformedTabbarTurnsTheBottomMenuOffInMemoryOnly) {
  Value notItems = Value::array();
  notItems.mutableArray().push_back("http://a/");
  notItems.mutableArray().push_back(Value::array());
  Value oneItem = Value::dictionary();
  oneItem["btn_url"] = "http://a/";
  // An empty optional removes the key. "no item dictionaries" is a non-empty array holding a text
  // and an array, so checking the size alone would not catch it.
  const std::pair<const char*, std::optional<Value>> cases[] = {
      {"absent", std::nullopt},       {"empty", Value::array()},          {"a dictionary", oneItem},
      {"a text", Value("http://a/")}, {"no item dictionaries", notItems},
  };
  for (const auto& [what, tabbar] : cases) {
    newRun();
    Value d = sample();
    if (tabbar)
      d["Tabbar"] = *tabbar;
    else
      d.erase("Tabbar");
    writeSetting(d);
    EXPECT_FALSE(GetPlist::isOn("is_bottom_menu")) << what;
    // The forced value is a boolean, while the file held text, which shows that the value in
    // memory was replaced.
    EXPECT_TRUE(GetPlist::getObjectFormKey("is_bottom_menu").isBool());
    // The copy keeps what the file says.
    EXPECT_EQ(Value::fromPlist(*plat::readFile(copyPath()))->operator[]("is_bottom_menu").asString(), "1") << what;
  }
}

// One good run creates the copy. Each case then breaks Setting.txt at a different stage (decoding,
// decryption, text encoding, parsing, kind of root) or removes it, and the reads must still give
// the values of the copy.
TEST_F(GetPlistTest, FallsBackToTheCopyOfAnEarlierRun) {
  writeSetting(sample());
  ASSERT_EQ(GetPlist::getObjectFormKey("MainUrl").asString(), "http://127.0.0.1:8080/");
  const std::string goodCopy = *plat::readFile(copyPath());
  const std::string good = encrypted(sample().toXmlPlist());

  Value otherKey = sample();
  otherKey["MainUrl"] = "http://wrong-key/";
  // Its address differs from the good one, so the test would notice if this text were ever
  // accepted.
  const std::string wrongKey =
      *SettingCipher::encrypt(otherKey.toXmlPlist(), "AAAAAAAAAAAAAAAA", plat::BuildSettings::get("setting_iv"));
  // A lone E9 byte is é in Latin-1 but not valid UTF-8, so decryption succeeds and the text check
  // has to refuse it.
  const std::string latin1 =
      *SettingCipher::encrypt("<plist><dict><key>a</key><string>\xE9</string></dict></plist>",
                              plat::BuildSettings::get("setting_key"), plat::BuildSettings::get("setting_iv"));
  struct Case {
    const char* what;
    std::optional<std::string> file;
  } cases[] = {
      {"not Base64", std::string("this is not base64!")},
      {"empty", std::string("")},
      {"truncated", good.substr(0, good.size() / 2)},
      {"one block short", good.substr(0, good.size() - 24) + "===="},
      {"wrong key", wrongKey},
      {"non-UTF-8 file", std::string("\xff\xfe") + good},
      {"decrypts to non-UTF-8", latin1},
      {"decrypts to a broken property list", encrypted("<plist><dict><key>MainUrl</key><string>http://cut/")},
      {"decrypts to a list", encrypted(Value::array().toXmlPlist())},
      {"missing", std::nullopt},
  };
  for (const auto& c : cases) {
    newRun();
    // Removed first so that the "missing" case does not find the file of the case before it.
    std::remove((bundle_ + "/Setting.txt").c_str());
    if (c.file) writeSettingText(*c.file);
    EXPECT_EQ(GetPlist::getObjectFormKey("MainUrl").asString(), "http://127.0.0.1:8080/") << c.what;
    EXPECT_TRUE(GetPlist::isOn("is_share")) << c.what;
    // A failed run must not touch the copy, or the next failure would have nothing to fall back
    // on.
    EXPECT_EQ(*plat::readFile(copyPath()), goodCopy) << c.what << ": the copy is unchanged";
  }
}

// Separates two outcomes of a broken file. With a copy to fall back on, the reason goes to the log
// and loadFailure stays empty; without one, no key can be read and loadFailure holds the reason.
TEST_F(GetPlistTest, ABrokenConfigurationIsNamedInOneLogLineAndInTheLoadFailure) {
  writeSetting(sample());
  ASSERT_EQ(GetPlist::getObjectFormKey("MainUrl").asString(), "http://127.0.0.1:8080/");
  EXPECT_FALSE(GetPlist::loadFailure());
  // After a good run: the last good copy, and one line saying why.
  newRun();
  writeSettingText(encrypted("<plist><dict><key>MainUrl</key>"));
  plat::setLogVerbose(true);
  // Capture begins only after the files are written, so the single line counted below comes from
  // the read itself.
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetPlist::getObjectFormKey("MainUrl").asString(), "http://127.0.0.1:8080/");
  std::string err = testing::internal::GetCapturedStderr();
  plat::setLogVerbose(false);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("GetPlist: Setting.txt decrypts but its property list"), std::string::npos) << err;
  EXPECT_FALSE(GetPlist::loadFailure()) << "the copy is in use";

  // A fresh install with a broken file or another build's key: the reason is kept for the window.
  for (const std::string& file :
       {encrypted("<plist><dict>"),
        *SettingCipher::encrypt(sample().toXmlPlist(), "AAAAAAAAAAAAAAAA", plat::BuildSettings::get("setting_iv"))}) {
    newRun();
    // Without this the copy from the start of the test would stand in and no failure would be
    // reported.
    std::remove(copyPath().c_str());
    writeSettingText(file);
    EXPECT_TRUE(GetPlist::getObjectFormKey("MainUrl").isNull());
    std::optional<std::string> why = GetPlist::loadFailure();
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("Setting.txt"), std::string::npos) << *why;
    EXPECT_NE(why->find("no configuration"), std::string::npos) << *why;
    EXPECT_FALSE(plat::fileExists(copyPath()));
  }
}

// With neither a usable file nor a copy, reads give null, false, 0 or an empty dictionary. This
// empty state is not kept as the run's configuration, so isLoaded stays false and a later read can
// still succeed.
TEST_F(GetPlistTest, NothingDecryptsOnTheFirstRunSoEveryKeyIsAbsent) {
  writeSettingText("not base64 at all");
  EXPECT_TRUE(GetPlist::getObjectFormKey("MainUrl").isNull());
  EXPECT_FALSE(GetPlist::isOn("is_bottom_menu"));
  EXPECT_EQ(GetPlist::integerValue("todayOpenNumber"), 0);
  EXPECT_EQ(GetPlist::getDicWithPlist().size(), 0u);
  EXPECT_FALSE(GetPlist::isLoaded());
  EXPECT_FALSE(plat::fileExists(copyPath()));
  // Each later read tries again: a file that now decrypts is picked up in the same run.
  writeSetting(sample());
  EXPECT_EQ(GetPlist::getObjectFormKey("MainUrl").asString(), "http://127.0.0.1:8080/");
  EXPECT_TRUE(GetPlist::isLoaded());
}

// These texts decrypt correctly, so only the check of the parsed root can turn them away. Two are
// well-formed property lists with an array and a text as root, the other two are no property
// lists.
TEST_F(GetPlistTest, RootThatIsNotADictionaryReadsAsEmpty) {
  for (const std::string& plain : {Value::array().toXmlPlist(), Value("text").toXmlPlist(),
                                   std::string("<html>no</html>"), std::string("plain words")}) {
    newRun();
    writeSettingText(encrypted(plain));
    EXPECT_EQ(GetPlist::getDicWithPlist().size(), 0u) << plain;
    EXPECT_TRUE(GetPlist::getObjectFormKey("MainUrl").isNull());
  }
}

TEST_F(GetPlistTest, DecryptWithTextUsesTheBuildKeyAndIv) {
  const std::string plain = sample().toXmlPlist();
  auto enc = GetPlist::encrypt(plain, 0, plat::BuildSettings::get("setting_key"));
  ASSERT_TRUE(enc);
  EXPECT_EQ(GetPlist::decryptWithText(*enc), plain);
  // Another build's key reads nothing.
  ASSERT_TRUE(plat::BuildSettings::override("setting_key", "0123456789abcdef"));
  // The override takes effect within the same run, so the key is looked up at each call rather
  // than remembered.
  EXPECT_FALSE(GetPlist::decryptWithText(*enc));
}

TEST_F(GetPlistTest, MissingConfigurationIsLoggedOncePerChangeOfState) {
  plat::setLogVerbose(true);
  // Counts log entries by their prefix; searching on from at + 1 keeps it from finding the same
  // entry twice.
  auto logLines = [](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("GetPlist:"); at != std::string::npos; at = text.find("GetPlist:", at + 1)) ++n;
    return n;
  };
  // No Setting.txt and no copy: many reads, one state, its lines once.
  testing::internal::CaptureStderr();
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(GetPlist::isOn("is_share"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(logLines(err), 2u) << err;  // no Setting.txt; no configuration
  // A changed state (a file that does not decrypt) is logged again, once.
  writeSettingText("not base64 at all");
  // A fresh capture keeps the two lines of the first state out of this count.
  testing::internal::CaptureStderr();
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(GetPlist::getObjectFormKey("MainUrl").isNull());
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(logLines(err), 2u) << err;
  EXPECT_NE(err.find("Setting.txt"), std::string::npos) << err;
  plat::setLogVerbose(false);
}
