// The launch screens over the real root container on the headless clock, with
// a local server standing in for the splash server, the maker's ad server and
// the ad pictures and video; the video plays through the scripted player.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "frames/FramesStartup.h"
#include "frames/ViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/headless/ScriptedVideoPlayer.h"
#include "shell/SplashAdvertising.h"
#include "tests/frames/SliderFixture.h"
#include "tests/support/LocalHttpServer.h"

class LaunchScreensTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    for (const char* image : {"MyNewlauchImg.png"})
      std::filesystem::copy_file(testsupport::sourceDir() + "/resources/" + image, bundle_ + "/" + image);
    png = *plat::readFile(bundle_ + "/MyNewlauchImg.png");
    broadcasts = exits = 0;
    if (!serving) serve();
    plat::BuildSettings::override("maker_base_url", "http://127.0.0.1:" + std::to_string(server.port()));
    plat::headless::ScriptedVideoPlayer::install();
    FramesStartup::installLaunchScreens();
    ViewController::hooks().exitApp = [this] { ++exits; };
    plat::NotificationCenter::defaultCenter().addObserver(this, "functionPWKWebview",
                                                          [this](const plat::Notification& n) {
                                                            if (n.object.isString() && n.object.asString() == "999")
                                                              ++broadcasts;
                                                          });
  }
  // The server runs once for the whole test (tests of tables start the app again).
  void serve() {
    serving = true;
    auto& s = server.server();
    s.Post("/splash", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(m);
      if (splashStatus != 200) res.status = splashStatus;
      res.set_content(splashReply, "application/json");
    });
    s.Post("/public/adv/index/appcount", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      countForms.push_back(req.body);
      res.set_content(countReply, "application/json");
    });
    s.Get("/ad.png", [this](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    s.Get("/ad2.png", [this](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    s.Get("/ad.mp4",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("video bytes", "video/mp4"); });
    server.start();
  }
  void TearDown() override {
    plat::NotificationCenter::defaultCenter().removeObserver(this);
    plat::headless::ScriptedVideoPlayer::uninstall();
    ViewController::hooks() = {};
    SliderTest::TearDown();
  }

  // Settings with the splash server and `kv`.
  plat::Value settings(std::initializer_list<std::pair<const char*, const char*>> kv) {
    plat::Value d = plat::Value::dictionary();
    d["MainUrl"] = "http://127.0.0.1:9/";
    d["api_adve"] = server.url("/splash");
    for (auto& [k, v] : kv) d[k] = v;
    return d;
  }
  // A splash reply of "ad_type" `type` announcing `pic`.
  static std::string adReply(const std::string& type, const std::string& pic, bool video, int delayMs = 2000) {
    plat::Value d = plat::Value::dictionary();
    d["ad_type"] = type;
    d["ad_pic"] = pic;
    d["ad_url"] = "http://site.example/ad";
    d["is_video"] = video;
    d["ad_delay_time"] = delayMs;
    plat::Value r = plat::Value::dictionary();
    r["code"] = "200";
    r["datas"] = d;
    return r.toJson();
  }
  // The picture of `pic` is stored from an earlier launch, and so is its reply.
  void cacheStoredImage(const std::string& pic, const std::string& stored) {
    testsupport::writeText(SplashAdvertising::imageFile(), png);
    plat::UserDefaults::standard().setString("localImgStr", stored);
    plat::UserDefaults::standard().setObject("advdata",
                                             plat::Value::fromJson(adReply("1", pic, false))->operator[]("datas"));
  }
  void cacheReadyVideo(const std::string& pic) {
    testsupport::writeText(SplashAdvertising::videoFile(), "video bytes");
    plat::UserDefaults::standard().setString("videoADVUrl", pic);
    plat::UserDefaults::standard().setBool("AdvVideoDownloadFinish", true);
    plat::UserDefaults::standard().setObject("advdata",
                                             plat::Value::fromJson(adReply("1", pic, true))->operator[]("datas"));
  }

  // The app's next run on the same data root.
  void relaunch(const plat::Value& s) {
    FramesStartup::reset();
    SliderViewController::resetShared();
    app_.reset();
    GetPlist::reset();
    start(s);
  }

  LaunchSequence& launch() { return *SliderViewController::sharedSliderController()->launchSequence(); }
  plat::View* root() { return SliderViewController::sharedSliderController()->view(); }
  bool startImageUp() {
    plat::ImageView* v = launch().imageView();
    return v && v->window() && v->alpha() > 0;
  }
  // Steps the clock in tenths, letting replies and downloads in, until `t` seconds.
  void runTo(double t) {
    while (loop_->now() + 1e-9 < t) {
      loop_->drain(10);
      loop_->advance(std::min(0.1, t - loop_->now()));
    }
    loop_->drain(10);
  }

  testsupport::LocalHttpServer server;
  bool serving = false;
  std::mutex m;
  int splashStatus = 200;
  std::string splashReply = R"({"code":"500"})";
  std::string countReply = R"({"code":"500"})";
  std::vector<std::string> countForms;
  std::string png;
  int broadcasts = 0;
  int exits = 0;
};
