// The face bridge rows on the headless backend: each presents the capture
// screen from the key window's root, and the captured face goes to a local face
// cloud through the container's register, login and account flows, whose answer
// reaches the page function.
#include <gtest/gtest.h>

#include "platform/foundation/Base64.h"
#include "services/NetAccessModel.h"
#include "tests/services/FaceScreenFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace {

class FaceRowsTest : public FaceScreenTest {
 protected:
  // The routes are in place before the server starts, and its address is taken after that. The
  // settings and the cloud address are set before `show()`, so the page comes up with them.
  void SetUp() override {
    FaceScreenTest::SetUp();
    server.server().Post("/rest/2.0/face/v3/faceset/user/add", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"error_code":0,"error_msg":"SUCCESS"})", "application/json");
    });
    server.server().Post("/rest/2.0/face/v3/search", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"error_code":0,"error_msg":"SUCCESS","result":{"user_list":[{"score":93.5}]}})",
                      "application/json");
    });
    server.start();
    NetAccessModel::reset();
    plat::Value s = plat::Value::dictionary();
    s["isFaceLiveness"] = "1";
    configure(s);
    plat::BuildSettings::override("face_cloud_base_url", server.url(""));
    show();
  }
  // The model is reset at both ends, so no state it keeps passes from one test to the next.
  void TearDown() override {
    NetAccessModel::reset();
    FaceScreenTest::TearDown();
  }
  // The screen a row presented, captured with `result`; then the answer's time passes.
  void capture(plat::Value result) {
    // A failed ASSERT leaves only this helper, not the test that called it; the checks after the
    // call still run.
    DetectionViewController* s = presentedScreen();
    ASSERT_NE(s, nullptr);
    // The scripted answer has to be set before the frame that will be judged by it.
    library->say(0, std::move(result));
    frame(*s);
    // The presenter gets the result only after the completion delay; the extra 0.1 s carries the
    // clock past it.
    loop_->advance(DetectionViewController::kCompletionDelay + 0.1);
  }
  // The reply comes over a real socket, so the loop runs until the script turns up. All scripts so
  // far are searched, so an earlier equal answer would match too: a test that waits twice needs
  // two different texts.
  bool answered(const std::string& text) {
    return testsupport::runMainUntil(*loop_, [&] {
      for (const std::string& script : scripts())
        if (script == callScript("cb", text)) return true;
      return false;
    });
  }
  // Gives the image field of the latest request, or an empty string when none was sent. A body
  // that is not JSON is read as a default value instead of failing here.
  std::string lastImageSent() {
    const auto requests = server.requests();
    if (requests.empty()) return "";
    return plat::Value::fromJson(requests.back().body).value_or(plat::Value())["image"].asString();
  }
  testsupport::LocalHttpServer server;
  // Any bytes will do, since the text is only compared with what the cloud receives; it need not
  // decode to a picture.
  const std::string face = plat::base64::encode(std::string("the best face"));
};

TEST_F(FaceRowsTest, RegisterAndAccountCheckNeedAnAccountAndSendTheBestFace) {
  // An account of nothing but spaces and tabs counts as missing: the row presents no screen.
  for (const char* row : {"FaceRegister", "FaceAccountVerify"}) {
    SCOPED_TRACE(row);
    post(msg(row, {{"account", " \t "}, {"callbackMethod", "cb"}}));
    settle();
    EXPECT_EQ(presentedScreen(), nullptr);
  }
  // A space inside the account is accepted, unlike an account of white space alone.
  post(msg("FaceRegister", {{"account", "u 1"}, {"callbackMethod", "cb"}}));
  settle();
  ASSERT_NE(presentedScreen(), nullptr);
  EXPECT_EQ(plat::Window::keyWindow()->rootViewController()->presentedViewController(), presentedScreen());
  capture(bestImage(face));
  EXPECT_TRUE(answered("0,注册完毕!"));
  EXPECT_EQ(server.requests().back().path, "/rest/2.0/face/v3/faceset/user/add");
  EXPECT_EQ(lastImageSent(), face);
  // Lets the first screen finish closing before the next row presents its own.
  settle();

  post(msg("FaceAccountVerify", {{"account", "u1"}, {"callbackMethod", "cb"}}));
  settle();
  capture(bestImage(face));
  EXPECT_TRUE(answered("0,SUCCESS"));
  EXPECT_EQ(server.requests().back().path, "/rest/2.0/face/v3/search");
  EXPECT_TRUE(plat::Value::fromJson(server.requests().back().body).value_or(plat::Value())["user_id"].isString());
}

TEST_F(FaceRowsTest, LoginSearchesTheWholeGroupAndACaptureWithoutAFaceAnswersNothing) {
  post(msg("FaceDetectLogin", {{"callbackMethod", "cb"}}));
  settle();
  plat::Value result = bestImage(face);
  const std::string jpeg = testsupport::encodedImage("jpeg", 4, 4, 0x808080ff);
  // The crop differs from the best image, so the comparison of the sent image below shows which of
  // the two goes to the cloud.
  result["cropImage"] = plat::Value(plat::Bytes(jpeg.begin(), jpeg.end()));
  capture(result);
  EXPECT_TRUE(answered("0,SUCCESS"));
  const plat::Value body = plat::Value::fromJson(server.requests().back().body).value_or(plat::Value());
  EXPECT_EQ(body["image"].asString(), face);
  // With no user_id the search is not narrowed to one account; the account check above does send
  // one.
  EXPECT_FALSE(body["user_id"].isString());
  settle();

  // Both counts are taken before the second row, as the first one has already added to them.
  const std::size_t sent = server.requestCount();
  const std::size_t scriptsBefore = scripts().size();
  post(msg("FaceDetectLogin", {{"callbackMethod", "cb"}}));
  settle();
  // Status 0 with an empty result: the capture succeeds but holds no face.
  capture(plat::Value::dictionary());
  // Gives a stray request or script time to appear before the counts are compared.
  loop_->drain(2);
  EXPECT_EQ(server.requestCount(), sent);
  EXPECT_EQ(scripts().size(), scriptsBefore);
}

}  // namespace
