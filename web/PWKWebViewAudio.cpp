// Speech and recording for the bridge: a new text-to-speech client per
// "SpeechSynthesis", the microphone permission and its settings alert, and the
// recording that streams each chunk to the page.
#include <string>

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioCapture.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ExternalUrl.h"
#include "platform/ui/Window.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

void PWKWebView::jsStartIflyMSCwithData(const plat::Value& message) {
  plat::sdk::CloudSpeechConfig cfg;
  cfg.appId = GetPlist::integerValue("tx_tts_app_id");
  cfg.secretId = GetPlist::enumText("tx_tts_secret_id");
  cfg.secretKey = GetPlist::enumText("tx_tts_secret_key");
  speechClient_ = plat::sdk::clients().makeSpeechClient(cfg);
  speechClient_->setEventHandler([](const std::string& event) { plat::log(event); });
  plat::sdk::CloudSpeechConfig& config = speechClient_->config();
  config.projectId = GetPlist::integerValue("tx_tts_project_id");
  config.volume = 1;
  config.speed = 0;
  config.voiceType = ConfigValue::integer(message["voicer"]);
  config.language = 1;
  speechClient_->setErrorHandler([](const std::string& error) {
    if (!error.empty()) plat::logf("输出错误信息%s", error.c_str());
  });
  speechClient_->speak(BridgeActions::text(message, "text").value_or(""));
}

void PWKWebView::getMyMicroPhoneStatus() {
  switch (plat::AudioCapture::authorizationStatus()) {
    case plat::MicrophoneAuthorization::Denied:
    case plat::MicrophoneAuthorization::Restricted:
      goMicroPhoneSet();
      break;
    case plat::MicrophoneAuthorization::NotDetermined:
      requestMicroPhoneAuth();
      break;
    case plat::MicrophoneAuthorization::Authorized:
      break;
  }
}

void PWKWebView::requestMicroPhoneAuth() {
  plat::AudioCapture::requestAccess([](bool) {});
}

void PWKWebView::goMicroPhoneSet() {
  plat::ViewController* root = window() ? window()->rootViewController() : nullptr;
  if (!root) return;
  auto alert = plat::AlertController::make("您还没有允许麦克风权限", "去设置一下吧");
  alert->addAction({"取消", plat::AlertActionStyle::Default, {}});
  alert->addAction({"去设置", plat::AlertActionStyle::Default,
                    [](const plat::AlertAction&) { plat::dispatchMain([] { plat::openSoundSettings(); }); }});
  root->presentViewController(alert, true);
}

void PWKWebView::jsStartRecord() {
  switch (plat::AudioCapture::authorizationStatus()) {
    case plat::MicrophoneAuthorization::Authorized:
      startRecord();
      break;
    case plat::MicrophoneAuthorization::NotDetermined:
      rmicroPhoneAuth();
      break;
    default:
      break;  // denied: nothing, the page may ask for the settings alert
  }
}

void PWKWebView::rmicroPhoneAuth() {
  std::weak_ptr<PWKWebView> weak = self();
  plat::AudioCapture::requestAccess([weak](bool granted) {
    if (!granted) return;
    // The capture is the container's: it is started where the container lives.
    plat::dispatchMain([weak] {
      if (auto c = weak.lock()) c->startRecord();
    });
  });
}

void PWKWebView::startRecord() {
  if (!audioCapture_) {
    audioCapture_ = std::make_shared<plat::AudioCapture>(plat::AudioCaptureConfig{48000, 1});
    std::weak_ptr<PWKWebView> weak = self();
    audioCapture_->setDelegate([weak](const std::vector<std::uint8_t>& pcm) {
      // Each captured chunk: encoded on the capture's thread, sent on the main queue.
      std::string text = audioChunkText(pcm);
      plat::dispatchMain([weak, text = std::move(text)] {
        auto c = weak.lock();
        // Chunks still on their way when the recording stopped are dropped: after
        // the stop's answer the page hears no more audio.
        if (c && c->audioCapture_ && c->audioCapture_->isRunning() && !c->bridgeState().startRecordCallback.empty())
          BridgeActions::answer(*c, c->bridgeState().startRecordCallback, text);
      });
    });
  }
  if (!audioCapture_->isRunning()) audioCapture_->setRunning(true);
}

void PWKWebView::jsStopRecord() {
  if (audioCapture_) audioCapture_->setRunning(false);
  BridgeActions::answer(*this, bridge_.stopRecordCallback, std::string("1"));
}

std::string PWKWebView::audioChunkText(const std::vector<std::uint8_t>& pcm) {
  const std::string flat = plat::base64::encode(pcm.data(), pcm.size());
  std::string lines;
  lines.reserve(flat.size() + flat.size() / 32 + 2);
  for (std::size_t i = 0; i < flat.size(); i += 64) {
    if (i) lines += "\r\n";
    lines.append(flat, i, 64);
  }
  return plat::base64::encode(lines);
}
