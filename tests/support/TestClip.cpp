/*
 * Makes media files by describing a GStreamer pipeline as text and running it until it ends. The
 * clip writer only composes the description; the runner parses it, plays it and blocks on the bus,
 * so true means that the end of the stream was reached.
 */
#include "tests/support/TestClip.h"

#include <gst/gst.h>

#include <cstdio>

#include "platform/media/GstSupport.h"

namespace testsupport {

bool writeTestClip(const std::string& path, int frames, std::optional<std::uint32_t> colour) {
  char pattern[64] = "";
  // The top byte is forced to full opacity: 0x112233 is printed as 0xff112233.
  if (colour)
    std::snprintf(pattern, sizeof pattern, " pattern=solid-color foreground-color=0x%08x", 0xff000000u | *colour);
  const std::string description =
      "videotestsrc num-buffers=" + std::to_string(frames) + pattern +
      " ! video/x-raw,width=64,height=48,framerate=15/1 ! vp8enc ! webmmux ! filesink location=\"" + path + "\"";
  return runPipelineToEnd(description);
}

bool runPipelineToEnd(const std::string& description) {
  if (!plat::gst::ensureInit()) return false;
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  // The parser can report an error and still return a partial pipeline, which counts as a failure
  // and is released too.
  if (error) {
    g_error_free(error);
    if (pipeline) gst_object_unref(pipeline);
    return false;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  // After a minute without either message this returns null, which gives false below.
  GstMessage* msg = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
  if (msg) gst_message_unref(msg);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

}  // namespace testsupport
