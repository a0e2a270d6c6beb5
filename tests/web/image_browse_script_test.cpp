// The page side of tapped-picture browsing, run in a real script engine (node)
// over a small document, and the inert ad-block list's sources.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "platform/foundation/AppFolders.h"
#include "tests/base/ConfigFixture.h"
#include "tests/web/NodeScript.h"
#include "web/BlockAdv.h"
#include "web/WebImgBrowse.h"

namespace {

// The marked script runs between two halves of test code: stubs that stand in for the page before
// it, then clicks and a printed summary after it. The result is a single JSON line, so everything
// the test judges has to pass through that output.
TEST(ImageBrowseScript, WiresOnlyTheMarkedPicturesPresentAtTheEndOfParsing) {
  if (!webtest::haveNode()) GTEST_SKIP() << "node is not installed";
  // The stubs must come first because the script finds its pictures and its message handler
  // through these globals. slice() hands out a copy, so the later push into marked cannot reach a
  // list the script already holds. Each posted message is copied through JSON, which keeps the
  // record fixed even if its object changes afterwards.
  const std::string js = std::string(
                             "const posted = [];\n"
                             "const el = (tag, src) => ({tagName: tag, src: src});\n"
                             "const marked = [el('IMG', 'https://a/1.png'), el('DIV', 'https://a/d'), el('IMG', "
                             "'https://a/2.png')];\n"
                             "globalThis.window = {webkit: {messageHandlers: {browseImg: {postMessage: m => "
                             "posted.push(JSON.parse(JSON.stringify(m)))}}}};\n"
                             "globalThis.document = {getElementsByClassName: c => c === 'zrqImgClick' ? "
                             "marked.slice() : []};\n") +
                         WebImgBrowse::script() +
                         "\nmarked.push(el('IMG', 'https://a/late.png'));\n"
                         "marked[2].onclick.call(marked[2]);\n"
                         "marked[0].onclick.call(marked[0]);\n"
                         "console.log(JSON.stringify({posted: posted, div: !!marked[1].onclick, late: "
                         "!!marked[3].onclick}));\n";
  std::optional<std::string> out = webtest::runNode(js);
  ASSERT_TRUE(out);
  const nlohmann::json r = nlohmann::json::parse(*out);
  const nlohmann::json urls = {"https://a/1.png", "https://a/2.png"};
  // The second picture is clicked before the first. marked[2] is third among the marked elements
  // but second among the IMGs, so its index is 1; marked[0] gives 0. Both messages carry the whole
  // list.
  EXPECT_EQ(r["posted"], (nlohmann::json{{{"url", urls}, {"index", 1}}, {{"url", urls}, {"index", 0}}}));
  EXPECT_FALSE(r["div"]) << "a marked element that is no IMG takes no position";
  EXPECT_FALSE(r["late"]) << "a picture added later is not wired";
}

class AdBlockListTest : public ConfigTest {};

TEST_F(AdBlockListTest, TheListComesFromTheDownloadElseTheBundleFollowedByTheAppsOwnRules) {
  for (const char* name : {"ZRQADBlockList.txt", "MyJS.txt"})
    std::filesystem::copy_file(testsupport::sourceDir() + "/resources/" + name, bundle_ + "/" + name);
  const std::string bundled = *plat::readFile(bundle_ + "/ZRQADBlockList.txt");
  const std::string own = *plat::readFile(bundle_ + "/MyJS.txt");
  EXPECT_EQ(BlockAdv::getEasyListText(), bundled + own);
  testsupport::writeText(plat::AppFolders::documents() + BlockAdv::kDownloadedList, "||ads.example^\n");
  // The download takes the place of the bundled list and is not merged with it, while the app's
  // own rules still follow. The second call sees the new file without a new run.
  EXPECT_EQ(BlockAdv::getEasyListText(), "||ads.example^\n" + own);

  // The hook adds nothing to a web view.
  auto ucc = plat::UserContentController::create();
  BlockAdv::registAdvJS(*ucc, {});
  EXPECT_TRUE(ucc->userScripts().empty());
  EXPECT_TRUE(ucc->handlerNames().empty());
}

}  // namespace
