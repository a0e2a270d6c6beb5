// The appshell-settings tool as a process, and its agreement with `openssl enc`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Value.h"
#include "tests/support/TestSupport.h"

namespace {

// Sixteen characters each: a full AES-128 key and an IV of one block. The bad-input cases depend
// on that length, with a key of 15 and an IV of 17.
const std::string kKey = "Ab3dEf6hIj9kLm2n";
const std::string kIv = "qwertyuiopasdfgh";

std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  // The unsigned loop variable keeps bytes above 127, as in Chinese text, from becoming negative
  // indexes. 'A' is 0x41, so it gives d[4] and d[1], "41".
  for (unsigned char c : s) out += {d[c >> 4], d[c & 15]};
  return out;
}

struct ToolRun {
  // The exit code, or -1 when the command did not end by a normal exit.
  int code;
  std::string out, err;
};

class SettingsTool : public ::testing::Test {
 protected:
  std::string tool = std::string(APPSHELL_BINARY_DIR) + "/app/appshell-settings";
  testsupport::TempDir dir;
  std::string plist;

  void SetUp() override {
    plat::Value d = plat::Value::dictionary();
    d["MainUrl"] = "http://127.0.0.1:47811/";
    // Quotes, an ampersand, angle brackets and Chinese text, so the round trip also covers XML
    // escapes and multi-byte characters.
    d["WXAppSecret"] = "s3cr3t \"quoted\" & <tagged> 中文";
    d["is_share"] = "1";
    plist = d.toXmlPlist();
    testsupport::writeText(dir.file("setting.plist"), plist);
  }
  ToolRun run(const std::string& args) {
    // The redirections bind to the last command of a pipe. For a pipe, the output, the error text
    // and the exit code are therefore those of its final stage.
    std::string cmd = args + " >" + dir.file("out") + " 2>" + dir.file("err");
    // system returns a wait status rather than the exit code, hence the macros below. Both files
    // are overwritten by the next run, so their text is read into the result at once.
    int status = std::system(cmd.c_str());
    ToolRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, plat::readFile(dir.file("out")).value_or(""),
              plat::readFile(dir.file("err")).value_or("")};
    return r;
  }
  std::string keys(const std::string& key = kKey, const std::string& iv = kIv) {
    // The blanks at both ends let callers join this straight onto a command and a file name; the
    // single quotes keep the shell from changing the key.
    return " --key '" + key + "' --iv '" + iv + "' ";
  }
};

TEST_F(SettingsTool, RoundTripThroughFilesAndStandardStreams) {
  ASSERT_EQ(run(tool + " encrypt" + keys() + dir.file("setting.plist") + " " + dir.file("Setting.txt")).code, 0);
  auto enc = plat::readFile(dir.file("Setting.txt"));
  ASSERT_TRUE(enc);
  // The cipher text is a single Base64 line without a final newline, the same form that openssl
  // writes with -A.
  EXPECT_EQ(enc->find('\n'), std::string::npos);
  // With no second file name the result goes to standard output.
  ToolRun back = run(tool + " decrypt" + keys() + dir.file("Setting.txt"));
  ASSERT_EQ(back.code, 0) << back.err;
  EXPECT_EQ(back.out, plist);
  // Standard input to standard output, both ways, in one pipe.
  ToolRun piped =
      run("cat " + dir.file("setting.plist") + " | " + tool + " encrypt" + keys() + " | " + tool + " decrypt" + keys());
  ASSERT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(piped.out, plist);
}

TEST_F(SettingsTool, AgreesWithOpensslBothWays) {
  // openssl takes key and IV as hex digits, while the tool takes the characters themselves.
  const std::string ossl = "openssl enc -aes-128-cbc -K " + hex(kKey) + " -iv " + hex(kIv) + " -base64 -A";
  ToolRun theirs = run(ossl + " -in " + dir.file("setting.plist"));
  ASSERT_EQ(theirs.code, 0) << theirs.err;
  testsupport::writeText(dir.file("theirs.txt"), theirs.out);
  ToolRun ours = run(tool + " decrypt" + keys() + dir.file("theirs.txt"));
  ASSERT_EQ(ours.code, 0) << ours.err;
  EXPECT_EQ(ours.out, plist);

  ASSERT_EQ(run(tool + " encrypt" + keys() + dir.file("setting.plist") + " " + dir.file("ours.txt")).code, 0);
  ToolRun back = run(ossl + " -d -in " + dir.file("ours.txt"));
  ASSERT_EQ(back.code, 0) << back.err;
  EXPECT_EQ(back.out, plist);
  // Same key, IV and padding: the same cipher text.
  EXPECT_EQ(*plat::readFile(dir.file("ours.txt")), theirs.out);
}

TEST_F(SettingsTool, BadInputGivesOneLineAndNoOutput) {
  ASSERT_EQ(run(tool + " encrypt" + keys() + dir.file("setting.plist") + " " + dir.file("good.txt")).code, 0);
  const std::string good = *plat::readFile(dir.file("good.txt"));
  // Eight Base64 characters carry four to six bytes, so what remains is no multiple of the 16-byte
  // AES block.
  testsupport::writeText(dir.file("truncated.txt"), good.substr(0, good.size() - 8));
  testsupport::writeText(dir.file("notb64.txt"), "***not base64***");
  testsupport::writeText(dir.file("empty.txt"), "");
  testsupport::writeText(dir.file("words.txt"), "just words, no property list");
  const std::string t = tool;
  // The arguments end with the input file; the loop adds target.txt as the output file.
  struct Case {
    const char* what;
    std::string args;
  } cases[] = {
      {"wrong key", " decrypt" + keys("Zb3dEf6hIj9kLm2n") + dir.file("good.txt")},
      {"truncated", " decrypt" + keys() + dir.file("truncated.txt")},
      {"not Base64", " decrypt" + keys() + dir.file("notb64.txt")},
      {"empty", " decrypt" + keys() + dir.file("empty.txt")},
      {"short key", " decrypt" + keys("Ab3dEf6hIj9kLm2") + dir.file("good.txt")},
      {"long IV", " encrypt" + keys(kKey, kIv + "x") + dir.file("setting.plist")},
      {"no IV", " encrypt --key " + kKey + " " + dir.file("setting.plist")},
      {"not a property list", " encrypt" + keys() + dir.file("words.txt")},
      {"missing input", " encrypt" + keys() + dir.file("nope.plist")},
      {"unknown command", " scramble" + keys() + dir.file("setting.plist")},
  };
  for (const auto& c : cases) {
    // Written anew before each run, so an output file that a failed run emptied, replaced or
    // removed is noticed.
    testsupport::writeText(dir.file("target.txt"), "previous");
    ToolRun r = run(t + c.args + " " + dir.file("target.txt"));
    EXPECT_EQ(r.code, 1) << c.what;
    EXPECT_TRUE(r.out.empty()) << c.what;
    // Exactly one newline means exactly one line of message, and the next check wants it to start
    // with the tool's name.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.rfind("appshell-settings: ", 0), 0u) << c.what;
    EXPECT_EQ(*plat::readFile(dir.file("target.txt")), "previous") << c.what;
  }
  // To standard output: nothing on a failure either.
  ToolRun r = run(t + " decrypt" + keys("Zb3dEf6hIj9kLm2n") + dir.file("good.txt"));
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.empty());
}

}  // namespace
