// The web process under a real web view: one that ends under a page (killed as
// a crash would end it) is replaced and the page loads again; one that never
// answers a load (stopped) is replaced after the load's start time and the
// load is made again in the new one.
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/GtkWebFixture.h"

namespace {

std::string commandName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// The web processes under this test process (inside their sandbox wrappers).
std::vector<pid_t> webProcesses() {
  std::map<pid_t, pid_t> parents;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    parents[std::stoi(name)] = ppid;
  }
  std::vector<pid_t> tree{getpid()}, out;
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (const auto& [p, pp] : parents)
      if (pp == tree[i]) tree.push_back(p);
  for (pid_t p : tree)
    if (p != getpid() && commandName(p).rfind("WebKitWebProces", 0) == 0) out.push_back(p);
  return out;
}

class WebProcessTest : public e2e::GtkWebTest {
 protected:
  void SetUp() override {
    GtkWebTest::SetUp();
    for (int i = 0; i < 2; ++i) {
      const std::string path = i ? "/b" : "/a";
      server.server().Get(path, [this, i, path](const httplib::Request&, httplib::Response& res) {
        ++hits[i];
        res.set_content(std::string("<!DOCTYPE html><title>") + path + "</title><p>" + path, "text/html");
      });
    }
    server.start();
  }
  void TearDown() override {
    for (pid_t p : stopped)
      if (p > 0) ::kill(p, SIGKILL);
    GtkWebTest::TearDown();
  }
  // The one web process that shows `web`'s page.
  pid_t onlyWebProcess() {
    std::vector<pid_t> all = webProcesses();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? 0 : all.front();
  }

  e2e::LocalServer server;
  std::atomic<int> hits[2] = {0, 0};  // "/a", "/b"
  std::vector<pid_t> stopped;
};

TEST_F(WebProcessTest, AWebProcessThatEndsUnderAPageIsReplacedAndThePageLoadsAgain) {
  auto web = makeWebView();
  ASSERT_TRUE(loadAndWait(*web, server.url("/a")));
  const pid_t process = onlyWebProcess();
  ASSERT_GT(process, 0);
  ASSERT_EQ(::kill(process, SIGKILL), 0);
  ASSERT_TRUE(waitFor([&] { return hits[0] == 2 && !web->isLoading() && web->title() == "/a"; }, 20))
      << "the page did not load again after its web process ended";
  std::vector<pid_t> now = webProcesses();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_NE(now.front(), process);
}

TEST_F(WebProcessTest, ALoadThatNeverStartsGetsANewWebProcess) {
  auto web = makeWebView();
  ASSERT_TRUE(loadAndWait(*web, server.url("/a")));
  const pid_t process = onlyWebProcess();
  ASSERT_GT(process, 0);
  // A web process that takes a load and never answers it.
  ASSERT_EQ(::kill(process, SIGSTOP), 0);
  stopped.push_back(process);
  web->load(plat::URLRequest(server.url("/b")));
  ASSERT_TRUE(waitFor([&] { return hits[1] == 1 && !web->isLoading() && web->title() == "/b"; },
                      plat::gtk::GtkWebView::kLoadStartSeconds + 15))
      << "the load never reached the server";
  std::vector<pid_t> now = webProcesses();
  EXPECT_EQ(std::count(now.begin(), now.end(), process), 0) << "the stopped process is still there";
}

TEST_F(WebProcessTest, AReloadBeforeAnythingLoadedDoesNothingAndAFirstLoadStillWorks) {
  auto web = makeWebView();
  web->reload();
  web->reload();  // before: the second made the first again, which made itself again, until the stack ran out
  ASSERT_TRUE(loadAndWait(*web, server.url("/a")));
  EXPECT_EQ(hits[0], 1);
}

}  // namespace
