// Picture, screenshot, media, multi-image and system shares from the page
// through a real container on the headless web view: what reaches the
// simulated WeChat, QQ and Weibo apps and the platform's share sheet, and what
// the page hears. A local server serves generated pictures and counts reads.
#include <atomic>
#include <filesystem>

#include "accounts/WXShareImages.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/DesktopShareSheet.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenCapture.h"
#include "tests/web/ShareRowsFixture.h"

namespace {

using namespace sharetests;
using plat::Value;
namespace sdk = plat::sdk;
using Kind = sdk::WeChatMediaMessage::Kind;

// Builds one frame filled with a single colour and encodes it as a PNG, so a test can choose a
// picture's pixel size and work out in advance how a share should scale it.
std::string flatPng(int width, int height, std::uint32_t colour) {
  plat::Image::Frame f;
  f.width = width;
  f.height = height;
  // The width is widened before the multiplication, so the count is worked out in size_t: 4000 by
  // 3000 gives 12,000,000 pixels.
  f.pixels.assign(static_cast<std::size_t>(width) * height, colour);
  return plat::Image::fromFrames({f})->pngData();
}

// Adds two sized pictures and a counted thumbnail to the base fixture's server, and points the
// photo album at a folder under the test's own data. The album folder and the list of presented
// sheets are reached through static calls, so they belong to the process and not to this object.
class PictureShareTest : public ShareRowsTest {
 protected:
  // The base part comes first because album() reads data_, and server and web() come from the base
  // as well.
  void SetUp() override {
    ShareRowsTest::SetUp();
    plat::PhotoAlbum::setFolder(album());
    // The handler looks up the picture through this at request time. The strings are member
    // initialisers, so they are complete before any route is registered.
    server.server().Get(
        "/large.png", [this](const httplib::Request&, httplib::Response& res) { res.set_content(large, "image/png"); });
    server.server().Get(
        "/tall.png", [this](const httplib::Request&, httplib::Response& res) { res.set_content(tall, "image/png"); });
    server.server().Get("/thumb.png", [this](const httplib::Request&, httplib::Response& res) {
      // Counted on the server's side, so a test sees how often a share really fetched the
      // thumbnail, not just that it arrived.
      ++thumbReads;
      res.set_content(smallPng(0xff0000ffu), "image/png");
    });
    // Whatever script the page is asked to run, the answer is the text UTF-8 and no error, so the
    // reply is the same for every share.
    web().setScriptResponder([](const std::string&) -> std::pair<Value, std::optional<plat::WebError>> {
      return {Value("UTF-8"), std::nullopt};
    });
  }
  void TearDown() override {
    // The folder was set through a static call and would outlast this object, so it is replaced
    // before the base's own teardown runs.
    plat::PhotoAlbum::setFolder("");
    ShareRowsTest::TearDown();
  }
  std::string album() { return data_->path() + "/album"; }
  // A folder that was never created counts as empty. Existence is tested first because is_empty()
  // throws on a missing path.
  bool albumEmpty() {
    const std::string folder = album();
    return !std::filesystem::exists(folder) || std::filesystem::is_empty(folder);
  }
  // Waits for the sheet's `n`th request since the test began.
  const plat::ShareSheetRequest* sheet(std::size_t n = 1, double seconds = 20) {
    // `n` counts from 1 and the list only grows during a test, so the second share asks for
    // sheet(2). On a timeout the result is null. The pointer leads into presented() itself, so
    // fetch a new one after posting another share.
    loop_->runUntil([&] { return plat::ShareSheet::presented().size() >= n; }, seconds);
    return plat::ShareSheet::presented().size() >= n ? &plat::ShareSheet::presented()[n - 1] : nullptr;
  }
  // Pixel sizes in item order. Items without a picture are skipped, so a comparison fixes the
  // number and order of the pictures but says nothing about texts or links beside them.
  static std::vector<std::pair<int, int>> sizesOf(const plat::ShareSheetRequest& r) {
    std::vector<std::pair<int, int>> out;
    for (const auto& item : r.items)
      if (item.image) out.emplace_back(item.image->pixelWidth(), item.image->pixelHeight());
    return out;
  }
  // Looks only at the direct subviews, so the caller must pass the view that carries the overlay:
  // the container for media shares, the window for multi-image shares. An overlay that is attached
  // but not showing does not count.
  bool hudOn(plat::View& v) {
    for (const auto& s : v.subviews())
      if (auto hud = std::dynamic_pointer_cast<plat::ProgressHUD>(s); hud && hud->isShowing()) return true;
    return false;
  }

  // Longer than 1280 on both sides, so it is scaled down in every multi-image case; `tall` stays
  // below 1280 and passes unchanged when sent alone.
  std::string large = flatPng(4000, 3000, 0xff336699u);
  std::string tall = flatPng(800, 1200, 0xff993366u);
  // Atomic because the server's handler increments it while the test's loop reads it.
  std::atomic<int> thumbReads{0};
};

TEST_F(PictureShareTest, ADirectPictureShareSendsTheImageAloneToEachPlatformAndAnswersTheOutcome) {
  const plat::Bytes picture = bytesOf(smallPng(0xff00ff00u));
  const std::string address = server.url("/pic.png");
  // One after another: a platform's newer share makes an older one's answer late.
  for (const char* code : {"WEIXIN", "WEIXIN_TIMELINE", "QZONE", "QQ", "SINA"}) {
    post("ShareImgByPlatfrom", Value::Dictionary{{"platform", code}, {"imageurl", address}});
    // Each round expects exactly one entry, so answers must not pile up from one platform to the
    // next.
    EXPECT_EQ(waitForAnswers(1), std::vector<std::string>{"cb(1)"}) << code;
  }
  // The five codes fall into three apps: the two WEIXIN codes to WeChat, QZONE and QQ to QQ, and
  // SINA to Weibo.
  ASSERT_EQ(wechat().sentMessages.size(), 2u);
  ASSERT_EQ(qq().sentShares.size(), 2u);
  ASSERT_EQ(weibo().sentMessages.size(), 1u);
  for (int i = 0; i < 2; ++i) {
    const auto& [m, scene] = wechat().sentMessages[i];
    EXPECT_EQ(m.kind, Kind::Image);  // no link: an image message
    EXPECT_EQ(m.imageData, picture);
    // The messages lie in posting order: first the chat, scene 0, then the timeline, scene 1.
    EXPECT_EQ(scene, i == 0 ? 0 : 1);
  }
  // QZONE was posted before QQ, so it is entry 0. It carries its picture in a list, while the QQ
  // chat form uses the single imageData field.
  EXPECT_EQ(qq().sentShares[0].kind, sdk::QQShareMessage::Kind::QZoneImages);
  EXPECT_EQ(qq().sentShares[0].images, std::vector<plat::Bytes>{picture});
  EXPECT_EQ(qq().sentShares[1].kind, sdk::QQShareMessage::Kind::Image);
  EXPECT_EQ(qq().sentShares[1].imageData, picture);
  EXPECT_EQ(weibo().sentMessages[0].text, "");
  EXPECT_EQ(weibo().sentMessages[0].imageData, picture);

  // An unlisted code sends nothing; a local file is never read.
  post("ShareImgByPlatfrom", Value::Dictionary{{"platform", "weixin"}, {"imageurl", address}});
  const std::string local = bundle_ + "/secret.png";
  // A real picture is written there, so the empty imageData below cannot be put down to a missing
  // file.
  testsupport::writeText(local, smallPng(0xff0000ffu));
  post("ShareImgByPlatfrom", Value::Dictionary{{"platform", "WEIXIN"}, {"imageurl", "file://" + local}});
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 3; }, 20));
  EXPECT_TRUE(wechat().sentMessages[2].first.imageData.empty());
  // The condition is never true, so this simply runs the loop for half a second and gives an
  // unwanted fourth message time to turn up.
  loop_->runUntil([&] { return false; }, 0.5);
  EXPECT_EQ(wechat().sentMessages.size(), 3u);
}

TEST_F(PictureShareTest, AScreenshotShareSendsThePictureOfTheScreenAndKeepsNoCopy) {
  post("ShareCImgByPlatform", Value::Dictionary{{"platform", "WEIXIN"}});
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 1; }, 20));
  const auto& [m, scene] = wechat().sentMessages[0];
  EXPECT_EQ(m.kind, Kind::Image);
  EXPECT_EQ(scene, 0);
  plat::ImagePtr sent = plat::Image::fromData(std::string(m.imageData.begin(), m.imageData.end()));
  ASSERT_TRUE(sent);
  // A PNG starts with the byte 0x89 and the letters PNG. The hex escape ends before the P, which
  // is no hex digit.
  EXPECT_EQ(std::string(m.imageData.begin(), m.imageData.begin() + 4), "\x89PNG");
  // Drawn a second time, after the share. The byte comparison therefore holds only while the
  // windows look the same as when the share took its own picture.
  plat::ImagePtr screen = plat::ScreenCapture::drawWindows();
  EXPECT_EQ(sent->pixelWidth(), 750);
  EXPECT_EQ(sent->pixelHeight(), 1334);
  EXPECT_EQ(sent->pngData(), screen->pngData());
  EXPECT_EQ(waitForAnswers(1), std::vector<std::string>{"cb(1)"});
  // SetUp() pointed the album at the test's folder, so a copy saved by the share would show up
  // here.
  EXPECT_TRUE(albumEmpty());

  // The panel form: the screenshot is taken before the panel shows, and
  // "系统分享" offers that screenshot.
  post("shareCutImage", Value::Dictionary{});
  ASSERT_TRUE(loop_->runUntil([&] { return panel() != nullptr; }, 20));
  pick("系统分享");
  const plat::ShareSheetRequest* r = sheet();
  ASSERT_TRUE(r);
  ASSERT_EQ(r->items.size(), 1u);
  ASSERT_TRUE(r->items[0].image);
  // `screen` was drawn before this panel existed, so equal bytes mean that the panel is not in the
  // shared picture.
  EXPECT_EQ(r->items[0].image->pngData(), screen->pngData());
  EXPECT_TRUE(albumEmpty());
}

TEST_F(PictureShareTest, ThePicturePanelHasTheSixShareItemsAndItsSystemShareNeedsAPicture) {
  post("shareImage", Value::Dictionary{{"imageurl", server.url("/pic.png")}});
  ASSERT_TRUE(loop_->runUntil([&] { return panel() != nullptr; }, 20));
  // JSControlOpenUrl is on: the link panel's browser and copy items still stay out.
  EXPECT_EQ(panelTitles(), (std::vector<std::string>{"朋友圈", "微信好友", "QQ空间", "QQ好友", "微博", "系统分享"}));
  pick("QQ好友");
  ASSERT_TRUE(loop_->runUntil([&] { return qq().sentShares.size() == 1; }, 20));
  EXPECT_EQ(qq().sentShares[0].kind, sdk::QQShareMessage::Kind::Image);
  EXPECT_EQ(waitForAnswers(1), std::vector<std::string>{"cb(1)"});
  // The next wait only asks whether panel() is set, and a panel left over from the last share
  // would satisfy it at once, so a second of loop time passes first.
  loop_->advance(1.0);

  post("shareImage", Value::Dictionary{{"imageurl", server.url("/pic.png")}});
  ASSERT_TRUE(loop_->runUntil([&] { return panel() != nullptr; }, 20));
  pick("系统分享");
  const plat::ShareSheetRequest* r = sheet();
  ASSERT_TRUE(r);
  // The served picture is 8 by 8 pixels and reaches the sheet at its own size.
  EXPECT_EQ(sizesOf(*r), (std::vector<std::pair<int, int>>{{8, 8}}));
  loop_->advance(1.0);

  // A picture that cannot be read: no sheet.
  post("shareImage", Value::Dictionary{{"imageurl", server.url("/missing.png")}});
  ASSERT_TRUE(loop_->runUntil([&] { return panel() != nullptr; }, 20));
  pick("系统分享");
  loop_->runUntil([&] { return false; }, 0.3);
  // The list still holds the one sheet from the share before, so 1 here means that nothing was
  // added.
  EXPECT_EQ(plat::ShareSheet::presented().size(), 1u);
}

TEST_F(PictureShareTest, MediaSharesSendTheThumbnailBytesAsReadAndAnswerOnlyForTheTwoWeChatScenes) {
  const plat::Bytes thumb = bytesOf(smallPng(0xff0000ffu));
  // Only one answer is queued, so it is used up by the first share; the later WeChat shares report
  // success with cb(1).
  wechat().queuedAnswers = {sdk::SimulatedAnswer::Cancel};
  post("ShareVideo", Value::Dictionary{{"platform", "WEIXIN_TIMELINE"},
                                       {"thumbImgUrl", server.url("/thumb.png")},
                                       {"title", "v"},
                                       {"description", "d"},
                                       {"videoUrl", "https://v.example/1"}});
  EXPECT_TRUE(hudOn(*container));  // the overlay while the thumbnail is read
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 1; }, 20));
  EXPECT_FALSE(hudOn(*container));
  {
    const auto& [m, scene] = wechat().sentMessages[0];
    EXPECT_EQ(m.kind, Kind::Video);
    EXPECT_EQ(scene, 1);
    EXPECT_EQ(m.thumbData, thumb);
    EXPECT_EQ(m.videoUrl, "https://v.example/1");
    EXPECT_EQ(m.title, "v");
  }
  EXPECT_EQ(waitForAnswers(1), std::vector<std::string>{"cb(0)"});  // cancelled
  EXPECT_EQ(thumbReads, 1);

  // The music share reads its thumbnail twice.
  post("ShareMusic", Value::Dictionary{{"platform", "WEIXIN"},
                                       {"thumbImgUrl", server.url("/thumb.png")},
                                       {"musicUrl", "https://m.example/p"},
                                       {"musicDataUrl", "https://m.example/d"}});
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 2; }, 20));
  {
    const auto& [m, scene] = wechat().sentMessages[1];
    EXPECT_EQ(m.kind, Kind::Music);
    EXPECT_EQ(scene, 0);
    EXPECT_EQ(m.thumbData, thumb);
    EXPECT_EQ(m.musicDataUrl, "https://m.example/d");
  }
  // One read for the video and two for the music share make 3; the QQ attempt below brings it to
  // 4.
  EXPECT_EQ(thumbReads, 3);
  EXPECT_EQ(waitForAnswers(1), std::vector<std::string>{"cb(1)"});

  // Another platform: the overlay goes, nothing is sent or answered.
  post("ShareVideo", Value::Dictionary{{"platform", "QQ"}, {"thumbImgUrl", server.url("/thumb.png")}});
  // Both conditions are needed: the server counts the read before its reply has reached the app,
  // so the count alone could be met with the overlay still up.
  ASSERT_TRUE(loop_->runUntil([&] { return thumbReads == 4 && !hudOn(*container); }, 20));
  loop_->runUntil([&] { return false; }, 0.5);
  EXPECT_EQ(wechat().sentMessages.size(), 2u);
  EXPECT_TRUE(qq().sentShares.empty());
  EXPECT_TRUE(answers().empty());

  // A mini-program card whose picture cannot be read still goes, to a chat.
  post("shareApplet", Value::Dictionary{{"imageUrl", server.url("/missing.png")},
                                        {"pageUrl", "https://p.example/"},
                                        {"appletId", "gh_1"},
                                        {"path", "pages/a"},
                                        {"title", "t"},
                                        {"desc", "d"}});
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 3; }, 20));
  {
    const auto& [m, scene] = wechat().sentMessages[2];
    EXPECT_EQ(m.kind, Kind::MiniProgram);
    EXPECT_EQ(scene, 0);
    EXPECT_EQ(m.userName, "gh_1");
    EXPECT_EQ(m.webpageUrl, "https://p.example/");
    // The failed read leaves the picture field empty instead of stopping the card.
    EXPECT_TRUE(m.hdImageData.empty());
  }
  EXPECT_EQ(waitForAnswers(1), std::vector<std::string>{"cb(1)"});
}

TEST_F(PictureShareTest, MultiImageSharesLimitEachPictureByTheNumberOfAddresses) {
  const std::string big = server.url("/large.png"), bad = server.url("/missing.png");
  // `sizes` lists only the pictures that could be read, so it may be shorter than `addresses`.
  struct Case {
    std::vector<std::string> addresses;
    std::vector<std::pair<int, int>> sizes;
  };
  // The longer side is held to 1280 / sqrt(n) for n addresses. Four give 640, so 4000 by 3000
  // becomes 640 by 480; two give about 905, hence 905 by 679. One gives 1280, which leaves 800 by
  // 1200 alone.
  const Case cases[] = {
      {{big, big, big, big}, {{640, 480}, {640, 480}, {640, 480}, {640, 480}}},
      {{server.url("/tall.png")}, {{800, 1200}}},
      // 1280 / sqrt(3) is about 739 whatever the failed read.
      {{big, bad, big}, {{739, 554}, {739, 554}}},
      // A local file counts as an address and is never read.
      {{big, "file://" + bundle_ + "/AppIcon60x60@2x.png"}, {{905, 679}}},
  };
  // A running total, because presented() keeps the sheets of earlier cases.
  std::size_t sheets = 0;
  for (const Case& c : cases) {
    Value list = Value::array();
    for (const std::string& a : c.addresses) list.push_back(a);
    post("systemShareImgs", Value::Dictionary{{"images", list}});
    // Sixty seconds instead of the usual twenty, as the first case handles four pictures of
    // 12,000,000 pixels each.
    const plat::ShareSheetRequest* r = sheet(++sheets, 60);
    ASSERT_TRUE(r) << c.addresses.size();
    EXPECT_EQ(sizesOf(*r), c.sizes) << c.addresses.size();
    EXPECT_TRUE(r->excludedActivities.empty());
    EXPECT_FALSE(hudOn(*window));
  }

  // The moments form leaves out the sheet's own activities; no address shares nothing.
  post("ShareMultiImage", Value::Dictionary{{"data", Value::Array{server.url("/tall.png")}}, {"descript", "x"}});
  const plat::ShareSheetRequest* r = sheet(++sheets);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->excludedActivities, WXShareImages::timelineExcludedActivities());
  // The fixed count keeps the comparison above from passing with two empty lists.
  EXPECT_EQ(r->excludedActivities.size(), 15u);
  EXPECT_TRUE(r->keepsAppTargets);
  // On the desktop sheet both forms copy and save the pictures: the desktop's
  // picture rows stand in for the apps that the moments form leaves in place.
  plat::DesktopShareSheetActions actions;
  // The rows are only built here and not chosen, so the stubs need no more than the right
  // signatures.
  actions.copyImage = [](const plat::ImagePtr&) {};
  actions.saveImage = [](const plat::ImagePtr&) { return true; };
  const auto titles = [&](const plat::ShareSheetRequest& request) {
    std::vector<std::string> out;
    for (const auto& row : plat::shareSheetRows(request, actions)) out.push_back(row.title);
    return out;
  };
  // Sheet 0 came from the first systemShareImgs case and excludes nothing, while `r` excludes 15
  // activities; the desktop rows are the same for both.
  EXPECT_EQ(titles(plat::ShareSheet::presented()[0]), (std::vector<std::string>{"复制图片", "存储到相册"}));
  EXPECT_EQ(titles(*r), (std::vector<std::string>{"复制图片", "存储到相册"}));
  post("systemShareImgs", Value::Dictionary{{"images", Value::array()}});
  post("ShareMultiImage", Value::Dictionary{{"data", Value::array()}});
  loop_->runUntil([&] { return false; }, 0.5);
  // Four cases and the moments share make five sheets, and the two empty lists must leave it at
  // that.
  EXPECT_EQ(plat::ShareSheet::presented().size(), sheets);
  EXPECT_FALSE(hudOn(*window));
}

TEST_F(PictureShareTest, SystemSharesOfATextAnImageAndALinkNeedTheirHttpPrefix) {
  // The first two shares are refused, so the first sheet to appear must belong to the third.
  post("systemShareTxt", Value::Dictionary{{"content", "ftp://x.example/"}});
  post("systemShareImg", Value::Dictionary{{"image", "file://" + bundle_ + "/AppIcon60x60@2x.png"}});
  // The space would not be valid in an address, yet the text passes, as its prefix is what counts,
  // and it arrives unescaped.
  post("systemShareTxt", Value::Dictionary{{"content", "https://x.example/a b"}});
  const plat::ShareSheetRequest* r = sheet();
  ASSERT_TRUE(r);
  ASSERT_EQ(r->items.size(), 1u);
  EXPECT_EQ(r->items[0].text, "https://x.example/a b");  // as text, not as a link

  post("systemShareImg", Value::Dictionary{{"image", server.url("/missing.png")}});
  post("systemShareImg", Value::Dictionary{{"image", server.url("/tall.png")}});
  // The unreadable picture was posted first, so finding the 800 by 1200 one in sheet 2 shows that
  // the failure produced no sheet of its own.
  r = sheet(2);
  ASSERT_TRUE(r);
  EXPECT_EQ(sizesOf(*r), (std::vector<std::pair<int, int>>{{800, 1200}}));

  // "systemShare": the link, the picture and the title, each when given.
  post("systemShare", Value::Dictionary{{"title", "only"}});
  r = sheet(3);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->items.size(), 1u);
  EXPECT_EQ(r->items[0].text, "only");
  post("systemShare",
       Value::Dictionary{{"title", "t"}, {"targetUrl", "https://x.example/"}, {"imageurl", server.url("/pic.png")}});
  r = sheet(4);
  ASSERT_TRUE(r);
  // The order is fixed as link, picture, title, whatever the order of the keys in the message.
  ASSERT_EQ(r->items.size(), 3u);
  EXPECT_EQ(r->items[0].url, "https://x.example/");
  ASSERT_TRUE(r->items[1].image);
  EXPECT_EQ(r->items[2].text, "t");
  // Seven shares were posted and four sheets came; the ftp text, the local file and the missing
  // picture stayed silent to the end.
  EXPECT_EQ(plat::ShareSheet::presented().size(), 4u);
}

}  // namespace
