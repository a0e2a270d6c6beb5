/*
 * Cuts and scales the first frame of an image by working on its row-by-row 32-bit pixels, and
 * encodes images as JPEG or PNG. resizedFix and cropImageWithFaceLocation only work out sizes and
 * positions, then leave the pixels to resizedToSize and subImageAtRect.
 */
#include "services/FaceImageExtras.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFixSide = 1280;

// Blends each of the four bytes on its own, so channel order does not matter. t from 0 to 1 keeps
// a byte within 0-255; 10 and 20 at 0.25 give 12.5, rounded to 13.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
  std::uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) {
    const double ca = (a >> s) & 0xff, cb = (b >> s) & 0xff;
    out |= static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << s;
  }
  return out;
}

}  // namespace

plat::ImagePtr FaceImageExtras::subImageAtRect(const plat::ImagePtr& image, const plat::Rect& rect) {
  if (!image || image->frameCount() == 0) return nullptr;
  const plat::Image::Frame& f = image->frame(0);
  const int left = std::clamp(static_cast<int>(std::floor(rect.x())), 0, f.width);
  const int top = std::clamp(static_cast<int>(std::floor(rect.y())), 0, f.height);
  // Edges round outwards so that partly covered pixels are kept: x 1.2 and width 2.5 give columns
  // 1 to 3. Clamping from left keeps the width from going negative when rect lies outside the
  // image.
  const int right = std::clamp(static_cast<int>(std::ceil(rect.x() + rect.width())), left, f.width);
  const int bottom = std::clamp(static_cast<int>(std::ceil(rect.y() + rect.height())), top, f.height);
  plat::Image::Frame out{right - left, bottom - top, {}};
  out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) out.pixels.push_back(f.pixels[static_cast<std::size_t>(y) * f.width + x]);
  return plat::Image::fromFrames({std::move(out)});
}

std::string FaceImageExtras::dataWithCompress(const plat::ImagePtr& image, double quality) {
  if (!image) return {};
  std::string data = image->jpegData(quality);
  return data.empty() ? image->pngData() : data;
}

plat::ImagePtr FaceImageExtras::resizedToSize(const plat::ImagePtr& image, plat::Size size) {
  if (!image || image->frameCount() == 0) return nullptr;
  const int w = static_cast<int>(std::lround(size.width)), h = static_cast<int>(std::lround(size.height));
  if (w <= 0 || h <= 0) return nullptr;
  const plat::Image::Frame& f = image->frame(0);
  auto at = [&](int x, int y) { return f.pixels[static_cast<std::size_t>(y) * f.width + x]; };
  plat::Image::Frame out{w, h, {}};
  out.pixels.reserve(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Maps pixel centres, not corners: from 4 rows to 2, row 0 samples at 0.5, halfway between
    // rows 0 and 1. The clamp keeps border samples inside the frame when enlarging.
    const double sy = std::clamp((y + 0.5) * f.height / h - 0.5, 0.0, f.height - 1.0);
    const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, f.height - 1);
    for (int x = 0; x < w; ++x) {
      const double sx = std::clamp((x + 0.5) * f.width / w - 0.5, 0.0, f.width - 1.0);
      const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, f.width - 1);
      out.pixels.push_back(mix(mix(at(x0, y0), at(x1, y0), sx - x0), mix(at(x0, y1), at(x1, y1), sx - x0), sy - y0));
    }
  }
  return plat::Image::fromFrames({std::move(out)}, image->scale());
}

plat::ImagePtr FaceImageExtras::resizedFix(const plat::ImagePtr& image) {
  if (!image) return nullptr;
  const double w = image->pixelWidth(), h = image->pixelHeight();
  // 1920 by 1080 becomes 1280 by 720. A smaller picture comes back as the same object, not a copy.
  if (w < h) return h >= kFixSide ? resizedToSize(image, {std::round(w * kFixSide / h), kFixSide}) : image;
  return w >= kFixSide ? resizedToSize(image, {kFixSide, std::round(h * kFixSide / w)}) : image;
}

plat::ImagePtr FaceImageExtras::cropImageWithFaceLocation(const plat::ImagePtr& image, const plat::Rect& faceRect,
                                                          plat::Size showSize) {
  if (!image || showSize.width <= 0 || showSize.height <= 0) return nullptr;
  const double w = image->pixelWidth(), h = image->pixelHeight();
  if (showSize.height / showSize.width < h / w) {
    const double cropH = w * showSize.height / showSize.width;
    // A 480 by 640 frame shown in a square gives cropH 480; a face centred at 550 would start the
    // cut at 310, so it is held to 160, the lowest start that fits.
    const double top = std::clamp(faceRect.y() + faceRect.height() / 2 - cropH / 2, 0.0, h - cropH);
    return subImageAtRect(image, plat::Rect(0, top, w, cropH));
  }
  const double cropW = h * showSize.width / showSize.height;
  const double left = std::clamp(faceRect.x() + faceRect.width() / 2 - cropW / 2, 0.0, w - cropW);
  return subImageAtRect(image, plat::Rect(left, 0, cropW, h));
}
