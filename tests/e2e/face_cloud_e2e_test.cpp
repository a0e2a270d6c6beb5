// The face cloud at start-up in the real app: with face recognition switched on
// the app asks the local face cloud for its token with the build's secret key,
// and its log names neither the secret nor the token.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

// Starts the shell on a private X display, with one local server playing both the page's site and
// the face cloud. The API key reaches the shell through the bundle's configuration, the secret and
// the cloud's address through build settings on the command line. The token handler stores the
// posted form under a mutex and wakes the test, which checks the form's fields first and the
// shell's log last.
constexpr const char* kSecret = "e2e-face-secret-4711";
constexpr const char* kToken = "e2e-face-token-0815";

TEST(FaceCloud, StartUpAsksForTheTokenWithTheBuildsSecretKey) {
  e2e::XDisplay x(800, 1400);
  ASSERT_TRUE(x.ok()) << "no private X server";
  testsupport::TempDir tmp;
  testsupport::LocalHttpServer server;
  std::mutex m;
  std::condition_variable arrived;
  std::string form;
  server.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!DOCTYPE html><html><body><p>face</p></body></html>", "text/html");
  });
  server.server().Post("/oauth/2.0/token", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_content(std::string(R"({"access_token":")") + kToken + R"("})", "application/json");
    std::lock_guard lock(m);
    form = req.body;
    arrived.notify_all();
  });
  server.start();
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = server.url("/");
    c["isFaceLiveness"] = "1";
    c["baidu_face_api_key"] = "e2e-ak";
  });
  ASSERT_FALSE(bundle.empty());
  const pid_t app =
      x.spawn({APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--verbose", "--build-setting",
               "reachability_host=127.0.0.1", "--build-setting", "face_cloud_base_url=" + server.url(""),
               "--build-setting", std::string("face_cloud_secret_key=") + kSecret, "--exit-after", "6"},
              tmp.file("stderr.txt"));
  ASSERT_GT(app, 0);
  {
    std::unique_lock lock(m);
    // The predicate also covers a request that came before the wait began. After a timeout the
    // form is still empty, and each field check below fails.
    arrived.wait_for(lock, std::chrono::seconds(30), [&] { return !form.empty(); });
    for (const std::string& field : {std::string("grant_type=client_credentials"), std::string("client_id=e2e-ak"),
                                     std::string("client_secret=") + kSecret})
      EXPECT_NE(form.find(field), std::string::npos) << field << " in " << form;
  }
  // The shell ends by itself through --exit-after, so the log is complete before it is searched
  // for things that must be absent.
  ASSERT_EQ(x.wait(app, 40), 0) << e2e::readFile(tmp.file("stderr.txt"));
  const std::string log = e2e::readFile(tmp.file("stderr.txt"));
  // Shows that the token was received and logged about; without this, the two absence checks below
  // would pass on an empty log.
  EXPECT_NE(log.find("face cloud: access token received"), std::string::npos) << log;
  EXPECT_EQ(log.find(kSecret), std::string::npos);
  EXPECT_EQ(log.find(kToken), std::string::npos);
}

}  // namespace
