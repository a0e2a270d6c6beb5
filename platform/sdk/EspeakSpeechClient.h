// The text-to-speech client on the local espeak-ng engine. It takes the cloud
// client's credentials (a local engine needs none and never shows them) and its
// voice settings: the voice type picks among the installed voices (0 the
// language's default), language 1 is Mandarin and any other English, volume 1
// is the engine's normal loudness and speed 0 its normal rate. Speech is played
// through the desktop's sound output, or, when the build setting
// `speech_output` names a file, written there as a WAV file (tests need no
// sound card). Texts are spoken one after another on a thread of their own.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/CloudSpeechClient.h"

namespace plat::sdk {

class EspeakSpeechClient : public CloudSpeechClient, public std::enable_shared_from_this<EspeakSpeechClient> {
 public:
  explicit EspeakSpeechClient(CloudSpeechConfig config);
  ~EspeakSpeechClient() override;

  CloudSpeechConfig& config() override { return config_; }
  void speak(const std::string& text) override;
  void stop() override;
  void setErrorHandler(ErrorHandler handler) override;
  void setEventHandler(EventHandler handler) override;

 private:
  struct Shared;
  CloudSpeechConfig config_;
  std::shared_ptr<Shared> shared_;
};

// The engine's synthesis of one text: 16-bit mono samples at `sampleRate`.
struct SpeechSamples {
  int sampleRate = 0;
  std::vector<short> samples;
};
// Synthesises `text` with `config`'s voice settings; false with `error` set when
// the engine cannot start or the voice cannot be set.
bool synthesizeSpeech(const CloudSpeechConfig& config, const std::string& text, SpeechSamples& out, std::string& error);
// A RIFF/WAVE file of the samples (PCM, 16-bit, mono).
std::string wavFile(const SpeechSamples& s);

}  // namespace plat::sdk
