// The native member and category pages in the real app: appshell runs on a
// private X display with a first tab whose address matches the page's pattern
// and a site that serves the page's JSON and pictures. The member page shows
// the logged-in user's avatar and name; a real click on the logout button (its
// picture at the header's top right) reaches the site, and the reload that
// follows shows the logged-out header.
// On the category page a real click on the second category shows its goods.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/GtkWebFixture.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::Value;

std::string solidPng(std::uint32_t rgb, int side) {
  plat::Image::Frame f;
  f.width = f.height = side;
  f.pixels.assign(static_cast<std::size_t>(side * side), 0xff000000u | rgb);
  return plat::Image::fromFrames({f})->pngData();
}

void servePng(e2e::LocalServer& site, const std::string& path, std::uint32_t colour) {
  const std::string bytes = solidPng(colour, 64);
  site.server().Get(path,
                    [bytes](const httplib::Request&, httplib::Response& r) { r.set_content(bytes, "image/png"); });
}

std::size_t count(e2e::LocalServer& site, const std::string& path) {
  std::size_t n = 0;
  for (const std::string& p : site.paths()) n += p == path;
  return n;
}

// A bundle whose first tab is `tab` (a native page) and whose second is a web page.
std::string bundleWith(testsupport::TempDir& tmp, e2e::LocalServer& site, const std::string& tab,
                       const std::function<void(Value&)>& more) {
  return e2e::makeBundle(tmp.path(), [&](Value& c) {
    e2e::setBottomTabs(c, {tab, site.url("/web")});
    more(c);
  });
}

pid_t launch(e2e::XDisplay& x, testsupport::TempDir& tmp, const std::string& bundle) {
  return x.spawn({"env", "GDK_SCALE=1", APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device",
                  "iphone8", "--build-setting", "reachability_host=127.0.0.1", "--exit-after", "50"},
                 tmp.file("stderr.txt"));
}

constexpr std::uint32_t kHeader = 0x58c5c7;
constexpr std::uint32_t kAvatar = 0x20a040;

// Dark pixels (text) in a band of the capture.
int darkPixels(const e2e::XCapture& shot, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t c = shot.at(x, y);
      n += ((c >> 16) & 0xff) < 0x40 && ((c >> 8) & 0xff) < 0x40 && (c & 0xff) < 0x40;
    }
  return n;
}

TEST(MemberPageEndToEnd, ALoggedInMemberShowsAvatarAndNameAndLogoutReloadsThePage) {
  e2e::XDisplay x(800, 1000);
  ASSERT_TRUE(x.ok()) << "no private X server";
  auto site = std::make_unique<e2e::LocalServer>();
  servePng(*site, "/avatar.png", kAvatar);
  std::atomic<bool> loggedOut{false};
  std::string avatar;
  site->server().Get("/m", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(loggedOut ? R"({"all_data":{"islogin":0}})"
                            : R"({"all_data":{"islogin":1,"type":"2","name":"Ann Example","img":")" + avatar + R"("}})",
                  "text/html");
  });
  site->server().Get("/quit", [&](const httplib::Request&, httplib::Response& r) {
    loggedOut = true;
    r.set_content(R"({"code":200})", "text/html");
  });
  site->server().Get("/web", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<!DOCTYPE html><html><body></body></html>", "text/html; charset=utf-8");
  });
  site->start();
  avatar = site->url("/avatar.png");

  testsupport::TempDir tmp;
  const std::string bundle = bundleWith(tmp, *site, site->url("/member/5"), [&](Value& c) {
    c["nativeMemberMatchUrl"] = site->url("/member/*");
    c["nativeMemberApiUrl"] = site->url("/m");
    c["nativeMemberViewType"] = "0";
    c["isNativeMemberNav"] = "1";
    c["nativeMemberNavColor"] = "0x2060c0";
    c["nativeUserQuitUrl"] = site->url("/quit");
  });
  ASSERT_FALSE(bundle.empty());
  const pid_t app = launch(x, tmp, bundle);
  ASSERT_GT(app, 0);
  auto stop = [&] {
    kill(app, SIGTERM);
    x.wait(app, 10);
  };

  // Window points: the bar is 64 high; the header's picture fills 180 below it;
  // the 80 x 80 avatar is centred 60 from the header's top, the name below it.
  constexpr int kAvatarY = 64 + 60, kNameTop = 64 + 106, kNameBottom = 64 + 136;
  std::optional<e2e::XCapture> shot;
  const bool shown = e2e::Site::waitUntil(
      [&] {
        shot = x.capture();
        return shot && shot->width >= 375 && shot->at(187, kAvatarY) == kAvatar && shot->at(20, 64 + 170) == kHeader &&
               darkPixels(*shot, 0, kNameTop, 375, kNameBottom) > 20;
      },
      40);
  if (!shown) stop();
  ASSERT_TRUE(shot) << "no capture of the display";
  ASSERT_TRUE(shown) << std::hex << "avatar " << shot->at(187, kAvatarY) << " header " << shot->at(20, 64 + 170)
                     << std::dec << " name pixels " << darkPixels(*shot, 0, kNameTop, 375, kNameBottom) << "\n"
                     << e2e::readFile(tmp.file("stderr.txt"));
  const std::size_t loads = count(*site, "/m");

  // The logout button at the header's top right shows the bundle's picture (dark grey).
  auto logoutPixels = [](const e2e::XCapture& c) {
    int n = 0;
    for (int y = 64 + 10; y < 64 + 50; ++y)
      for (int x = 375 - 60; x < 375 - 20; ++x) n += e2e::nearColour(c.at(x, y), 0x555555, 40);
    return n;
  };
  EXPECT_GT(logoutPixels(*shot), 15) << "no logout picture";
  ASSERT_TRUE(x.click(335, 64 + 30));
  EXPECT_TRUE(e2e::Site::waitUntil([&] { return count(*site, "/quit") == 1; }, 30)) << "logout reached the site";
  EXPECT_TRUE(e2e::Site::waitUntil([&] { return count(*site, "/m") > loads; }, 30)) << "the page was reloaded";
  // Logged out: the avatar and the name are gone, the "登录" button shows in the middle.
  const bool out = e2e::Site::waitUntil(
      [&] {
        shot = x.capture();
        return shot && shot->at(187, kAvatarY - 30) == kHeader &&
               darkPixels(*shot, 0, kNameTop, 375, kNameBottom) == 0 &&
               darkPixels(*shot, 137, 64 + 70, 237, 64 + 110) > 10 && logoutPixels(*shot) == 0;
      },
      30);
  EXPECT_TRUE(out) << std::hex << "avatar " << shot->at(187, kAvatarY - 30) << std::dec << " name pixels "
                   << darkPixels(*shot, 0, kNameTop, 375, kNameBottom) << " login pixels "
                   << darkPixels(*shot, 137, 64 + 70, 237, 64 + 110) << "\n"
                   << e2e::readFile(tmp.file("stderr.txt"));
  stop();
}

TEST(CategoryPageEndToEnd, AClickOnTheSecondCategoryShowsItsGoods) {
  constexpr std::uint32_t kGoodsA = 0x2040c0, kGoodsB = 0xc08020;
  e2e::XDisplay x(800, 1000);
  ASSERT_TRUE(x.ok()) << "no private X server";
  auto site = std::make_unique<e2e::LocalServer>();
  servePng(*site, "/a.png", kGoodsA);
  servePng(*site, "/b.png", kGoodsB);
  std::string cats;
  site->server().Get("/cats", [&](const httplib::Request&, httplib::Response& r) { r.set_content(cats, "text/html"); });
  auto goods = [&](const char* path, const char* picture) {
    site->server().Get(path, [&site, picture](const httplib::Request&, httplib::Response& r) {
      std::string list;
      for (int i = 0; i < 4; ++i)
        list += std::string(i ? "," : "") + R"({"txt":"G","size":12,"img":")" + site->url(picture) + "\"}";
      r.set_content(R"({"num":2,"current":1,"all":1,"list":[)" + list + "]}", "text/html");
    });
  };
  goods("/goods/a", "/a.png");
  goods("/goods/b", "/b.png");
  site->server().Get("/web", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<!DOCTYPE html><html><body></body></html>", "text/html; charset=utf-8");
  });
  site->start();
  cats = R"({"list":[{"name":"A","link":")" + site->url("/goods/a") + R"("},{"name":"B","link":")" +
         site->url("/goods/b?x=1") + R"("}]})";

  testsupport::TempDir tmp;
  const std::string bundle = bundleWith(tmp, *site, site->url("/cat/5"), [&](Value& c) {
    c["nativeLinkageMatchUrl"] = site->url("/cat/*");
    c["nativeLinkageApiUrl"] = site->url("/cats");
    c["nativeLinkageApiParam"] = "page";
    c["isNativeLinkageNav"] = "1";
    c["nativeLinkageNavColor"] = "0x2060c0";
  });
  ASSERT_FALSE(bundle.empty());
  const pid_t app = launch(x, tmp, bundle);
  ASSERT_GT(app, 0);
  auto stop = [&] {
    kill(app, SIGTERM);
    x.wait(app, 10);
  };

  // Two goods to a line of 274 points: squares of 137 whose pictures (112
  // square) are centred; the first picture's middle, and the second row's.
  constexpr int kPictureX = 101 + 68, kPictureY = 64 + 56, kSecondRowY = 64 + 137 + 56;
  std::optional<e2e::XCapture> shot;
  auto showing = [&](std::uint32_t colour) {
    return e2e::Site::waitUntil(
        [&] {
          shot = x.capture();
          return shot && shot->width >= 375 && shot->at(kPictureX, kPictureY) == colour &&
                 shot->at(kPictureX + 137, kSecondRowY) == colour;
        },
        40);
  };
  const bool first = showing(kGoodsA);
  if (!first) stop();
  ASSERT_TRUE(shot) << "no capture of the display";
  ASSERT_TRUE(first) << std::hex << "goods " << shot->at(kPictureX, kPictureY) << "\n"
                     << e2e::readFile(tmp.file("stderr.txt"));
  EXPECT_EQ(count(*site, "/goods/b"), 0u);

  // The second category's row: 50 high, below the first.
  ASSERT_TRUE(x.click(50, 64 + 75));
  EXPECT_TRUE(showing(kGoodsB)) << std::hex << "goods " << shot->at(kPictureX, kPictureY) << "\n"
                                << e2e::readFile(tmp.file("stderr.txt"));
  EXPECT_EQ(count(*site, "/goods/b"), 1u);
  // The red line marks the chosen row.
  EXPECT_EQ(shot->at(1, 64 + 75), 0xff0000u) << std::hex << shot->at(1, 64 + 75);
  EXPECT_NE(shot->at(1, 64 + 25), 0xff0000u);
  stop();
}

}  // namespace
