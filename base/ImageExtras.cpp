/*
 * Builds images pixel by pixel from packed 32-bit values. Work on existing images unpacks each
 * pixel into premultiplied fractions, averages or blends them, and packs the result again. Tinting
 * and thumbnails share the resampler and take their pixel sizes from the main screen's scale,
 * which is also handed to the finished image so that its size in points comes out right. Only the
 * first frame is used, so an animated source gives a still image.
 */
#include "base/ImageExtras.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ui/Screen.h"

namespace {

using Pixel = std::array<double, 4>;  // premultiplied a, r, g, b in 0..1

// Alpha sits in the top byte, then red, green and blue. 0x80800000 unpacks to about {0.5, 0.5, 0,
// 0}, which is half-transparent full red, since the colour is already multiplied by alpha.
Pixel unpack(std::uint32_t p) {
  return {((p >> 24) & 0xFF) / 255.0, ((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0};
}

std::uint32_t pack(const Pixel& p) {
  // Clamping comes before rounding so that a sum slightly above 1 cannot spill into the
  // neighbouring channel's byte.
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return (byte(p[0]) << 24) | (byte(p[1]) << 16) | (byte(p[2]) << 8) | byte(p[3]);
}

Pixel premultiplied(plat::Color c) { return {c.a, c.r * c.a, c.g * c.a, c.b * c.a}; }

// Area-weighted resampling: every destination pixel averages the source pixels
// it covers, which shrinks without aliasing and enlarges by nearest blending.
plat::Image::Frame resampled(const plat::Image::Frame& src, int width, int height) {
  plat::Image::Frame out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  // Source pixels per destination pixel on each axis. Width and height must be at least 1, which
  // the callers ensure with std::max.
  const double sx = static_cast<double>(src.width) / width, sy = static_cast<double>(src.height) / height;
  for (int y = 0; y < height; ++y) {
    const double y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < width; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      Pixel sum{};
      double total = 0;
      // The upper bound is cut at the source height because the product y1 can land just above it
      // through rounding, and ceil would then reach a row that does not exist.
      for (int j = static_cast<int>(y0); j < std::min(src.height, static_cast<int>(std::ceil(y1))); ++j) {
        const double wy = std::min<double>(y1, j + 1) - std::max<double>(y0, j);
        for (int i = static_cast<int>(x0); i < std::min(src.width, static_cast<int>(std::ceil(x1))); ++i) {
          // The weight is the overlapping area. Shrinking 3 pixels to 2 gives sx = 1.5, so the
          // first destination pixel takes source pixel 0 with weight 1 and pixel 1 with weight
          // 0.5, then divides by 1.5.
          const double w = wy * (std::min<double>(x1, i + 1) - std::max<double>(x0, i));
          Pixel p = unpack(src.pixels[static_cast<std::size_t>(j) * src.width + i]);
          for (int k = 0; k < 4; ++k) sum[k] += p[k] * w;
          total += w;
        }
      }
      if (total > 0)
        for (auto& v : sum) v /= total;
      out.pixels[static_cast<std::size_t>(y) * width + x] = pack(sum);
    }
  }
  return out;
}

// Source s drawn over destination d (both premultiplied).
Pixel blend(const Pixel& s, const Pixel& d, ImageExtras::BlendMode mode) {
  const double sa = s[0], da = d[0];
  Pixel r{};
  switch (mode) {
    case ImageExtras::BlendMode::Normal:
      for (int k = 0; k < 4; ++k) r[k] = s[k] + d[k] * (1 - sa);
      break;
    case ImageExtras::BlendMode::Multiply:
      // Alpha follows the same formula as Normal: two halves give 0.5 + 0.5 - 0.25 = 0.75. The
      // colour terms add each layer's share where the other is transparent.
      r[0] = sa + da - sa * da;
      for (int k = 1; k < 4; ++k) r[k] = s[k] * d[k] + s[k] * (1 - da) + d[k] * (1 - sa);
      break;
    case ImageExtras::BlendMode::SourceIn:
      for (int k = 0; k < 4; ++k) r[k] = s[k] * da;
      break;
    case ImageExtras::BlendMode::SourceAtop:
      // The destination's alpha is kept, so the source shows only where the destination already
      // has coverage.
      r[0] = da;
      for (int k = 1; k < 4; ++k) r[k] = s[k] * da + d[k] * (1 - sa);
      break;
    case ImageExtras::BlendMode::DestinationIn:
      for (int k = 0; k < 4; ++k) r[k] = d[k] * sa;
      break;
  }
  return r;
}

}  // namespace

plat::ImagePtr ImageExtras::imageWithColor(plat::Color color) {
  plat::Image::Frame f;
  f.width = f.height = 1;
  f.pixels = {pack(premultiplied(color))};
  return plat::Image::fromFrames({std::move(f)}, 1);
}

plat::ImagePtr ImageExtras::imageWithTintColor(const plat::ImagePtr& image, plat::Color color, BlendMode blendMode) {
  if (!image || image->frameCount() == 0) return nullptr;
  const double scale = plat::Screen::main().scale();
  const plat::Size size = image->size();
  // Points become pixels: 20.5 points at scale 3 is 61.5, rounded to 62. The minimum of 1 keeps
  // the resampler from dividing by zero.
  const int width = std::max(1, static_cast<int>(std::lround(size.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(size.height * scale)));
  plat::Image::Frame drawn = resampled(image->frame(0), width, height);
  const Pixel fill = premultiplied(color);
  for (auto& px : drawn.pixels) {
    Pixel s = unpack(px);
    Pixel r = blend(s, fill, blendMode);
    // The fill covers the whole rectangle, so after Multiply, for instance, it would still show
    // around the image. Scaling by the image's alpha cuts it back to the shape; DestinationIn has
    // already done that, and a second pass would square the alpha at soft edges.
    if (blendMode != BlendMode::DestinationIn) r = blend(s, r, BlendMode::DestinationIn);
    px = pack(r);
  }
  return plat::Image::fromFrames({std::move(drawn)}, scale);
}

plat::ImagePtr ImageExtras::getThumImgOfImgIOWithData(std::string_view data, double withMaxPixelSize) {
  // Written as a negated comparison so that NaN is turned away too.
  if (data.empty() || !(withMaxPixelSize > 0)) return nullptr;
  plat::ImagePtr decoded = plat::Image::fromData(data);
  if (!decoded) return nullptr;
  const double scale = plat::Screen::main().scale();
  const int maxPixels = std::max(1, static_cast<int>(withMaxPixelSize * scale));
  const plat::Image::Frame& first = decoded->frame(0);
  const int longer = std::max(first.width, first.height);
  plat::Image::Frame thumb = first;
  thumb.duration = 0;
  if (longer > maxPixels) {
    // A 4000 x 3000 picture with a limit of 100 points at scale 2 has maxPixels 200 and factor
    // 0.05, giving 200 x 150. A very thin picture keeps at least one pixel on its short side.
    const double factor = static_cast<double>(maxPixels) / longer;
    thumb = resampled(first, std::max(1, static_cast<int>(std::lround(first.width * factor))),
                      std::max(1, static_cast<int>(std::lround(first.height * factor))));
  }
  return plat::Image::fromFrames({std::move(thumb)}, scale);
}
