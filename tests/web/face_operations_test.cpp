// The container's face operations against a local face cloud: what the page
// function receives for each reply, and what a registration keeps in Caches.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "services/NetAccessModel.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/web/BridgeRowsFixture.h"

namespace {

using plat::Value;

// The container's register, login and verify calls go to a local server, and the one text the page
// function receives is compared with the expected code and message. Both service addresses share
// one handler, which sends whatever status and reply the test has set, so these must be set before
// the call. Every call is followed by awaitAnswer(), which also keeps a late answer from reaching
// the next check. The face model is reset before and after each test because its state is shared.
class FaceOperationsTest : public BridgeRowsTest {
 protected:
  void SetUp() override {
    BridgeRowsTest::SetUp();
    // The handler reads status and reply on each request, so a test can change them between calls
    // without a new route.
    auto answer = [this](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(reply, "application/json");
    };
    server.server().Post("/rest/2.0/face/v3/faceset/user/add", answer);
    server.server().Post("/rest/2.0/face/v3/search", answer);
    server.start();
    Value s = Value::dictionary();
    s["isFaceLiveness"] = "1";
    start(s);
    // The address is known only once the server has started, so the override has to follow
    // start().
    plat::BuildSettings::override("face_cloud_base_url", server.url(""));
    NetAccessModel::reset();
  }
  void TearDown() override {
    NetAccessModel::reset();
    BridgeRowsTest::TearDown();
  }
  static Value message(const char* account) {
    Value m = Value::dictionary();
    m["callbackMethod"] = "cb";
    // A null account leaves the key out altogether, which is the form the login calls use.
    if (account) m["account"] = account;
    return m;
  }
  // Waits for the page's one answer.
  std::string awaitAnswer() {
    std::vector<std::string> got;
    EXPECT_TRUE(testsupport::runMainUntil(*loop_, [&] {
      // answers() hands over each answer once, so they are collected here; a condition that merely
      // looked at them would lose them.
      for (auto& a : answers()) got.push_back(a);
      return !got.empty();
    }));
    // Runs on after the first answer, so that a second one is counted and fails the check below.
    loop_->drain(1);
    for (auto& a : answers()) got.push_back(a);
    EXPECT_EQ(got.size(), 1u);
    // The size check above does not stop the function, so this keeps got[0] from being read when
    // nothing came.
    return got.empty() ? "<none>" : got[0];
  }
  static plat::ImagePtr picture() {
    // The pixel vector must hold width times height entries, here 4 x 4 = 16.
    plat::Image::Frame f{4, 4, std::vector<std::uint32_t>(16, 0xff3366cc)};
    return plat::Image::fromFrames({f});
  }

  testsupport::LocalHttpServer server;
  int status = 200;
  std::string reply;
};

std::string searchReply(const char* score) {
  // The score is inserted as bare text, so "80" becomes the JSON number 80 and keeps the digits
  // the case names.
  return std::string(R"({"error_code":0,"error_msg":"SUCCESS","result":{"user_list":[{"score":)") + score +
         R"(,"user_info":"li"}]}})";
}

TEST_F(FaceOperationsTest, SearchesAcceptOnlyAFirstCandidateAbove80) {
  struct Case {
    std::string reply;
    std::string expected;
  } cases[] = {
      {searchReply("80.01"), "0,SUCCESS"},
      {searchReply("80"), "-1,识别失败，请重试(80.0)"},
      {searchReply("12.345"), "-1,识别失败，请重试(12.3)"},
      {R"({"error_code":0,"error_msg":"SUCCESS","result":{"user_list":[]}})", "-1,识别失败，请重试(0.0)"},
      {R"({"error_code":0,"error_msg":"SUCCESS","result":null})", "-1,识别失败，请重试(0.0)"},
      {R"({"error_code":222207,"error_msg":"match user is not found"})", "222207,match user is not found"},
  };
  // The limit itself is refused: 80.01 passes and 80 does not. A refusal shows the score with one
  // decimal, 12.345 as 12.3, and an empty list or a null result counts as 0.0. An error code from
  // the service is passed on with its message. Login and verify must agree on every reply.
  for (const Case& c : cases) {
    reply = c.reply;
    container->identify("QUJD", picture(), message(nullptr));
    EXPECT_EQ(awaitAnswer(), c.expected) << "login " << c.reply;
    container->gotosearchFace("QUJD", message("li"));
    EXPECT_EQ(awaitAnswer(), c.expected) << "verify " << c.reply;
  }
}

TEST_F(FaceOperationsTest, ARegistrationKeepsThePictureInCachesUnderTheAccount) {
  reply = R"({"error_code":0,"error_msg":"SUCCESS"})";
  container->gotoRegister("QUJD", picture(), message("../x"));
  EXPECT_EQ(awaitAnswer(), "0,注册完毕!");
  // Only the last part of the account names the file, so ../x is kept as x and nothing is written
  // above Caches.
  const std::string kept = plat::AppFolders::caches() + "/x";
  ASSERT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(std::filesystem::exists(plat::AppFolders::caches() + "/../x"));
  EXPECT_TRUE(plat::Image::fromFile(kept));
}

TEST_F(FaceOperationsTest, AFailedRegistrationKeepsNothingAndPassesTheServiceAnswerOn) {
  reply = R"({"error_code":223105,"error_msg":"face is already exist"})";
  container->gotoRegister("QUJD", picture(), message("amy"));
  EXPECT_EQ(awaitAnswer(), "223105,face is already exist");
  // A refusal with a bad status still names the service's code and message.
  status = 400;
  // The body reports success while the status is 400. The page gets the body's code and message,
  // not the completion text, and nothing is kept, so a code of 0 alone does not make a
  // registration.
  reply = R"({"error_code":0,"error_msg":"SUCCESS"})";
  container->gotoRegister("QUJD", picture(), message("amy"));
  EXPECT_EQ(awaitAnswer(), "0,SUCCESS");
  EXPECT_FALSE(std::filesystem::exists(plat::AppFolders::caches() + "/amy"));
}

TEST_F(FaceOperationsTest, TransportFailureAnswersNullTwice) {
  plat::BuildSettings::override("face_cloud_base_url",
                                "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::unusedPort()));
  container->gotoRegister("QUJD", picture(), message("amy"));
  // No reply means neither a code nor a message, and each is written as (null). All three
  // operations answer this way instead of staying silent.
  EXPECT_EQ(awaitAnswer(), "(null),(null)");
  container->identify("QUJD", picture(), message(nullptr));
  EXPECT_EQ(awaitAnswer(), "(null),(null)");
  container->gotosearchFace("QUJD", message("amy"));
  EXPECT_EQ(awaitAnswer(), "(null),(null)");
}

}  // namespace
