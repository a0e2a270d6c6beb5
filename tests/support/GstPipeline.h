// Makes a media file for a test with a GStreamer pipeline that ends in a file
// sink. Header only: the test program that includes it links GStreamer.
#pragma once

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Runs the pipeline to its end (at most a minute); false, with a test failure,
// when it cannot be made or ends in an error.
inline bool runPipelineToEnd(const std::string& description) {
  gst_init(nullptr, nullptr);
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (!pipeline) {
    ADD_FAILURE() << (error ? error->message : "no pipeline");
    if (error) g_error_free(error);
    return false;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
  EXPECT_TRUE(ok) << "the media file was not made: " << description;
  if (end) gst_message_unref(end);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

}  // namespace testsupport
