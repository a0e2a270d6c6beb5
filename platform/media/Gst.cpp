/*
 * Starts GStreamer on the first call and keeps the outcome, so later calls from any thread get the
 * same result and error text, and a failed start is not retried.
 */
#include "platform/media/Gst.h"

#include <gst/gst.h>

#include <mutex>

namespace plat {

bool ensureGstreamer(std::string* error) {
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

}  // namespace plat
