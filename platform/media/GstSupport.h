// What the GStreamer pipelines of this folder share: starting the library once,
// turning a sample of BGRA video into an image of the view tree, and the first
// error a pipeline posted.
#pragma once

#include <gst/gst.h>

#include <string>

#include "platform/ui/Image.h"

namespace plat::gst {

// Starts GStreamer once; false (with the reason) when it cannot start.
bool ensureInit(std::string* error = nullptr);
// The picture of a BGRA sample, made opaque (video frames carry no alpha); none
// when the sample holds no readable frame.
ImagePtr imageFromSample(GstSample* sample);
// The message of the first error on the pipeline's bus, or `fallback`.
std::string firstError(GstElement* pipeline, const std::string& fallback);

}  // namespace plat::gst
