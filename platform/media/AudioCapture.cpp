/*
 * Captures audio through a GStreamer pipeline and answers whether the microphone may be used.
 * setRunning builds the pipeline from the source fragment and tears it down again; in between, the
 * appsink calls onSample on the streaming thread, which copies the samples and passes them through
 * deliver to the delegate. Authorization comes from a test override if one is set, otherwise from
 * trying to open the configured source. The override and the delegate each have their own mutex,
 * since different threads reach them.
 */
#include "platform/media/AudioCapture.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/media/GstSupport.h"

namespace plat {

namespace {

std::mutex gAuthMutex;
std::optional<MicrophoneAuthorization> gAuthOverride;

std::string configuredSource() {
  std::string s = BuildSettings::get("audio_capture_source");
  return s.empty() ? "autoaudiosrc" : s;
}

// Whether the source fragment can be made and opened (brought to READY, which
// is where an audio source opens its device).
bool sourceOpens(const std::string& source) {
  if (!gst::ensureInit()) return false;
  GError* e = nullptr;
  GstElement* probe = gst_parse_launch((source + " ! fakesink").c_str(), &e);
  // An unknown element is an error even when a partial pipeline comes back.
  if (e) {
    g_error_free(e);
    if (probe) gst_object_unref(probe);
    return false;
  }
  if (!probe) return false;
  const bool ok = gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  // GStreamer requires an element to be back in the NULL state before its last reference goes;
  // this also closes the device that the probe opened.
  gst_element_set_state(probe, GST_STATE_NULL);
  gst_object_unref(probe);
  return ok;
}

GstFlowReturn onSample(GstAppSink* sink, gpointer user) {
  GstSample* sample = gst_app_sink_pull_sample(sink);
  // No sample comes back at end of stream or once the sink has stopped, which is not an error for
  // the pipeline.
  if (!sample) return GST_FLOW_OK;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstMapInfo map;
  if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    // The mapped memory is valid only until the unmap, so the bytes are copied before the delegate
    // sees them.
    std::vector<std::uint8_t> pcm(map.data, map.data + map.size);
    gst_buffer_unmap(buffer, &map);
    static_cast<AudioCapture*>(user)->deliver(std::move(pcm));
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

}  // namespace

MicrophoneAuthorization AudioCapture::authorizationStatus() {
  {
    std::lock_guard lock(gAuthMutex);
    if (gAuthOverride) return *gAuthOverride;
  }
  return sourceOpens(configuredSource()) ? MicrophoneAuthorization::Authorized : MicrophoneAuthorization::Denied;
}

void AudioCapture::setAuthorizationForTesting(std::optional<MicrophoneAuthorization> status) {
  std::lock_guard lock(gAuthMutex);
  gAuthOverride = status;
}

void AudioCapture::requestAccess(std::function<void(bool granted)> answer) {
  dispatchBackground([answer = std::move(answer)] {
    MicrophoneAuthorization status;
    {
      std::lock_guard lock(gAuthMutex);
      // A test's "not determined" is answered as the open test decides.
      status = gAuthOverride && *gAuthOverride != MicrophoneAuthorization::NotDetermined
                   ? *gAuthOverride
                   : (sourceOpens(configuredSource()) ? MicrophoneAuthorization::Authorized
                                                      : MicrophoneAuthorization::Denied);
    }
    answer(status == MicrophoneAuthorization::Authorized);
  });
}

AudioCapture::AudioCapture(AudioCaptureConfig config, std::string source)
    : config_(config), source_(source.empty() ? configuredSource() : std::move(source)) {}

// The sink callbacks hold a bare pointer to this object, so the pipeline has to be stopped before
// the members are destroyed.
AudioCapture::~AudioCapture() { setRunning(false); }

void AudioCapture::setDelegate(Chunk delegate) {
  std::lock_guard lock(m_);
  delegate_ = std::move(delegate);
}

// Starting twice or stopping twice is harmless and returns true. Don't stop from inside the
// delegate: the change to NULL waits for the streaming thread, which would be the one calling.
bool AudioCapture::setRunning(bool running) {
  if (!running) {
    if (auto* p = static_cast<GstElement*>(pipeline_)) {
      gst_element_set_state(p, GST_STATE_NULL);  // the streaming thread has ended when this returns
      gst_object_unref(p);
      pipeline_ = nullptr;
    }
    running_ = false;
    return true;
  }
  if (running_) return true;
  std::string error;
  if (!gst::ensureInit(&error)) {
    log("audio capture: " + error);
    return false;
  }
  // The caps after the converters fix the format the delegate gets, whatever the source produces.
  // With sync=false the sink hands chunks over as they arrive instead of holding them for the
  // clock.
  const std::string description =
      source_ + " ! audioconvert ! audioresample ! audio/x-raw,format=S16LE,layout=interleaved,rate=" +
      std::to_string(config_.sampleRate) + ",channels=" + std::to_string(config_.channels) +
      " ! appsink name=sink sync=false";
  GError* e = nullptr;
  GstElement* p = gst_parse_launch(description.c_str(), &e);
  if (e) {
    log(std::string("audio capture: ") + e->message);
    g_error_free(e);
    if (p) gst_object_unref(p);
    return false;
  }
  if (!p) return false;
  GstElement* sink = gst_bin_get_by_name(GST_BIN(p), "sink");
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = onSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
  // The lookup by name returned a new reference; the pipeline still owns the sink.
  gst_object_unref(sink);
  if (gst_element_set_state(p, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    log("audio capture: the source could not start");
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
    return false;
  }
  // The members are set only after a successful start, so each failure path above releases its own
  // pipeline and leaves the object stopped.
  pipeline_ = p;
  running_ = true;
  return true;
}

void AudioCapture::deliver(std::vector<std::uint8_t> pcm) {
  Chunk d;
  {
    std::lock_guard lock(m_);
    // The delegate is copied and called outside the lock, so it may call setDelegate itself. A
    // chunk already under way can still reach the delegate that was just replaced.
    d = delegate_;
  }
  if (d) d(pcm);
}

}  // namespace plat
