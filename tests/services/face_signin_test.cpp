// The face sign-in screen against a local face cloud: the threshold (80 fails,
// 80.01 signs in), the messages of failed searches and the retry after them,
// and the face text with and without the chin landmark.
#include <gtest/gtest.h>

#include "platform/foundation/Base64.h"
#include "services/FaceSigninViewController.h"
#include "services/NetAccessModel.h"
#include "tests/services/FaceScreenFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace {

// Both the HTTP handler and answer() touch reply, so each takes m first. A test sets the reply
// with answer(), feeds a face with capture(), and then reads the overlay or signins, which
// presentSignin() fills from the completion.
class FaceSigninTest : public FaceScreenTest {
 protected:
  void SetUp() override {
    FaceScreenTest::SetUp();
    // The reply is looked up when a request comes in, not when the route is set, so one route
    // serves each case of a test.
    server.server().Post("/rest/2.0/face/v3/search", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(m);
      res.set_content(reply, "application/json");
    });
    server.start();
    // The model is reset here and again in TearDown, so state left in it by one test does not
    // reach the next.
    NetAccessModel::reset();
    configureScan();
    plat::BuildSettings::override("face_cloud_base_url", server.url(""));
    show();
  }
  void TearDown() override {
    NetAccessModel::reset();
    FaceScreenTest::TearDown();
  }
  std::shared_ptr<FaceSigninViewController> presentSignin() {
    auto s = FaceSigninViewController::make();
    s->signinCompletion = [this](const plat::Value& result, const std::string& status) {
      signins.emplace_back(result, status);
    };
    page->navigationController()->presentViewController(s, true);
    settle();
    return s;
  }
  void answer(const std::string& json) {
    std::lock_guard lock(m);
    reply = json;
  }
  // One captured face, and the search's reply arrived.
  void capture(FaceSigninViewController& s) {
    // The count is taken before the face is handed over. Taken later, it could already include the
    // new request, and the wait below would then run into its time limit.
    const std::size_t before = server.requestCount();
    library->say(0, bestImage("QUJD"));
    s.captureOutputSampleBuffer(testFrame);
    // A higher count only shows that the request reached the server. The drain after it gives the
    // reply time to come back and be handled on the loop. A failed ASSERT leaves capture() only,
    // and the calling test goes on.
    ASSERT_TRUE(testsupport::runMainUntil(*loop_, [&] { return server.requestCount() > before; }));
    loop_->drain(5);
  }
  std::string shownMessage(FaceSigninViewController& s) {
    // No overlay and a hidden overlay both give an empty text, so comparing with "" means that no
    // message is on screen.
    return s.messageOverlay && s.messageOverlay->isShowing() ? s.messageOverlay->label()->text() : "";
  }

  testsupport::LocalHttpServer server;
  std::mutex m;
  std::string reply;
  std::vector<std::pair<plat::Value, std::string>> signins;
};

TEST_F(FaceSigninTest, OnlyAScoreAboveEightySignsInAndAFailedSearchLetsTheNextFaceTry) {
  auto s = presentSignin();
  EXPECT_EQ(library->config.conditionTimeout, 1000);
  struct Failure {
    const char* reply;
    const char* message;
  };
  // A score of exactly 80 is still a failure, and a missing score counts as 0.0. With an empty
  // user list the message is the reply's error_msg, even when that reads SUCCESS. Without an
  // error_msg the network message stands in.
  for (const Failure& f :
       {Failure{R"({"error_code":0,"error_msg":"SUCCESS","result":{"user_list":[{"score":80,"user_info":"u"}]}})",
                "识别失败，请重试(80.0)"},
        Failure{R"({"error_code":0,"error_msg":"SUCCESS","result":{"user_list":[{"user_info":"u"}]}})",
                "识别失败，请重试(0.0)"},
        Failure{R"({"error_code":0,"error_msg":"SUCCESS","result":{"user_list":[]}})", "SUCCESS"},
        Failure{R"({"error_code":222207,"error_msg":"match user is not found"})", "match user is not found"},
        Failure{R"({"error_code":222207})", "网络请求错误"}}) {
    SCOPED_TRACE(f.reply);
    answer(f.reply);
    capture(*s);
    // isFinishing stays true as long as the message is up, and it goes back to false once
    // kRetryDelay has passed.
    EXPECT_TRUE(s->isFinishing);
    EXPECT_FALSE(s->successImage->isHidden());
    EXPECT_EQ(shownMessage(*s), f.message);
    EXPECT_FALSE(s->waterView->isAnimating());
    // A face while the message shows is not judged.
    const int judged = library->frames;
    frame(*s);
    EXPECT_EQ(library->frames, judged);
    loop_->advance(FaceSigninViewController::kRetryDelay + 0.5);
    EXPECT_FALSE(s->isFinishing);
    EXPECT_EQ(shownMessage(*s), "");
  }
  // None of the five failures may have reached the completion, which also makes the count of one
  // further down exact.
  EXPECT_TRUE(signins.empty());

  answer(R"({"error_code":0,"error_msg":"SUCCESS","result":{"user_list":[{"score":80.01,"user_info":"amy"}]}})");
  capture(*s);
  EXPECT_EQ(shownMessage(*s), "");
  // The clock stops 0.1 s short of kSigninDelay, where nothing may have come yet. The next step of
  // 0.2 s goes 0.1 s past it.
  loop_->advance(FaceSigninViewController::kSigninDelay - 0.1);
  EXPECT_TRUE(signins.empty());
  loop_->advance(0.2);
  ASSERT_EQ(signins.size(), 1u);
  EXPECT_EQ(signins[0].second, "Login2Success");
  EXPECT_EQ(signins[0].first["tip"].asString(), "识别成功");
  EXPECT_EQ(signins[0].first["name"].asString(), "amy\n\n相似度分值:80.01");
  EXPECT_EQ(signins[0].first["goon"].asInteger(), 0);
  EXPECT_TRUE(signins[0].first["image"].isData());
  settle();
  EXPECT_EQ(page->navigationController()->presentedViewController(), nullptr);
}

TEST_F(FaceSigninTest, ATransportFailureShowsTheNetworkMessage) {
  // The address is overridden before the screen is made and points at a port where nothing
  // listens, so the request fails without any HTTP reply.
  plat::BuildSettings::override("face_cloud_base_url",
                                "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::unusedPort()));
  auto s = presentSignin();
  library->say(0, bestImage("QUJD"));
  s->captureOutputSampleBuffer(testFrame);
  // No request reaches the server here, so capture() with its request count cannot be used. The
  // wait is for the message itself.
  ASSERT_TRUE(testsupport::runMainUntil(*loop_, [&] { return !shownMessage(*s).empty(); }));
  EXPECT_EQ(shownMessage(*s), "网络请求错误");
}

TEST(FaceSigninText, TheChinLandmarkIsUsedOnlyWhenItExists) {
  plat::Image::Frame f{100, 300, {}};
  // Rows 0 to 99 and 200 to 299 are blue and rows 100 to 199 are red, so the colour of a crop
  // tells which rows it was taken from.
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 100; ++x) f.pixels.push_back(y >= 100 && y < 200 ? 0xffff0000u : 0xff0000ffu);
  const plat::ImagePtr frame = plat::Image::fromFrames({f});
  plat::Value result = plat::Value::dictionary();
  plat::Value best = plat::Value::array();
  best.push_back("Rmlyc3Q=");
  best.push_back("QmVzdA==");
  result["bestImage"] = best;
  plat::Value marks = plat::Value::array();
  // The 57 points take the indexes 0 to 56. Index 57 is therefore missing, and the text falls back
  // to the last entry of bestImage.
  for (int i = 0; i < 57; ++i) {
    plat::Value p = plat::Value::dictionary();
    p["x"] = 50.0;
    p["y"] = 150.0;
    marks.push_back(p);
  }
  result["landMarks"] = marks;
  EXPECT_EQ(FaceSigninViewController::faceText(result, frame), "QmVzdA==");  // 57 points: no landmark 57
  plat::Value chin = plat::Value::array();
  // The added entry gets index 57. It is an array of x and y, unlike the dictionaries before it.
  chin.push_back(50.0);
  chin.push_back(150.0);
  marks.push_back(chin);
  result["landMarks"] = marks;
  const std::optional<plat::Bytes> jpeg = plat::base64::decode(FaceSigninViewController::faceText(result, frame));
  ASSERT_TRUE(jpeg);
  const plat::ImagePtr square = plat::Image::fromData(std::string(jpeg->begin(), jpeg->end()));
  ASSERT_TRUE(square);
  // The crop is 100 by 100 in the frame and comes out at twice that size.
  EXPECT_EQ(square->pixelWidth(), 200);
  EXPECT_EQ(square->pixelHeight(), 200);
  // The square (0, 100, 100, 100): all of it the red band.
  EXPECT_GT(square->pixelAt(5, 5).r, 0.8);
  // At twice the size, pixel 195 comes from about row 197 of the frame, close to the blue band
  // that begins at row 200. A square placed a few rows too low would fail here.
  EXPECT_GT(square->pixelAt(195, 195).r, 0.8);
  EXPECT_EQ(FaceSigninViewController::faceText(plat::Value::dictionary(), frame), "");
}

}  // namespace
