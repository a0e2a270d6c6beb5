// The face cloud client against a local face cloud: the fields of each request,
// the token, and what reaches the caller on service errors and failures.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/StringExtras.h"
#include "platform/foundation/BuildSettings.h"
#include "services/NetAccessModel.h"
#include "tests/base/ConfigFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using plat::Value;

// Answers like the service: a request without the token it granted gets error 110.
class FaceCloudTest : public ConfigTest {
 protected:
  // The routes are added before the server starts, and the address can be overridden only after
  // that, when it is known. The reset comes last, so each test begins with a client that has no
  // token.
  void SetUp() override {
    ConfigTest::SetUp();
    // Builds a handler that keeps the request and then checks its token. `reply` is copied as a
    // bare pointer, which is enough because the callers pass string literals.
    auto tokenChecked = [this](const char* reply) {
      return [this, reply](const httplib::Request& req, httplib::Response& res) {
        keep(req);
        if (req.get_param_value("access_token") != "T1") {
          // This refusal goes out with status 200 and as JSON whatever `status` and `contentType`
          // say, so to the client it is an ordinary reply and not a failure.
          res.set_content(R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})",
                          "application/json");
          return;
        }
        // Both are read when the request arrives, so a test can change them after SetUp.
        res.status = status;
        res.set_content(reply, contentType);
      };
    };
    server.server().Post("/oauth/2.0/token", [this](const httplib::Request& req, httplib::Response& res) {
      keep(req);
      // The token comes as "text/json", so the client has to accept that type besides
      // "application/json".
      res.set_content(R"({"access_token":"T1"})", "text/json");
    });
    server.server().Post("/rest/2.0/face/v3/faceset/user/add",
                         tokenChecked(R"({"error_code":0,"error_msg":"SUCCESS"})"));
    server.server().Post("/rest/2.0/face/v3/search",
                         tokenChecked(R"({"error_code":222207,"error_msg":"match user is not found"})"));
    server.start();
    plat::BuildSettings::override("face_cloud_base_url", server.url(""));
    NetAccessModel::reset();
  }
  void TearDown() override {
    NetAccessModel::reset();
    ConfigTest::TearDown();
  }
  struct Outcome {
    std::optional<plat::HttpError> error;
    std::optional<std::string> bytes;
  };
  template <class Send>
  Outcome run(Send send) {
    std::optional<Outcome> out;
    send([&](std::optional<plat::HttpError> e, std::optional<std::string> b) { out = Outcome{e, b}; });
    EXPECT_TRUE(testsupport::runMainUntil(*loop_, [&] { return out.has_value(); }));
    return out.value_or(Outcome{});
  }
  // The token call takes no callback, so the only sign of its success is the token appearing in
  // the client.
  void fetchToken() {
    NetAccessModel::sharedInstance().getAccessTokenWithAK("ak", "sk");
    ASSERT_TRUE(
        testsupport::runMainUntil(*loop_, [] { return NetAccessModel::sharedInstance().accessToken().has_value(); }));
  }
  // The server records requests before their bodies arrive: the handlers keep them.
  void keep(const httplib::Request& req) {
    // Handlers write from the server's threads while the test reads from its own, so the two lists
    // are touched only under the lock.
    std::lock_guard lock(m);
    bodies.push_back(req.body);
    types.push_back(req.get_header_value("Content-Type"));
  }
  std::string lastRaw() {
    std::lock_guard lock(m);
    return bodies.empty() ? "" : bodies.back();
  }
  std::string lastType() {
    std::lock_guard lock(m);
    return types.empty() ? "" : types.back();
  }
  // A body that is not JSON, such as the form sent for the token, gives an empty Value.
  Value lastBody() { return Value::fromJson(lastRaw()).value_or(Value()); }

  std::mutex m;
  std::vector<std::string> bodies, types;

  testsupport::LocalHttpServer server;
  int status = 200;
  std::string contentType = "application/json";
};

TEST_F(FaceCloudTest, BeforeTheTokenTheServiceErrorReachesTheCaller) {
  auto& m = NetAccessModel::sharedInstance();
  const Outcome o = run([&](auto done) { m.searchFaceWithImageBaseString("QUJD", std::nullopt, done); });
  EXPECT_FALSE(o.error);
  EXPECT_EQ(o.bytes, R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})");
  // Without a token the parameter is still sent, with nothing after the equals sign.
  EXPECT_EQ(server.requests().back().query, "access_token=");
}

TEST_F(FaceCloudTest, RequestsCarryTheFieldsOfTheService) {
  writeSetting([] {
    Value s = Value::dictionary();
    s["baidu_face_group_id"] = "shop-7";
    return s;
  }());
  newRun();
  // The client is reset after the new setting is written, and this drops its token, so the token
  // is fetched after the reset and not before.
  NetAccessModel::reset();
  fetchToken();
  EXPECT_EQ(lastType(), "application/x-www-form-urlencoded");
  for (const char* field : {"grant_type=client_credentials", "client_id=ak", "client_secret=sk"})
    EXPECT_NE(lastRaw().find(field), std::string::npos) << field;

  auto& m = NetAccessModel::sharedInstance();
  // The group and the user go out as the MD5 of their names, while "user_info" carries the
  // readable name.
  const std::string group = StringExtras::md5String("shop-7");
  Outcome o = run([&](auto done) { m.registerFaceWithImageBaseString("QUJD", "li lei", done); });
  EXPECT_FALSE(o.error);
  EXPECT_EQ(o.bytes, R"({"error_code":0,"error_msg":"SUCCESS"})");
  EXPECT_EQ(server.requests().back().query, "access_token=T1");
  EXPECT_EQ(lastType(), "application/json");
  Value body = lastBody();
  EXPECT_EQ(body["user_id"].asString(), StringExtras::md5String("li lei"));
  EXPECT_EQ(body["user_info"].asString(), "li lei");
  EXPECT_EQ(body["group_id"].asString(), group);
  EXPECT_EQ(body["image"].asString(), "QUJD");
  for (const char* k : {"liveness_control", "quality_control"}) EXPECT_EQ(body[k].asString(), "NORMAL");
  EXPECT_EQ(body["image_type"].asString(), "BASE64");

  o = run([&](auto done) { m.searchFaceWithImageBaseString("QUJD", std::nullopt, done); });
  EXPECT_EQ(o.bytes, R"({"error_code":222207,"error_msg":"match user is not found"})");
  body = lastBody();
  // Without a user the field is left out altogether and not sent empty. The group goes under
  // "group_id_list" here, where registering uses "group_id".
  EXPECT_FALSE(body.contains("user_id"));
  EXPECT_EQ(body["group_id_list"].asString(), group);

  run([&](auto done) { m.searchFaceWithImageBaseString("QUJD", std::string("li lei"), done); });
  EXPECT_EQ(lastBody()["user_id"].asString(), StringExtras::md5String("li lei"));
}

// No token is fetched, so the server refuses these requests with error 110. Their bodies can still
// be examined because the handler keeps them before it checks the token.
TEST_F(FaceCloudTest, WithoutAGroupTheGroupFieldsAreEmpty) {
  auto& m = NetAccessModel::sharedInstance();
  EXPECT_FALSE(m.groupID());
  run([&](auto done) { m.registerFaceWithImageBaseString("QUJD", "u", done); });
  EXPECT_EQ(lastBody()["group_id"].asString(), "");
  run([&](auto done) { m.searchFaceWithImageBaseString("QUJD", std::nullopt, done); });
  EXPECT_EQ(lastBody()["group_id_list"].asString(), "");
}

// An error about the reply does not hide its body: the caller gets both and can read the service's
// own message. The second half has a good status, so only the content type can cause its error.
TEST_F(FaceCloudTest, BadStatusOrTypeHandsTheErrorAndTheBody) {
  fetchToken();
  auto& m = NetAccessModel::sharedInstance();
  status = 403;
  Outcome o = run([&](auto done) { m.registerFaceWithImageBaseString("QUJD", "u", done); });
  ASSERT_TRUE(o.error);
  EXPECT_EQ(o.error->code, plat::replyerror::BadStatus);
  EXPECT_EQ(o.bytes, R"({"error_code":0,"error_msg":"SUCCESS"})");

  status = 200;
  contentType = "image/png";
  o = run([&](auto done) { m.registerFaceWithImageBaseString("QUJD", "u", done); });
  ASSERT_TRUE(o.error);
  EXPECT_EQ(o.error->code, plat::replyerror::UnacceptableContentType);
  EXPECT_TRUE(o.bytes);
}

TEST_F(FaceCloudTest, TransportFailureHandsNoBytesAndATokenFailureLeavesNone) {
  // The override comes before this test first asks for the shared client, and nothing listens on
  // the port, so both the token request and the search fail to connect.
  plat::BuildSettings::override("face_cloud_base_url",
                                "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::unusedPort()));
  auto& m = NetAccessModel::sharedInstance();
  m.getAccessTokenWithAK("ak", "sk");
  const Outcome o = run([&](auto done) { m.searchFaceWithImageBaseString("QUJD", std::nullopt, done); });
  ASSERT_TRUE(o.error);
  // The domain tells a failed connection from a refused reply, and in this case there are no bytes
  // to hand over.
  EXPECT_EQ(o.error->domain, plat::kUrlErrorDomain);
  EXPECT_FALSE(o.bytes);
  // The failed token request reports to nobody, so the loop is run on to let its end arrive before
  // the token is checked.
  loop_->drain(5);
  EXPECT_FALSE(m.accessToken());
}

}  // namespace
