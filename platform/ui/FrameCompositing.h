// Source-over compositing of bitmap frames of the same size (premultiplied
// ARGB words, as Image::Frame holds them). Any thread.
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace plat {

// `source` laid over `target`; with a mask, only where the mask's alpha says.
// Frames of another size than the target's are not drawn.
void compositeOver(Image::Frame& target, const Image::Frame& source, const Image::Frame* mask = nullptr);
// A colour laid over all of `target`.
void fillOver(Image::Frame& target, const Color& colour);

}  // namespace plat
