/*
 * Plays a video through a GStreamer pipeline and carries frames and events from its threads to the
 * main queue. The base class keeps status, observers and the newest frame; the GStreamer subclass
 * builds its pipeline on the first play() and tears it down in stop(). Frames travel through a
 * shared slot and bus messages through a weak pointer, and both look up the player only on the
 * main queue. After stop() the player cannot be restarted, and reports still queued do nothing.
 */
#include "platform/media/VideoPlayer.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/media/GstSupport.h"

namespace plat {

// The newest frame, shared with the decoder's threads, which never hold the
// player itself (its last reference must not go on a streaming thread).
struct VideoPlayer::FrameSlot {
  // Guards latest, which decoder threads write and currentFrame() reads from any thread.
  std::mutex m;
  ImagePtr latest;
  // True while a report is queued on the main queue but has not begun.
  std::atomic<bool> posted{false};
  std::weak_ptr<VideoPlayer> owner;  // locked on the main queue only
};

VideoPlayer::VideoPlayer(std::string path) : path_(std::move(path)), frames_(std::make_shared<FrameSlot>()) {}

VideoPlayer::~VideoPlayer() = default;

ImagePtr VideoPlayer::currentFrame() const {
  std::lock_guard<std::mutex> lock(frames_->m);
  return frames_->latest;
}

// Ids start at 1 and are not reused, so 0 can stand for no observer.
int VideoPlayer::addFrameObserver(std::function<void(const ImagePtr&)> observer) {
  observers_.emplace_back(nextObserver_, std::move(observer));
  return nextObserver_++;
}

void VideoPlayer::removeFrameObserver(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

// A repeated status is ignored, so the ready message that follows a seek does not call
// statusChanged again.
void VideoPlayer::setStatus(VideoPlayerStatus status, std::string error) {
  // A failure is final.
  if (stopped_ || status == status_ || status_ == VideoPlayerStatus::Failed) return;
  status_ = status;
  error_ = std::move(error);
  if (statusChanged) statusChanged(status);
}

void VideoPlayer::reachedEnd() {
  if (stopped_) return;
  if (playedToEnd) playedToEnd();
}

void VideoPlayer::deliverTo(const std::shared_ptr<FrameSlot>& slot, ImagePtr frame) {
  {
    std::lock_guard<std::mutex> lock(slot->m);
    slot->latest = std::move(frame);
  }
  // Three frames arriving before the main queue runs cause one report, which shows the third.
  if (slot->posted.exchange(true)) return;
  dispatchMain([slot] {
    // Cleared before the frame is read: a frame stored later queues a report of its own. Clearing
    // it afterwards could leave the last frame unreported.
    slot->posted = false;
    auto player = slot->owner.lock();
    if (!player || player->stopped_) return;
    ImagePtr image = player->currentFrame();
    auto observers = player->observers_;  // an observer may remove itself
    for (const auto& [id, observer] : observers)
      if (observer) observer(image);
  });
}

namespace {

// GStreamer's player: playbin decodes the file; its video goes to an appsink as
// BGRA images, its sound to the desktop's audio output (a silent sink where
// there is none).
class GstVideoPlayer : public VideoPlayer {
 public:
  using VideoPlayer::VideoPlayer;
  // The pipeline must be shut down here, while this class still exists; the base destructor knows
  // nothing of it.
  ~GstVideoPlayer() override { stop(); }

  void play() override {
    if (stopped_ || !ensurePipeline()) return;
    playing_ = true;
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  }
  void pause() override {
    playing_ = false;
    if (pipeline_) gst_element_set_state(pipeline_, GST_STATE_PAUSED);
  }
  void seekToTime(double seconds) override {
    // Before the first play() there is no pipeline, and the request is dropped, not remembered.
    if (!pipeline_) return;
    // Flushing discards data already queued, so the jump takes effect at once. The key-unit flag
    // lands on a key frame, so the resulting position can differ from the one asked for. Seconds
    // become nanoseconds: 1.5 gives 1500000000.
    gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                            static_cast<gint64>(seconds * GST_SECOND));
  }
  void stop() override {
    // Set first, so that callbacks already on the main queue find the player stopped.
    stopped_ = true;
    playing_ = false;
    // A second call ends here, as when the destructor follows an explicit stop().
    if (!pipeline_) return;
    GstBus* bus = gst_element_get_bus(pipeline_);
    // Removing the handler before the shutdown keeps messages posted during it from being
    // forwarded, and releases the weak pointer through dropWeak.
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    // The state must be NULL before the last reference goes; reaching it also ends the streaming
    // threads.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
    pipeline_ = nullptr;
  }
  double currentTime() const override { return query(gst_element_query_position); }
  double duration() const override { return query(gst_element_query_duration); }
  void setVolume(double volume) override {
    // The base class remembers the value, so a volume set before the first play() is applied when
    // the pipeline is built.
    VideoPlayer::setVolume(volume);
    if (pipeline_) g_object_set(pipeline_, "volume", volume, nullptr);
  }

 private:
  double query(gboolean (*q)(GstElement*, GstFormat, gint64*)) const {
    gint64 v = 0;
    // A failed query and GStreamer's negative "unknown" value both read as 0.
    if (!pipeline_ || !q(pipeline_, GST_FORMAT_TIME, &v) || v < 0) return 0;
    return static_cast<double>(v) / GST_SECOND;
  }

  // Builds the pipeline once and keeps it. On failure nothing is stored in pipeline_, the status
  // becomes Failed, and play() returns without setting playing_.
  bool ensurePipeline() {
    if (pipeline_) return true;
    std::string why;
    GstElement* pipeline = nullptr;
    if (gst::ensureInit(&why)) pipeline = gst_element_factory_make("playbin", nullptr);
    // A web address streams as it is (its caller allows only http and https);
    // anything else is a local file.
    const bool web = path().rfind("http://", 0) == 0 || path().rfind("https://", 0) == 0;
    gchar* uri = !pipeline ? nullptr : web ? g_strdup(path().c_str()) : gst_filename_to_uri(path().c_str(), nullptr);
    GError* parseError = nullptr;
    // TRUE exposes the unlinked input of videoconvert as a pad of the bin, which playbin needs to
    // use it as its video sink. With drop=true and two buffers, a slow reader loses old frames
    // instead of stalling the decoder.
    GstElement* video =
        uri ? gst_parse_bin_from_description(
                  "videoconvert ! video/x-raw,format=BGRA ! appsink name=frames max-buffers=2 drop=true", TRUE,
                  &parseError)
            : nullptr;
    // One branch handles a missing playbin, a path that gives no URI and a bin that cannot be
    // built; the pointers tell how far the setup got and what must be released.
    if (!video) {
      if (parseError) why = parseError->message;
      if (why.empty()) why = "no video player element";
      if (parseError) g_error_free(parseError);
      if (uri) g_free(uri);
      if (pipeline) gst_object_unref(pipeline);
      setStatus(VideoPlayerStatus::Failed, why);
      return false;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(video), "frames");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &onSample;
    // The sink owns this heap copy of the shared pointer until dropSlot deletes it, so the slot
    // outlives any callback that uses it.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<FrameSlot>(frameSlot()), &dropSlot);
    gst_object_unref(sink);
    g_object_set(pipeline, "uri", uri, "video-sink", video, "volume", volume(), nullptr);
    g_free(uri);
    GstBus* bus = gst_element_get_bus(pipeline);
    // weak_from_this() yields a usable pointer only when a shared_ptr already owns the player, so
    // play() must not be called from a constructor.
    gst_bus_set_sync_handler(bus, &onMessage, new std::weak_ptr<VideoPlayer>(weak_from_this()), &dropWeak);
    gst_object_unref(bus);
    pipeline_ = pipeline;
    return true;
  }

  static void dropWeak(gpointer user) { delete static_cast<std::weak_ptr<VideoPlayer>*>(user); }
  static void dropSlot(gpointer user) { delete static_cast<std::shared_ptr<FrameSlot>*>(user); }

  // Streaming thread.
  static GstFlowReturn onSample(GstAppSink* sink, gpointer user) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    // No sample is handed out at the end of the stream or once the sink has stopped.
    if (!sample) return GST_FLOW_OK;
    ImagePtr image = gst::imageFromSample(sample);
    gst_sample_unref(sample);
    if (image) deliverTo(*static_cast<std::shared_ptr<FrameSlot>*>(user), std::move(image));
    return GST_FLOW_OK;
  }

  // Any thread: bus messages go to the main queue.
  static GstBusSyncReply onMessage(GstBus*, GstMessage* msg, gpointer user) {
    // The weak pointer is copied into the queued work and not locked here, since releasing a last
    // reference on a GStreamer thread would run the destructor there.
    std::weak_ptr<VideoPlayer> weak = *static_cast<std::weak_ptr<VideoPlayer>*>(user);
    switch (GST_MESSAGE_TYPE(msg)) {
      // Posted when an asynchronous state change or seek completes, which for a playing file means
      // the first frame is decoded.
      case GST_MESSAGE_ASYNC_DONE:
        dispatchMain([weak] {
          if (auto p = weak.lock()) static_cast<GstVideoPlayer*>(p.get())->setStatus(VideoPlayerStatus::ReadyToPlay);
        });
        break;
      case GST_MESSAGE_EOS:
        dispatchMain([weak] {
          if (auto p = weak.lock()) static_cast<GstVideoPlayer*>(p.get())->reachedEnd();
        });
        break;
      case GST_MESSAGE_ERROR: {
        GError* e = nullptr;
        gst_message_parse_error(msg, &e, nullptr);
        // The text is copied out now because the error is freed before the queued work runs.
        std::string text = e ? e->message : "the video cannot be played";
        if (e) g_error_free(e);
        dispatchMain([weak, text] {
          auto p = weak.lock();
          if (!p) return;
          logf("VideoPlayer: %s: %s", p->path().c_str(), text.c_str());
          auto* self = static_cast<GstVideoPlayer*>(p.get());
          self->setStatus(VideoPlayerStatus::Failed, text);
          self->pause();
        });
        break;
      }
      default:
        break;
    }
    return GST_BUS_DROP;
  }

  GstElement* pipeline_ = nullptr;
};

VideoPlayer::Factory& factorySlot() {
  static VideoPlayer::Factory f;
  return f;
}

}  // namespace

std::shared_ptr<VideoPlayer> VideoPlayer::make(const std::string& path) {
  // An empty factory selects the GStreamer player. A factory may return null, which is passed on
  // to the caller.
  std::shared_ptr<VideoPlayer> player = factorySlot() ? factorySlot()(path) : std::make_shared<GstVideoPlayer>(path);
  // The owner can be set only once a shared_ptr exists. Without it, frames would be stored but no
  // observer would hear of them.
  if (player) player->frames_->owner = player;
  return player;
}

void VideoPlayer::setFactory(Factory factory) { factorySlot() = std::move(factory); }

}  // namespace plat
