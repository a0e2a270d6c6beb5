// A started root whose first tab is the native home page, loading its blocks
// from a local server; a second tab is a web page. The server also answers
// "/list" through a handler the test sets (the list page's pages).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "frames/GXViewController.h"
#include "frames/MainPageFactory.h"
#include "frames/NativePageRouting.h"
#include "pages/MainViewController.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/NavigationController.h"
#include "tests/frames/SliderFixture.h"
#include "tests/support/LocalHttpServer.h"

// The frames' side of the pages with the start image's "ready" counted instead.
struct ReadyCountingFrames : RoutingPageFrames {
  int& ready;
  explicit ReadyCountingFrames(int& count) : ready(count) {}
  void launchImageReady() override { ++ready; }
};

class HomePageTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    plat::headless::HeadlessWebBackend::install();
    server_.server().Get("/api", [this](const httplib::Request& req, httplib::Response& res) {
      std::string body;
      int status;
      double delay;
      {
        std::lock_guard<std::mutex> lock(m_);
        body = slowBody_.empty() ? reply_ : slowBody_;
        status = status_;
        delay = slowBody_.empty() ? 0 : slowDelay_;
        slowBody_.clear();
      }
      if (delay > 0) server_.sleepUnlessStopped(delay);
      res.status = status;
      res.set_content(body, "text/html");
      (void)req;
    });
    server_.server().Get("/list", [this](const httplib::Request& req, httplib::Response& res) {
      std::function<void(const httplib::Request&, httplib::Response&)> handler;
      {
        std::lock_guard<std::mutex> lock(m_);
        handler = listHandler_;
      }
      if (handler) handler(req, res);
    });
    // Any other path answers from the route table (404 when it has none).
    server_.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(m_);
      released_.wait_for(lock, std::chrono::seconds(10), [this] { return !held_; });
      auto it = routes_.find(req.path);
      if (it == routes_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.second;
      res.set_content(it->second.first, "text/html");
    });
    server_.start();
  }
  // Sets how "/list" answers (called on the server's thread).
  void onList(std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    std::lock_guard<std::mutex> lock(m_);
    listHandler_ = std::move(handler);
  }
  void TearDown() override {
    NativePage::setFrames(nullptr);
    SliderTest::TearDown();
  }

  void setReply(std::string json, int status = 200) {
    std::lock_guard<std::mutex> lock(m_);
    reply_ = std::move(json);
    status_ = status;
  }
  // The next request alone gets this reply, after a delay.
  void slowNext(std::string json, double delay) {
    std::lock_guard<std::mutex> lock(m_);
    slowBody_ = std::move(json);
    slowDelay_ = delay;
  }
  std::string homeTab() const { return server_.url("/home/7"); }
  plat::Value settings() const {
    plat::Value s = plat::Value::dictionary();
    s["is_bottom_menu"] = "1";
    plat::Value tabs = plat::Value::array();
    for (const std::string& url : {homeTab(), std::string("https://site.example/web")}) {
      plat::Value t = plat::Value::dictionary();
      t["btn_url"] = url;
      t["btn_function"] = ButtonDataModel::kPageTabMark;
      t["btn_txt"] = "T";
      tabs.push_back(t);
    }
    s["Tabbar"] = tabs;
    s["nativeMainMatchUrl"] = server_.url("/home/*");
    s["nativeListMatchUrl"] = "https://site.example/list/*";
    s["nativeMainApiUrl"] = server_.url("/api?id=*&again=*");
    s["isNativeMainNav"] = "1";
    s["nativeMainNavTitleName"] = "Home";
    s["nativeMainNavColor"] = "0x336699";
    s["nativeMainNavTitleColor"] = "FFFFFF";
    return s;
  }
  // Ends the root started before (another start follows in the same test).
  void stopRoot() {
    SliderViewController::resetShared();
    FramesStartup::reset();
    PrimitiveTool::shareInstance().reset();
  }
  // What the server answers at `path` (besides "/api").
  void setRoute(const std::string& path, std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(m_);
    routes_[path] = {std::move(body), status};
  }
  // Until releaseRoutes() (or for 10 s at most) the route table's answers wait:
  // what a step does before its reply arrives can be seen.
  void holdRoutes() {
    std::lock_guard<std::mutex> lock(m_);
    held_ = true;
  }
  void releaseRoutes() {
    {
      std::lock_guard<std::mutex> lock(m_);
      held_ = false;
    }
    released_.notify_all();
  }
  // The requests the server has seen at `path`.
  std::vector<testsupport::RecordedRequest> requestsTo(const std::string& path) const {
    std::vector<testsupport::RecordedRequest> out;
    for (auto& r : server_.requests())
      if (r.path == path) out.push_back(r);
    return out;
  }
  // Starts the root and waits for the home page's first reply.
  // `installed` runs once the frames' hooks are in, before the root is built.
  MainViewController* startHome(const plat::Value& s, bool waitForReply = true,
                                const std::function<void()>& installed = {}) {
    home_ = dynamic_cast<MainViewController*>(startRoot(s, installed));
    if (home_ && waitForReply) waitForRequests(1);
    return home_;
  }
  // Starts the root; the root page of its first tab.
  plat::ViewController* startRoot(const plat::Value& s, const std::function<void()>& installed = {}) {
    writeSetting(s);
    newRun();
    for (const char* key :
         {"nativeMainMatchUrl", "nativeListMatchUrl", "nativeMemberMatchUrl", "nativeLinkageMatchUrl"})
      if (s.contains(key)) PrimitiveTool::shareInstance().registerPattern(s[key].asString());
    app_ = std::make_unique<Appenter>();
    app_->platform().setScreenSizeForDevice(plat::Screen::main().bounds().size);
    app_->initAutoScaleSize();
    MainPageFactory::install();
    if (installed) installed();
    app_->setLeftView();
    loop_->runUntilIdle();
    gx_ = std::dynamic_pointer_cast<GXViewController>(SliderViewController::sharedSliderController()->MainVC());
    if (!gx_) return nullptr;
    auto* nav = dynamic_cast<plat::NavigationController*>(gx_->viewControllers().at(0).get());
    return nav ? nav->viewControllers().front().get() : nullptr;
  }
  // Waits until the server has answered `n` requests and the page has them.
  void waitForRequests(std::size_t n) {
    EXPECT_TRUE(loop_->runUntil([&] { return server_.requestCount() >= n; }, 30));
    EXPECT_TRUE(loop_->drain(10));
    loop_->runUntilIdle();
  }
  plat::NavigationController* homeStack() const {
    return dynamic_cast<plat::NavigationController*>(gx_->viewControllers().at(0).get());
  }

  testsupport::LocalHttpServer server_;
  std::shared_ptr<GXViewController> gx_;
  MainViewController* home_ = nullptr;

 private:
  mutable std::mutex m_;
  std::map<std::string, std::pair<std::string, int>> routes_;
  bool held_ = false;
  std::condition_variable released_;
  std::string reply_ = "{}";
  int status_ = 200;
  std::string slowBody_;
  double slowDelay_ = 0;
  std::function<void(const httplib::Request&, httplib::Response&)> listHandler_;
};
