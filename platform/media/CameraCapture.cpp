/*
 * Builds a GStreamer pipeline from a source fragment, runs it and hands its frames on. The appsink
 * callback turns each sample into an image and calls deliver, which stores it under m_ and then
 * calls the observers with the mutex released. start creates the pipeline, and stop, which the
 * destructor also calls, takes it down. The permission and presence checks build no pipeline: they
 * look at the device node that the source names.
 */
#include "platform/media/CameraCapture.h"

#include <fcntl.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Log.h"
#include "platform/media/GstSupport.h"

namespace plat {

namespace {

std::atomic<bool> gSimulatesTorch{false};

GstFlowReturn onSample(GstAppSink* sink, gpointer user) {
  auto* camera = static_cast<CameraCapture*>(user);
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (!sample) return GST_FLOW_OK;
  // A sample that yields no image is skipped and the flow still reports OK, so one bad frame does
  // not end the stream. The pulled sample is owned here and must be released either way.
  if (ImagePtr image = gst::imageFromSample(sample)) camera->deliver(std::move(image));
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

}  // namespace

// Splits the fragment at white space and reads the properties of the first element only, up to the
// first "!". For example "v4l2src device=/dev/video2 ! videoscale" gives "/dev/video2", while a
// fragment starting with "filesrc" gives an empty string.
std::string videoDeviceOfSource(const std::string& source) {
  std::istringstream words(source);
  std::string word;
  if (!(words >> word) || word != "v4l2src") return {};
  std::string device = "/dev/video0";
  while (words >> word) {
    if (word == "!") break;
    if (word.rfind("device=", 0) == 0) device = word.substr(7);
  }
  return device;
}

CameraAuthorization CameraCapture::authorizationStatus() {
  const std::string device = videoDeviceOfSource(BuildSettings::get("camera_source"));
  struct stat st {};
  // A node that does not exist counts as authorised here; defaultDevice is what reports it, by
  // returning null.
  if (device.empty() || ::stat(device.c_str(), &st) != 0) return CameraAuthorization::Authorized;
  const int fd = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  // Only a permission error means denied. Another failure, such as a busy device, still answers
  // Authorized.
  if (fd < 0)
    return (errno == EACCES || errno == EPERM) ? CameraAuthorization::Denied : CameraAuthorization::Authorized;
  ::close(fd);
  return CameraAuthorization::Authorized;
}

std::shared_ptr<CameraCapture> CameraCapture::defaultDevice() {
  const std::string source = BuildSettings::get("camera_source");
  if (source.empty()) return nullptr;
  const std::string device = videoDeviceOfSource(source);
  struct stat st {};
  // A source that is no video device has an empty name and skips this check, so file and test
  // sources get a camera.
  if (!device.empty() && ::stat(device.c_str(), &st) != 0) return nullptr;
  return withSource(source);
}

std::shared_ptr<CameraCapture> CameraCapture::withSource(std::string source) {
  return std::make_shared<CameraCapture>(std::move(source));
}

void CameraCapture::setSimulatesTorch(bool on) { gSimulatesTorch = on; }

// The torch flag is copied at construction, so a later setSimulatesTorch leaves existing cameras
// as they are.
CameraCapture::CameraCapture(std::string source) : source_(std::move(source)), torch_(gSimulatesTorch) {}

CameraCapture::~CameraCapture() { stop(); }

bool CameraCapture::start(std::string* error) {
  if (pipeline_) return true;
  if (!gst::ensureInit(error)) return false;
  // The one-buffer dropping sink lets a slow consumer miss old frames instead of queueing them.
  // The name "frames" must match the lookup below.
  const std::string description =
      source_ + " ! videoconvert ! video/x-raw,format=BGRA ! appsink name=frames max-buffers=1 drop=true";
  GError* parseError = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &parseError);
  // The parser can return an error together with a partly built pipeline, so both are released.
  if (parseError) {
    if (error) *error = parseError->message;
    g_error_free(parseError);
    if (pipeline) gst_object_unref(pipeline);
    return false;
  }
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = &onSample;
  // Set before PLAYING so that the first frame is caught. The callback holds a bare pointer to
  // this object, which is why the destructor has to stop the pipeline.
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
  gst_object_unref(sink);
  GstStateChangeReturn rc = gst_element_set_state(pipeline, GST_STATE_PLAYING);
  // A live camera does not preroll (no wait); a file or test source prerolls its
  // first frame, which a busy machine can take seconds to decode.
  if (rc == GST_STATE_CHANGE_ASYNC) rc = gst_element_get_state(pipeline, nullptr, nullptr, 20 * GST_SECOND);
  // Still ASYNC here means that the 20 second wait ran out, which is treated as a failure.
  if (rc == GST_STATE_CHANGE_FAILURE || rc == GST_STATE_CHANGE_ASYNC) {
    if (error) *error = gst::firstError(pipeline, "the camera did not start");
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return false;
  }
  pipeline_ = pipeline;
  running_ = true;
  return true;
}

// Calling this without a pipeline does nothing, and start can build a new one afterwards. It must
// not be called from the streaming thread, because it waits for that thread.
void CameraCapture::stop() {
  if (!pipeline_) return;
  auto* pipeline = static_cast<GstElement*>(pipeline_);
  running_ = false;
  // Setting the state to NULL joins the streaming thread: no frame arrives after it.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  pipeline_ = nullptr;
}

ImagePtr CameraCapture::latestFrame() const {
  std::lock_guard lock(m_);
  return latest_;
}

int CameraCapture::addFrameObserver(FrameObserver observer) {
  std::lock_guard lock(m_);
  // Ids count up from 1, which leaves 0 free to mean "no observer", as CameraPreviewView uses it.
  const int id = nextObserver_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

// An unknown id removes nothing. A deliver that has already copied the list can still call the
// removed observer once more.
void CameraCapture::removeFrameObserver(int id) {
  std::lock_guard lock(m_);
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void CameraCapture::deliver(ImagePtr frame) {
  std::vector<FrameObserver> observers;
  {
    std::lock_guard lock(m_);
    latest_ = frame;
    // The observers are copied and called after the lock is released, so that they can call
    // latestFrame or add and remove observers without deadlocking on m_.
    for (const auto& o : observers_) observers.push_back(o.second);
  }
  ++frames_;
  for (const auto& o : observers) o(frame);
}

void CameraCapture::setTorchMode(TorchMode m) {
  if (torch_) torchMode_ = m;
}

void CameraCapture::setFlashMode(TorchMode m) {
  if (torch_) flashMode_ = m;
}

}  // namespace plat
