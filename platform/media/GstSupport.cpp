/*
 * Holds the GStreamer steps shared by the code that plays and probes media. Both start the library
 * through one guarded call before they create elements. Decoded samples become images by a checked
 * copy of their rows, so an image stays valid after its sample is released.
 */
#include "platform/media/GstSupport.h"

#include <gst/video/video.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace plat::gst {

bool ensureInit(std::string* error) {
  // Callers that arrive together wait for the one attempt. Its outcome is kept, so a failed start
  // is reported again to later callers, not retried.
  static std::once_flag once;
  static bool ok = false;
  static std::string failure;
  std::call_once(once, [] {
    GError* e = nullptr;
    ok = gst_init_check(nullptr, nullptr, &e);
    if (!ok) failure = e ? e->message : "GStreamer could not start";
    if (e) g_error_free(e);
  });
  if (!ok && error) *error = failure;
  return ok;
}

ImagePtr imageFromSample(GstSample* sample) {
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstMapInfo map;
  if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
      !gst_buffer_map(buffer, &map, GST_MAP_READ))
    return nullptr;
  ImagePtr image;
  Image::Frame frame;
  frame.width = GST_VIDEO_INFO_WIDTH(&info);
  frame.height = GST_VIDEO_INFO_HEIGHT(&info);
  const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
  const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
  // The last row may lack its padding: with width 3, stride 16 and height 2, 16 + 12 = 28 bytes
  // are enough.
  if (frame.width > 0 && frame.height > 0 && static_cast<std::size_t>(stride) >= rowBytes &&
      map.size >= static_cast<std::size_t>(stride) * (frame.height - 1) + rowBytes) {
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
      std::memcpy(frame.pixels.data() + static_cast<std::size_t>(y) * frame.width,
                  map.data + static_cast<std::size_t>(y) * stride, rowBytes);
      // The views draw these words as premultiplied colour: frames are opaque.
      for (int x = 0; x < frame.width; ++x) frame.pixels[static_cast<std::size_t>(y) * frame.width + x] |= 0xff000000u;
    }
    std::vector<Image::Frame> frames;
    frames.push_back(std::move(frame));
    image = Image::fromFrames(std::move(frames));
  }
  gst_buffer_unmap(buffer, &map);
  return image;
}

std::string firstError(GstElement* pipeline, const std::string& fallback) {
  GstBus* bus = gst_element_get_bus(pipeline);
  std::string text = fallback;
  // The pop does not wait. It discards messages queued ahead of the error.
  if (GstMessage* msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    GError* e = nullptr;
    gst_message_parse_error(msg, &e, nullptr);
    if (e) {
      text = e->message;
      g_error_free(e);
    }
    gst_message_unref(msg);
  }
  gst_object_unref(bus);
  return text;
}

}  // namespace plat::gst
