#include "platform/media/MediaProbe.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include "platform/foundation/Log.h"
#include "platform/media/GstSupport.h"

namespace plat {

bool MediaProbe::hasVideoTrack(const std::string& url, double timeoutSeconds) {
  if (!(url.starts_with("http://") || url.starts_with("https://") || url.starts_with("file://"))) return false;
  std::string failure;
  if (!gst::ensureInit(&failure)) {
    logf("media probe: %s", failure.c_str());
    return false;
  }
  GError* error = nullptr;
  GstDiscoverer* discoverer = gst_discoverer_new(static_cast<GstClockTime>(timeoutSeconds * GST_SECOND), &error);
  if (!discoverer) {
    if (error) {
      logf("media probe: %s", error->message);
      g_error_free(error);
    }
    return false;
  }
  // A synchronous discovery runs on a main context of its own, so the calling
  // thread's default context is left alone.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, url.c_str(), &error);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  bool video = false;
  if (info) {
    // A track counts even when no decoder for it is installed.
    GList* streams = gst_discoverer_info_get_video_streams(info);
    for (GList* s = streams; s && !video; s = s->next)
      video = !gst_discoverer_video_info_is_image(GST_DISCOVERER_VIDEO_INFO(s->data));
    gst_discoverer_stream_info_list_free(streams);
    gst_discoverer_info_unref(info);
  }
  if (error) g_error_free(error);
  g_object_unref(discoverer);
  return video;
}

}  // namespace plat
