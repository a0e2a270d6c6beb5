// The face rows in the real app on a private X server: a click on the page asks
// for "FaceRegister" (or "FaceLiveness"); the capture screen comes up over the
// page (its orange viewfinder circle on a capture of the display) with the
// camera fed a portrait; the detection library captures the face, the app
// registers it at a local face cloud, and the page function receives
// "0,注册完毕!" (the liveness check with the default settings: "0,检测成功").
// The log shows no face image and no secret.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/ui/Image.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kSecret = "e2e-face-secret-9931";

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#3050b0;height:100vh"><script>
REPORT
function registered(t) { report('registered', t); }
document.body.addEventListener('click', function () {
  ZRQJSBridge({methodName: 'METHOD', account: 'e2e-user', callbackMethod: 'registered'});
  report('asked', '1');
});
window.addEventListener('load', function () { report('loaded', '1'); });
</script></body></html>)";

// The portrait's part around the face (the face a third of its width), as the
// camera's still picture; one frame a second, so the screen stays up a while.
std::string cameraPicture(const std::string& dir) {
  const plat::ImagePtr p = plat::Image::fromFile(testsupport::sourceDir() + "/tests/services/pictures/face.jpg", 1);
  if (!p) return {};
  const plat::Image::Frame& f = p->frame(0);
  plat::Image::Frame out{220, 220, {}};
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 220; ++x) out.pixels.push_back(f.pixels[static_cast<std::size_t>(y) * f.width + x + 68]);
  const std::string path = dir + "/camera.png";
  return plat::Image::fromFrames({out})->writePng(path) ? path : std::string();
}

bool orangeOnDisplay(e2e::XDisplay& x) {
  auto cap = x.capture();
  if (!cap) return false;
  int seen = 0;
  for (std::uint32_t px : cap->rgb) {
    const int r = px >> 16 & 0xff, g = px >> 8 & 0xff, b = px & 0xff;
    if (std::abs(r - 246) < 12 && std::abs(g - 166) < 12 && std::abs(b - 35) < 16) ++seen;
  }
  return seen > 200;  // the circle's stroke, not a stray pixel
}

class FaceRows : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("GDK_SCALE", "1", 1);
    cloud.server().Post("/oauth/2.0/token", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"access_token":"e2e-token"})", "application/json");
    });
    cloud.server().Post("/rest/2.0/face/v3/faceset/user/add", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"error_code":0,"error_msg":"SUCCESS"})", "application/json");
    });
    cloud.start();
  }
  // Runs the app, clicks the page that asks for `method` and waits for the
  // answer; the log once the app has ended.
  std::string run(const std::string& method) {
    std::string page = kPage;
    e2e::replaceAll(page, "METHOD", method);
    e2e::Site site = e2e::pageSite(page.c_str());
    const std::string picture = cameraPicture(tmp.path());
    EXPECT_FALSE(picture.empty());
    const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
      c["MainUrl"] = site.origin() + "/";
      c["isFaceLiveness"] = "1";
      c["baidu_face_api_key"] = "e2e-ak";
    });
    EXPECT_FALSE(bundle.empty());
    const pid_t app =
        x.spawn({APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device", "iphone8", "--verbose",
                 "--exit-after", "60", "--build-setting", "reachability_host=127.0.0.1", "--build-setting",
                 "face_cloud_base_url=" + cloud.url(""), "--build-setting",
                 std::string("face_cloud_secret_key=") + kSecret, "--build-setting",
                 "camera_source=filesrc location=" + picture + " ! pngdec ! imagefreeze ! video/x-raw,framerate=1/1"},
                tmp.file("stderr.txt"));
    EXPECT_GT(app, 0);
    auto errors = [&] { return e2e::readFile(tmp.file("stderr.txt")); };
    EXPECT_TRUE(site.waitFor("loaded", 40)) << errors();
    // A real click on the page (the window sits at the display's top left).
    EXPECT_TRUE(e2e::Site::waitUntil(
        [&] {
          x.click(187, 400);
          return site.waitFor("asked", 1);
        },
        20))
        << errors();
    EXPECT_TRUE(e2e::Site::waitUntil([&] { return orangeOnDisplay(x); }, 20)) << "the viewfinder circle never showed";
    EXPECT_TRUE(site.waitFor("registered", 40)) << errors();
    const std::vector<std::string> answers = site.reportsOf("registered");
    answer = answers.empty() ? "" : answers.front();
    if (app > 0) {
      kill(app, SIGTERM);
      x.wait(app, 20);
    }
    const std::string log = errors();
    EXPECT_NE(log.find("bestImage = <face image,"), std::string::npos) << log;
    EXPECT_EQ(log.find("/9j/"), std::string::npos);  // a JPEG in Base64 begins "/9j/"
    EXPECT_EQ(log.find(kSecret), std::string::npos);
    EXPECT_EQ(log.find("e2e-token"), std::string::npos);
    return log;
  }
  e2e::XDisplay x{800, 1400};
  testsupport::TempDir tmp;
  testsupport::LocalHttpServer cloud;
  std::string answer;
};

TEST_F(FaceRows, ACapturedFaceIsRegisteredAndThePageHearsOfIt) {
  ASSERT_TRUE(x.ok()) << "no private X server";
  run("FaceRegister");
  EXPECT_EQ(answer, "0,注册完毕!");
  bool registeredFace = false;
  for (const auto& r : cloud.requests())
    if (r.path == "/rest/2.0/face/v3/faceset/user/add") {
      std::optional<plat::Value> body = plat::Value::fromJson(r.body);
      registeredFace = body && (*body)["image"].asString().rfind("/9j/", 0) == 0;
    }
  EXPECT_TRUE(registeredFace);
  EXPECT_TRUE(std::filesystem::exists(tmp.file("data/Library/Caches/e2e-user")));
}

TEST_F(FaceRows, TheLivenessCheckWithTheDefaultSettingsPassesOnAFace) {
  ASSERT_TRUE(x.ok()) << "no private X server";
  run("FaceLiveness");
  EXPECT_EQ(answer, "0,检测成功");
}

}  // namespace
