/*
 * Blurs an image by redrawing it at screen pixels, changing a copy of its first frame and
 * compositing that copy over the unchanged pixels. The steps keep a fixed order: box passes, then
 * the saturation matrix, then the tint, which goes on last and so is not limited by the mask. The
 * helpers change a frame in place and read each pixel as a 32-bit word with blue in the lowest
 * byte and alpha in the highest.
 */
#include "accounts/ImageBlur.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/ui/FrameCompositing.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kEpsilon = 1.1920928955078125e-7;

int channel(std::uint32_t word, int c) { return static_cast<int>((word >> (8 * c)) & 0xff); }

}  // namespace

namespace imageblur {

// Radius 10 at scale 2 gives about 20 * 1.88 = 37.6, rounded to 38, and setting the lowest bit
// makes it 39. A radius of 0 gives 1, a size that boxConvolve leaves alone.
int boxSize(double radius, double screenScale) {
  const double input = radius * screenScale;
  return static_cast<int>(std::floor(input * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5)) | 1;
}

// Sums along the rows, then down the columns of those sums, so a pixel costs about 2 * size reads
// instead of size * size. The size must be odd: 4 would take 5 samples each way yet divide by 16.
// The sums are sure to fit an int up to a side of 2899.
void boxConvolve(plat::Image::Frame& frame, int size) {
  const int w = frame.width, h = frame.height, half = size / 2;
  if (w <= 0 || h <= 0 || size <= 1) return;
  auto clampX = [w](int x) { return std::clamp(x, 0, w - 1); };
  auto clampY = [h](int y) { return std::clamp(y, 0, h - 1); };
  // Row sums first (exact), then the column sums of those, divided once.
  std::vector<std::array<int, 4>> rows(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::array<int, 4> sum{};
      for (int k = x - half; k <= x + half; ++k) {
        const std::uint32_t p = frame.pixels[static_cast<std::size_t>(y) * w + clampX(k)];
        for (int c = 0; c < 4; ++c) sum[c] += channel(p, c);
      }
      rows[static_cast<std::size_t>(y) * w + x] = sum;
    }
  const int area = size * size;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::array<int, 4> sum{};
      for (int k = y - half; k <= y + half; ++k)
        for (int c = 0; c < 4; ++c) sum[c] += rows[static_cast<std::size_t>(clampY(k)) * w + x][c];
      std::uint32_t word = 0;
      // Adding half the area rounds to the nearest value: with a 3 x 3 box a sum of 13 gives 1 and
      // 14 gives 2.
      for (int c = 0; c < 4; ++c) word |= static_cast<std::uint32_t>((sum[c] + area / 2) / area) << (8 * c);
      frame.pixels[static_cast<std::size_t>(y) * w + x] = word;
    }
}

// At s = 1 this is the identity; at 0 the three colours all become the same weighted grey. Each
// colour column adds up to about 1, so greys keep their level but for rounding.
std::array<std::int16_t, 16> saturationMatrix(double s) {
  const double m[16] = {
      0.0722 + 0.9278 * s,
      0.0722 - 0.0722 * s,
      0.0722 - 0.0722 * s,
      0,  // blue
      0.7152 - 0.7152 * s,
      0.7152 + 0.2848 * s,
      0.7152 - 0.7152 * s,
      0,  // green
      0.2126 - 0.2126 * s,
      0.2126 - 0.2126 * s,
      0.2126 + 0.7873 * s,
      0,  // red
      0,
      0,
      0,
      1,  // alpha
  };
  std::array<std::int16_t, 16> out{};
  for (int i = 0; i < 16; ++i) out[i] = static_cast<std::int16_t>(std::lround(m[i] * 256));
  return out;
}

void applyMatrix(plat::Image::Frame& frame, const std::array<std::int16_t, 16>& matrix) {
  for (std::uint32_t& p : frame.pixels) {
    int out[4];
    for (int j = 0; j < 4; ++j) {
      int sum = 0;
      for (int i = 0; i < 4; ++i) sum += channel(p, i) * matrix[i * 4 + j];
      // Adding 128 rounds before the division by 256. Blue 200, green 100 and red 50 at saturation
      // 0 sum to 200 * 18 + 100 * 183 + 50 * 54 = 24600, which gives 96. The clamp catches the
      // negative sums that factors above 1 can produce.
      out[j] = std::clamp((sum + 128) >> 8, 0, 255);
    }
    // Premultiplied colours never exceed their alpha.
    for (int j = 0; j < 3; ++j) out[j] = std::min(out[j], out[3]);
    p = static_cast<std::uint32_t>(out[0]) | static_cast<std::uint32_t>(out[1]) << 8 |
        static_cast<std::uint32_t>(out[2]) << 16 | static_cast<std::uint32_t>(out[3]) << 24;
  }
}

}  // namespace imageblur

plat::ImagePtr y_applyBlurWithRadius(const plat::ImagePtr& image, double radius, std::optional<plat::Color> tintColor,
                                     double saturationDeltaFactor, const plat::ImagePtr& maskImage) {
  if (!image || image->frameCount() == 0 || image->pixelWidth() < 1 || image->pixelHeight() < 1) return nullptr;
  const plat::Size size = image->size();
  if (size.width < 1 || size.height < 1) return nullptr;
  if (maskImage && (maskImage->frameCount() == 0 || maskImage->pixelWidth() < 1 || maskImage->pixelHeight() < 1))
    return nullptr;
  const double scale = plat::Screen::main().scale();
  const int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
  const plat::ImagePtr source = image->drawnAtPixelSize(w, h);
  if (!source) return nullptr;

  const bool blur = radius > kEpsilon;
  const bool saturate = std::fabs(saturationDeltaFactor - 1) > kEpsilon;
  plat::Image::Frame effect = source->frame(0);
  if (blur) {
    const int box = imageblur::boxSize(radius, scale);
    for (int pass = 0; pass < 3; ++pass) imageblur::boxConvolve(effect, box);
  }
  if (saturate) imageblur::applyMatrix(effect, imageblur::saturationMatrix(saturationDeltaFactor));

  plat::Image::Frame out = source->frame(0);
  out.duration = 0;
  // The changed image over the source: a saturation change alone shows too.
  if (blur || saturate) {
    plat::ImagePtr mask = maskImage ? maskImage->drawnAtPixelSize(w, h) : nullptr;
    plat::compositeOver(out, effect, mask ? &mask->frame(0) : nullptr);
  }
  if (tintColor) plat::fillOver(out, *tintColor);
  return plat::Image::fromFrames({std::move(out)}, scale);
}
