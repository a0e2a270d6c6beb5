// A blurred, tinted copy of an image: three box passes (close to a gaussian of
// the radius), a saturation change, the result laid over the image (through
// a mask when one is given) and a tint over all. Bitmaps are at the screen's
// scale. Any thread (nothing here touches views).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/ui/Image.h"

// Nothing for an image under 1 x 1 point or without pixels, or a mask without
// pixels. A radius up to the float epsilon blurs nothing and a saturation
// factor within it of 1 keeps the colours; with neither, only the tint changes
// the image. The mask's alpha says where the blurred image shows.
plat::ImagePtr y_applyBlurWithRadius(const plat::ImagePtr& image, double radius, std::optional<plat::Color> tintColor,
                                     double saturationDeltaFactor, const plat::ImagePtr& maskImage = nullptr);

namespace imageblur {

// The side of the box for a radius in points: odd, so the box has a centre.
int boxSize(double radius, double screenScale);
// One box pass of that size over premultiplied ARGB pixels; pixels beyond the
// edges repeat the edge.
void boxConvolve(plat::Image::Frame& frame, int size);
// The saturation matrix scaled by 256: row i takes input channel i, column j
// makes output channel j, channels in memory order (blue, green, red, alpha).
std::array<std::int16_t, 16> saturationMatrix(double saturationDeltaFactor);
void applyMatrix(plat::Image::Frame& frame, const std::array<std::int16_t, 16>& matrix);

}  // namespace imageblur
