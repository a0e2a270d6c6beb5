/*
 * Speaks texts with the espeak-ng engine and plays them through GStreamer, or writes them to a WAV
 * file. A call to speak() queues a job on one process-wide thread; the job synthesises the whole
 * text into memory first and only then plays or writes it. The client and its jobs hold one Shared
 * block together, so a job can finish after its client has gone. Stopping works through two values
 * in that block: a flag that ends playback under way and a counter that voids queued jobs. Handler
 * calls go back through the main queue.
 */
#include "platform/sdk/EspeakSpeechClient.h"

#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <type_traits>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/media/GstSupport.h"

namespace plat::sdk {

namespace {

// The engine is one per process and not thread-safe.
std::mutex gEngine;
// Samples per second as the engine reported them. Zero or less means it has not been initialised,
// so the next synthesis tries again. Touched only under gEngine.
int gEngineRate = 0;
// Where collect() appends. It is set only for the duration of one synthesis, because it points
// into the caller's SpeechSamples.
std::vector<short>* gTarget = nullptr;

// The engine's library, loaded when speech is first needed rather than at
// start: it and the sound libraries it pulls in cost every start time.
struct Engine {
  // The pointer types come from the engine's header through decltype, so each call is checked
  // against the real signature although the functions are looked up at run time.
  decltype(&espeak_Initialize) initialize = nullptr;
  decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
  decltype(&espeak_ListVoices) listVoices = nullptr;
  decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
  decltype(&espeak_SetParameter) setParameter = nullptr;
  decltype(&espeak_Synth) synth = nullptr;
  decltype(&espeak_Synchronize) synchronize = nullptr;
};

// Null when the library or one of its functions is missing. Under gEngine.
const Engine* engine() {
  // The static runs the loader once. A failure is remembered as well: after a null result no later
  // call tries the library again.
  static const Engine* loaded = []() -> const Engine* {
    // RTLD_NOW makes unresolved functions fail here, where null can be returned, and not in the
    // middle of a synthesis. The handle stays open because the pointers in `e` are used until the
    // process ends.
    void* lib = dlopen(APPSHELL_ESPEAK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static Engine e;
    auto bind = [lib](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      return fn != nullptr;
    };
    if (!bind(e.initialize, "espeak_Initialize") || !bind(e.setSynthCallback, "espeak_SetSynthCallback") ||
        !bind(e.listVoices, "espeak_ListVoices") || !bind(e.setVoiceByName, "espeak_SetVoiceByName") ||
        !bind(e.setParameter, "espeak_SetParameter") || !bind(e.synth, "espeak_Synth") ||
        !bind(e.synchronize, "espeak_Synchronize"))
      return nullptr;
    return &e;
  }();
  return loaded;
}

// The engine calls this with one chunk of samples after another; a null `wav` marks the end of the
// synthesis. Returning 0 tells it to go on.
int collect(short* wav, int count, espeak_EVENT*) {
  if (wav && count > 0 && gTarget) gTarget->insert(gTarget->end(), wav, wav + count);
  return 0;
}

// The voice type counts from 1 in the engine's null-terminated list, so type 3 takes voices[2].
// With only two voices installed, type 3 falls through to the language's voice, and Mandarin falls
// back to English when "cmn" cannot be set.
bool setVoice(const Engine& e, const CloudSpeechConfig& config) {
  if (config.voiceType > 0) {
    const espeak_VOICE** voices = e.listVoices(nullptr);
    std::int64_t n = 0;
    while (voices && voices[n]) ++n;
    if (config.voiceType <= n && e.setVoiceByName(voices[config.voiceType - 1]->name) == EE_OK) return true;
  }
  if (config.language == 1 && e.setVoiceByName("cmn") == EE_OK) return true;
  return e.setVoiceByName("en") == EE_OK;
}

// Lowest byte first, as WAV needs on any machine: 0x12345678 is stored as 78 56 34 12.
void put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}

// The bytes go to a ".part" file that is then renamed, so a reader of `path` does not meet a
// half-written file. The inner block closes the stream before the rename.
bool writeAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // This catches a failed open too, since the stream is then already in a failed state.
    if (!out.flush()) {
      error = "cannot write " + path;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) error = "cannot write " + path;
  return !ec;
}

// Plays the samples on the desktop's sound output; returns when they have been
// played, an error came, or `cancelled` turned true.
bool play(const SpeechSamples& s, const std::atomic<bool>& cancelled, std::string& error) {
  if (!gst::ensureInit(&error)) return false;
  GError* e = nullptr;
  GstElement* pipeline =
      gst_parse_launch("appsrc name=src format=time ! audioconvert ! audioresample ! autoaudiosink", &e);
  if (!pipeline) {
    error = e ? e->message : "no audio output";
    if (e) g_error_free(e);
    return false;
  }
  // The parser can return a pipeline and an error together, so the error is freed on this path as
  // well.
  if (e) g_error_free(e);
  GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
  // Raw samples carry no description of themselves; without these caps the converters could not
  // tell rate, width or channel count.
  GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, s.sampleRate,
                                      "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING, "interleaved", nullptr);
  gst_app_src_set_caps(GST_APP_SRC(src), caps);
  gst_caps_unref(caps);
  const gsize bytes = s.samples.size() * sizeof(short);
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
  gst_buffer_fill(buffer, 0, s.samples.data(), bytes);
  // The push takes over the buffer, so it is not unreferenced here. The end-of-stream mark after
  // it is what later brings the EOS message that ends the loop below.
  gst_app_src_push_buffer(GST_APP_SRC(src), buffer);
  gst_app_src_end_of_stream(GST_APP_SRC(src));
  gst_object_unref(src);
  bool ok = gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  if (!ok) error = "the sound output could not start";
  GstBus* bus = gst_element_get_bus(pipeline);
  // Waiting in slices of 100 ms lets the loop notice `cancelled`. A cancelled playback still
  // returns true with no error, so the caller has to look at the flag itself.
  while (ok && !cancelled) {
    GstMessage* m = gst_bus_timed_pop_filtered(bus, 100 * GST_MSECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (!m) continue;
    if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
      GError* err = nullptr;
      gst_message_parse_error(m, &err, nullptr);
      error = err ? err->message : "sound output error";
      if (err) g_error_free(err);
      ok = false;
    }
    gst_message_unref(m);
    break;
  }
  gst_object_unref(bus);
  // GStreamer wants an element back in the NULL state before its last reference is dropped.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

// Speaks queued texts one after another on one thread for the whole process.
class SpeechQueue {
 public:
  using Job = std::function<void()>;
  static SpeechQueue& shared() {
    static auto* q = new SpeechQueue;  // lives as long as the process: its thread never joins
    return *q;
  }
  void push(Job job) {
    std::lock_guard lock(m_);
    jobs_.push_back(std::move(job));
    // The thread starts with the first job, under the lock, so two callers cannot both start one.
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    cv_.notify_one();
  }

 private:
  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Runs outside the lock, so push() does not wait while a text is being spoken.
      job();
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Job> jobs_;
  std::thread thread_;
};

}  // namespace

bool synthesizeSpeech(const CloudSpeechConfig& config, const std::string& text, SpeechSamples& out,
                      std::string& error) {
  std::lock_guard lock(gEngine);
  const Engine* e = engine();
  if (!e) {
    error = "the speech engine could not start";
    return false;
  }
  if (gEngineRate <= 0) {
    // In this mode the engine hands its samples to the callback and plays nothing itself. It
    // returns the sample rate, or a negative number on failure.
    gEngineRate = e->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (gEngineRate <= 0) {
      error = "the speech engine could not start";
      return false;
    }
    e->setSynthCallback(collect);
  }
  if (!setVoice(*e, config)) {
    error = "no voice is installed";
    return false;
  }
  // Words per minute: speed 0 gives 175, speed 2 gives 255, and speed -3 would give 55 and is
  // raised to 80.
  e->setParameter(espeakRATE, std::clamp(static_cast<int>(175 + config.speed * 40), 80, 450), 0);
  // Volume 1 gives 100, and 2.5 would give 250 and is cut to 200.
  e->setParameter(espeakVOLUME, std::clamp(static_cast<int>(config.volume * 100), 0, 200), 0);
  out.sampleRate = gEngineRate;
  out.samples.clear();
  gTarget = &out.samples;
  // The size includes the terminating zero byte.
  espeak_ERROR r = e->synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  e->synchronize();
  gTarget = nullptr;
  if (r != EE_OK) {
    error = "the speech engine refused the text";
    return false;
  }
  return true;
}

std::string wavFile(const SpeechSamples& s) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.samples.size() * 2);
  std::string f = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus the
  // samples.
  put32(f, 36 + dataBytes);
  f += "WAVEfmt ";
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, 1);  // mono
  put32(f, static_cast<std::uint32_t>(s.sampleRate));
  // Bytes per second, two for each mono sample: a rate of 22050 gives 44100. The next two fields
  // are bytes per sample frame and bits per sample.
  put32(f, static_cast<std::uint32_t>(s.sampleRate * 2));
  put16(f, 2);
  put16(f, 16);
  f += "data";
  put32(f, dataBytes);
  for (short v : s.samples) put16(f, static_cast<std::uint16_t>(v));
  return f;
}

// Owned by the client and by each queued job. `m` guards the handlers and `alive`; the two atomics
// are read by the speech thread without it.
struct EspeakSpeechClient::Shared {
  std::mutex m;
  ErrorHandler onError;
  EventHandler onEvent;
  std::atomic<bool> cancelled{false};
  std::atomic<std::uint64_t> generation{0};

  // Posts a handler call to the main queue, unless the client has gone: once
  // its destructor has run nothing more is posted (the main loop may go next).
  void event(const std::string& name) {
    // The handler is looked up when the call runs, so one replaced meanwhile gets the event. It is
    // copied and called outside the lock, so it may itself set a handler.
    post([this, name] {
      EventHandler h;
      {
        std::lock_guard lock(m);
        h = onEvent;
      }
      if (h) h(name);
    });
  }
  void fail(const std::string& error) {
    post([this, error] {
      ErrorHandler h;
      {
        std::lock_guard lock(m);
        h = onError;
      }
      if (h) h(error);
    });
  }
  void post(std::function<void()> call) {
    std::lock_guard lock(m);
    if (!alive) return;
    // `keep` holds this block until the call has run, which the raw `this` in the callers' lambdas
    // relies on.
    dispatchMain([keep = self.lock(), call = std::move(call)] {
      if (keep) call();
    });
  }
  bool alive = true;
  // Weak, because a strong reference to itself would keep the block from ever being freed.
  std::weak_ptr<Shared> self;
};

EspeakSpeechClient::EspeakSpeechClient(CloudSpeechConfig config)
    : config_(std::move(config)), shared_(std::make_shared<Shared>()) {
  shared_->self = shared_;
}

EspeakSpeechClient::~EspeakSpeechClient() {
  // Ends playback at its next check. Taking the lock afterwards lets a post in progress finish
  // before `alive` turns false.
  shared_->cancelled = true;
  std::lock_guard lock(shared_->m);
  shared_->alive = false;
}

void EspeakSpeechClient::setErrorHandler(ErrorHandler handler) {
  std::lock_guard lock(shared_->m);
  shared_->onError = std::move(handler);
}

void EspeakSpeechClient::setEventHandler(EventHandler handler) {
  std::lock_guard lock(shared_->m);
  shared_->onEvent = std::move(handler);
}

// The flag ends the text being played and the counter drops those waiting. Two texts queued at
// generation 0 find 1 on their turn and return, while a later speak() captures 1 and runs. The
// stop event is posted even when nothing was playing.
void EspeakSpeechClient::stop() {
  shared_->cancelled = true;
  ++shared_->generation;
  shared_->event("onTTSPlayStop");
}

void EspeakSpeechClient::speak(const std::string& text) {
  // Clears what an earlier stop() left set; otherwise this text's playback would end at once.
  shared_->cancelled = false;
  const std::uint64_t generation = shared_->generation;
  SpeechQueue::shared().push(
      [shared = shared_, config = config_, text, generation, output = BuildSettings::get("speech_output")] {
        if (shared->generation != generation) return;  // stopped before its turn
        SpeechSamples samples;
        std::string error;
        if (!synthesizeSpeech(config, text, samples, error)) return shared->fail(error);
        shared->event("onTTSPlayStart");
        const bool ok =
            output.empty() ? play(samples, shared->cancelled, error) : writeAtomically(output, wavFile(samples), error);
        if (!ok) return shared->fail(error);
        // A stopped playback also counts as ok, and stop() has already posted its own event, so no
        // end event follows.
        if (!shared->cancelled) shared->event("onTTSPlayEnd");
      });
}

}  // namespace plat::sdk
