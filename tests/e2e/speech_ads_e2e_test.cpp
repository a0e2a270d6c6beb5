// Speech, recording and a rewarded ad in the real app: the page has a text
// spoken (into a WAV file: the build setting `speech_output`), records from a
// test tone and decodes the chunks twice as a page must, and shows a rewarded
// ad that a real click on its close button ends; the page hears "1".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestClip.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kScale = 1;  // iphone8: 375 x 667 points, a pixel a point
constexpr std::uint32_t kAdScreen = 0x202830;

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#ffffff"><script>
REPORT
var chunks = 0;
function chunk(t) {
  // Base64 of 64-column Base64 lines of 16-bit PCM.
  var pcm = atob(atob(t).replace(/\r\n/g, ''));
  var peak = 0;
  for (var i = 0; i + 1 < pcm.length; i += 2) {
    var v = pcm.charCodeAt(i) | (pcm.charCodeAt(i + 1) << 8);
    if (v >= 32768) v -= 65536;
    peak = Math.max(peak, Math.abs(v));
  }
  chunks++;
  report('chunk', pcm.length + ',' + peak);
  if (chunks == 3) ZRQJSBridge({methodName: 'StopRecord', callbackMethod: 'stopped'});
}
function stopped(t) { report('stopped', t); }
function reward(t) { report('reward', t); }
function adShown() { report('adShown', '1'); }
window.addEventListener('load', function () {
  ZRQJSBridge({methodName: 'SpeechSynthesis', text: '你好，欢迎', voicer: '0'});
  ZRQJSBridge({methodName: 'StartRecord', callbackMethod: 'chunk'});
  ZRQJSBridge({methodName: 'loadRewardVideoAd', adId: 'slot-9', userId: 'u1', name: 'coin', num: '1',
               callbackMethod: 'reward'});
  setTimeout(function () { ZRQJSBridge({methodName: 'showRewardVideoAd'}); adShown(); }, 1500);
});
</script></body></html>)";

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 6) {
  for (int sh : {16, 8, 0})
    if (std::abs(int((a >> sh) & 0xff) - int((b >> sh) & 0xff)) > tolerance) return false;
  return true;
}

TEST(SpeechAdsEndToEnd, SpeechRecordingAndARewardedAdInTheRealApp) {
  e2e::XDisplay x(800, 1400);
  ASSERT_TRUE(x.ok()) << "no private X server";
  testsupport::TempDir tmp;
  e2e::Site site = e2e::pageSite(kPage);
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["isTTSvoice"] = "1";
    c["isOpenCsjAd"] = "1";
    c["csjad_app_id"] = "5000001";
    c["is_adve"] = "0";
  });
  ASSERT_FALSE(bundle.empty());
  const std::string wav = tmp.file("speech.wav");
  const pid_t app =
      x.spawn({APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device", "iphone8",
               "--build-setting", "reachability_host=127.0.0.1", "--build-setting", "simulated_platform_apps=ads",
               "--build-setting", "speech_output=" + wav, "--build-setting",
               "audio_capture_source=audiotestsrc is-live=true wave=sine", "--exit-after", "25"},
              tmp.file("stderr.txt"));
  ASSERT_GT(app, 0);
  auto errors = [&] { return e2e::readFile(tmp.file("stderr.txt")); };

  // The recording: three chunks of a tone, then the stop's "1".
  ASSERT_TRUE(site.waitForValue("stopped", "1", 30)) << errors();
  const auto chunks = site.reportsOf("chunk");
  ASSERT_GE(chunks.size(), 3u);
  for (const std::string& c : chunks) {
    const std::size_t comma = c.find(',');
    EXPECT_GT(std::stoul(c.substr(0, comma)), 0u) << c;
    EXPECT_EQ(std::stoul(c.substr(0, comma)) % 2, 0u) << c;
    EXPECT_GT(std::stoi(c.substr(comma + 1)), 1000) << c;  // not silence
  }
  // The spoken text, as audio samples that are not silent.
  ASSERT_TRUE(e2e::Site::waitUntil([&] { return std::filesystem::exists(wav); }, 20)) << errors();
  const std::string bytes = e2e::readFile(wav);
  ASSERT_GT(bytes.size(), 44u + 2000u);
  int peak = 0;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    std::int16_t v;
    std::memcpy(&v, bytes.data() + i, 2);
    peak = std::max(peak, std::abs(static_cast<int>(v)));
  }
  EXPECT_GT(peak, 1000);

  // The ad covers the window; a real click on "关闭" (top right) ends it.
  ASSERT_TRUE(site.waitFor("adShown", 20)) << errors();
  std::optional<e2e::XCapture> cap;
  const bool shown = e2e::Site::waitUntil(
      [&] {
        cap = x.capture();
        return cap && cap->width >= 375 && near(cap->at(187 * kScale, 200 * kScale), kAdScreen);
      },
      15);
  ASSERT_TRUE(shown) << "the ad screen never showed; " << errors();
  EXPECT_TRUE(site.reportsOf("reward").empty());
  ASSERT_TRUE(x.click((375 - 46) * kScale, 56 * kScale));
  ASSERT_TRUE(site.waitFor("reward", 15)) << errors();
  EXPECT_EQ(site.reportsOf("reward"), std::vector<std::string>{"1"});
  const bool gone = e2e::Site::waitUntil(
      [&] {
        cap = x.capture();
        return cap && !near(cap->at(187 * kScale, 200 * kScale), kAdScreen);
      },
      15);
  EXPECT_TRUE(gone) << "the ad stayed on the display";

  const std::optional<int> status = x.wait(app, 60);
  ASSERT_TRUE(status) << "appshell did not exit";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << errors();
}

const char* kVideoPage = R"(<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#ffffff"><script>
REPORT
window.addEventListener('load', function () {
  setTimeout(function () {
    ZRQJSBridge({methodName: 'playVideo', videoUrl: location.origin + '/clip.webm', title: '测试视频'});
    report('asked', '1');
  }, 500);
});
</script></body></html>)";

TEST(SpeechAdsEndToEnd, PlayVideoPlaysTheSitesVideoInTheLandscapePlayer) {
  constexpr std::uint32_t kClip = 0xd03020;
  e2e::XDisplay x(800, 1400);
  ASSERT_TRUE(x.ok()) << "no private X server";
  testsupport::TempDir tmp;
  ASSERT_TRUE(testsupport::writeTestClip(tmp.file("clip.webm"), 450, kClip));
  const std::string clip = e2e::readFile(tmp.file("clip.webm"));
  e2e::Site site([&](httplib::Server& s) {
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
      std::string page = kVideoPage;
      e2e::replaceAll(page, "REPORT", e2e::kReportScript);
      res.set_content(page, "text/html; charset=utf-8");
    });
    s.Get("/clip.webm", [&](const httplib::Request&, httplib::Response& res) { res.set_content(clip, "video/webm"); });
  });
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["interceptVideo"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  const pid_t app = x.spawn({APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device", "iphone8",
                             "--build-setting", "reachability_host=127.0.0.1", "--exit-after", "25"},
                            tmp.file("stderr.txt"));
  ASSERT_GT(app, 0);
  auto errors = [&] { return e2e::readFile(tmp.file("stderr.txt")); };
  ASSERT_TRUE(site.waitFor("asked", 20)) << errors();
  // The player turns the window to landscape (667 x 375) and shows the clip's
  // colour in its middle, the controls' back button in its top bar.
  std::optional<e2e::XCapture> cap;
  const bool playing = e2e::Site::waitUntil(
      [&] {
        cap = x.capture();
        return cap && cap->width >= 667 && near(cap->at(333, 187), kClip, 40) && !near(cap->at(333, 500), kClip, 40);
      },
      20);
  ASSERT_TRUE(playing) << "no video frame in the landscape player; middle shows " << std::hex
                       << (cap ? cap->at(333, 187) : 0) << std::dec << "; " << errors();
  const std::optional<int> status = x.wait(app, 60);
  ASSERT_TRUE(status) << "appshell did not exit";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << errors();
}

}  // namespace
