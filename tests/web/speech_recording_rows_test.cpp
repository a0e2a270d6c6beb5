// Speech and recording on the real engines: espeak-ng speaks into a WAV file
// (the `speech_output` build setting), GStreamer records from a test tone
// (`audio_capture_source`); the rows go through a real container on the
// headless web view and the test reads what the page functions received.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Base64.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/InputSimulator.h"
#include "platform/media/AudioCapture.h"
#include "platform/sdk/EspeakSpeechClient.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/ExternalUrl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/web/BridgeRowsFixture.h"
#include "web/BridgeActions.h"

namespace {

using plat::Value;

// A GStreamer source description. A live source delivers its sound in real time, as a microphone
// does, and a steady 440 Hz sine lets a test tell recorded sound from silence.
constexpr const char* kTone = "audiotestsrc is-live=true wave=sine freq=440";

// The largest absolute sample of 16-bit little-endian PCM.
int peak(const std::uint8_t* pcm, std::size_t bytes) {
  // Kept as an int because the absolute value of -32768 is 32768, one more than 16 bits can hold.
  // Samples 100 and -300 give 300; fewer than two bytes give 0.
  int best = 0;
  // Stops before an odd last byte, which is no whole sample.
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    std::int16_t v;
    // Copying the bytes avoids a misaligned read. They are taken in the machine's own order, so
    // the result is right on a little-endian host.
    std::memcpy(&v, pcm + i, 2);
    best = std::max(best, std::abs(static_cast<int>(v)));
  }
  return best;
}

// Shows a container with speech switched on and sends its sound to a temporary file and its
// microphone to the test tone.
class SpeechRecordingRowsTest : public ShownContainerTest {
 protected:
  // The clients, the bridge and the build settings are in place before the container opens, so its
  // rows find the test's engines from the start.
  void SetUp() override {
    ShownContainerTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    plat::sdk::installClients(plat::sdk::SdkClients::simulated());
    BridgeActions::install();
    ASSERT_TRUE(plat::BuildSettings::override("audio_capture_source", kTone));
    ASSERT_TRUE(plat::BuildSettings::override("speech_output", tmp.file("speech.wav")));
    // Counts the calls instead of leaving the app. It captures the fixture, so TearDown has to
    // replace it before the fixture is gone.
    plat::setSoundSettingsOpener([this] {
      ++soundSettingsOpened;
      return true;
    });
    Value s = Value::dictionary();
    s["isTTSvoice"] = "1";
    configure(s);
    open();
  }
  // Stops a capture that still runs while its container exists, then undoes the process-wide
  // overrides. The container is checked because TearDown also runs when an assertion in SetUp has
  // failed.
  void TearDown() override {
    if (container && container->audioCapture()) container->audioCapture()->setRunning(false);
    plat::AudioCapture::setAuthorizationForTesting(std::nullopt);
    plat::setSoundSettingsOpener({});
    plat::BuildSettings::reset();
    ShownContainerTest::TearDown();
  }
  // Pairs of the page function called and the text it received.
  std::vector<std::pair<std::string, std::string>> answers() { return answerPairs(); }

  testsupport::TempDir tmp;
  plat::headless::AlertRecorder alerts;
  int soundSettingsOpened = 0;
};

// Reads the WAV file back, then tries a voice number far beyond the installed ones.
TEST_F(SpeechRecordingRowsTest, SpeechSynthesisSpeaksTheTextIntoAudioThatIsNotSilent) {
  post("SpeechSynthesis", {{"text", "你好，世界"}});
  ASSERT_TRUE(container->speechClient());
  EXPECT_EQ(container->speechClient()->config().voiceType, 0);  // no "voicer"
  EXPECT_EQ(container->speechClient()->config().volume, 1);
  const std::string wav = tmp.file("speech.wav");
  ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(wav); }));
  std::ifstream in(wav, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // 44 bytes are the usual WAV header in front of the samples: 12 for RIFF, 24 for the format and
  // 8 for the start of the data.
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // Bytes 4 to 7 hold the file's size, which varies, so the check skips them.
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  // 1000 is about 3% of the largest 16-bit value, 32767: low enough for quiet speech, well above
  // silence.
  EXPECT_GT(peak(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 44, bytes.size() - 44), 1000);
  EXPECT_TRUE(answers().empty());  // the page is never told

  // A voice type past the installed voices falls back to the default; each
  // request makes a new client.
  auto first = container->speechClient();
  post("SpeechSynthesis", {{"text", "hello"}, {"voicer", "100000"}});
  EXPECT_NE(container->speechClient(), first);
  // The configuration keeps the number that was asked for; the fallback happens when the speech is
  // made, as the direct synthesis below shows.
  EXPECT_EQ(container->speechClient()->config().voiceType, 100000);
  plat::sdk::SpeechSamples samples;
  std::string error;
  EXPECT_TRUE(plat::sdk::synthesizeSpeech(container->speechClient()->config(), "hello", samples, error)) << error;
  EXPECT_FALSE(samples.samples.empty());
}

// A chunk is encoded twice: the PCM becomes base64 lines, and those lines are encoded again as one
// text for the page. The test undoes both steps and looks at the samples.
TEST_F(SpeechRecordingRowsTest, ARecordingStreamsChunksThatDecodeTwiceToA48kMonoTone) {
  post("StartRecord", {}, "onAudio");
  ASSERT_TRUE(container->audioCapture());
  EXPECT_EQ(container->audioCapture()->config().sampleRate, 48000);
  EXPECT_EQ(container->audioCapture()->config().channels, 1);
  // A call to answers() takes out what it returns, so the chunks are gathered here over as many
  // polls as the wait needs.
  std::vector<std::pair<std::string, std::string>> got;
  ASSERT_TRUE(waitFor([&] {
    for (auto& a : answers()) got.push_back(a);
    return got.size() >= 3;
  }));
  // A second start while running only changes where the chunks go.
  auto capture = container->audioCapture();
  post("StartRecord", {}, "second");
  EXPECT_EQ(container->audioCapture(), capture);
  // Chunks for the first function may still come in, so the wait goes on until one arrives under
  // the new name.
  ASSERT_TRUE(waitFor([&] {
    for (auto& a : answers())
      if (a.first == "second") return true;
    return false;
  }));
  post("StopRecord", {}, "stopped");
  EXPECT_FALSE(capture->isRunning());

  ASSERT_EQ(got[0].first, "onAudio");
  auto inner = plat::base64::decode(got[0].second);
  ASSERT_TRUE(inner);
  const std::string lines(inner->begin(), inner->end());
  const std::size_t crlf = lines.find("\r\n");
  // A line of 64 characters stands for 48 bytes, so a chunk of up to 48 bytes has no line break to
  // check.
  if (lines.size() > 64) {
    EXPECT_EQ(crlf, 64u);  // 64-column lines, CR LF between them
  }
  auto pcm = plat::base64::decode(lines);
  ASSERT_TRUE(pcm);
  // A chunk must not cut a 16-bit sample in two.
  EXPECT_EQ(pcm->size() % 2, 0u);
  EXPECT_GT(peak(pcm->data(), pcm->size()), 1000);
  for (auto& [fn, text] : got) {
    auto outer = plat::base64::decode(text);
    ASSERT_TRUE(outer);
    EXPECT_TRUE(plat::base64::decode(std::string(outer->begin(), outer->end())));
  }
  auto rest = answers();
  ASSERT_FALSE(rest.empty());
  // The answer to the stop has to be the last one: a chunk after it would reach a page that
  // believes the recording is over.
  EXPECT_EQ(rest.back(), std::make_pair(std::string("stopped"), std::string("1")));
}

// A stop with nothing to stop still answers "1" and creates no capture.
TEST_F(SpeechRecordingRowsTest, StopWithoutStartAnswersOneAndStartWithoutCallbackDropsTheChunks) {
  post("StopRecord", {}, "stopped");
  EXPECT_EQ(answers(), (std::vector<std::pair<std::string, std::string>>{{"stopped", "1"}}));
  EXPECT_FALSE(container->audioCapture());

  post("StartRecord", {}, nullptr);
  ASSERT_TRUE(container->audioCapture());
  // The capture works in real time, so the test really sleeps to let chunks come about. The loop
  // then runs, so an empty answer list means they were dropped and not merely still queued.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  loop_->runUntilIdle();
  EXPECT_TRUE(container->audioCapture()->isRunning());
  EXPECT_TRUE(answers().empty());
}

// Compares what the permission row shows with what a start does, for the same state of the
// microphone.
TEST_F(SpeechRecordingRowsTest, MicrophonePermissionStates) {
  struct Case {
    // Without a value nothing is overridden and the source decides: the tone counts as allowed, a
    // source that doesn't exist as refused.
    std::optional<plat::MicrophoneAuthorization> status;
    const char* source;
    bool alert;    // SetJsPermission shows the settings alert
    bool records;  // StartRecord starts the capture
  };
  using A = plat::MicrophoneAuthorization;
  for (const Case& c : {Case{std::nullopt, kTone, false, true}, Case{std::nullopt, "nosuchaudiosource", true, false},
                        Case{A::Denied, kTone, true, false}, Case{A::Restricted, kTone, true, false},
                        Case{A::NotDetermined, kTone, false, true}}) {
    SCOPED_TRACE(c.source);
    plat::AudioCapture::setAuthorizationForTesting(c.status);
    ASSERT_TRUE(plat::BuildSettings::override("audio_capture_source", c.source));
    // The recorder keeps the alerts of earlier cases, so a case checks by how many the list grows.
    const std::size_t before = alerts.presented().size();
    // Asking for the camera must not bring up the microphone's alert, not even when the microphone
    // is denied.
    post("SetJsPermission", {{"permission", "CAMERA"}});
    EXPECT_EQ(alerts.presented().size(), before);
    post("SetJsPermission", {{"permission", "RECORD_AUDIO"}});
    ASSERT_EQ(alerts.presented().size(), before + (c.alert ? 1 : 0));
    if (c.alert) {
      const auto& a = alerts.presented().back();
      EXPECT_EQ(a.title, "您还没有允许麦克风权限");
      EXPECT_EQ(a.message, "去设置一下吧");
      EXPECT_EQ(a.actions, (std::vector<std::string>{"取消", "去设置"}));
      if (auto* visible = alerts.visibleAlert()) visible->dismissViewController(false);
      loop_->drain(5);
    }
    post("StartRecord");
    // A not-yet-asked microphone starts after the answer, on the main queue.
    const bool started = waitFor([&] { return container->audioCapture() && container->audioCapture()->isRunning(); },
                                 c.records ? 20 : 0.3);
    // The wait ends as soon as the capture runs, so 20 seconds are just an upper limit. Where no
    // start is expected the full 0.3 seconds pass, which is why that limit is short.
    EXPECT_EQ(started, c.records);
    // A capture left running would make the next case look started before its own row had any
    // effect.
    if (container->audioCapture()) container->audioCapture()->setRunning(false);
    answers();
  }
}

// Denied access brings up the alert whose second button leads to the settings.
TEST_F(SpeechRecordingRowsTest, TheSettingsButtonOpensTheSoundSettings) {
  plat::AudioCapture::setAuthorizationForTesting(plat::MicrophoneAuthorization::Denied);
  post("SetJsPermission", {{"permission", "RECORD_AUDIO"}});
  loop_->advance(1);  // the alert's presentation ends
  loop_->drain(5);
  ASSERT_TRUE(alerts.visibleAlert());
  plat::headless::InputSimulator input(*loop_);
  ASSERT_TRUE(alerts.tapAction("去设置", input));
  loop_->advance(1);
  loop_->drain(5);
  // One tap must open the settings once; the counter comes from the opener set in SetUp.
  EXPECT_EQ(soundSettingsOpened, 1);
}

}  // namespace
