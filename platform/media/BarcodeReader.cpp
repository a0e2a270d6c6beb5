#include "platform/media/BarcodeReader.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

ZXing::BarcodeFormats formatsOf(BarcodeTypes types) {
  if (types & static_cast<unsigned>(BarcodeType::Other)) return ZXing::BarcodeFormat::Any;
  ZXing::BarcodeFormats f;
  if (types & static_cast<unsigned>(BarcodeType::QR)) f |= ZXing::BarcodeFormat::QRCode;
  if (types & static_cast<unsigned>(BarcodeType::EAN13)) f |= ZXing::BarcodeFormat::EAN13;
  if (types & static_cast<unsigned>(BarcodeType::EAN8)) f |= ZXing::BarcodeFormat::EAN8;
  if (types & static_cast<unsigned>(BarcodeType::Code128)) f |= ZXing::BarcodeFormat::Code128;
  return f;
}

BarcodeType typeOf(ZXing::BarcodeFormat f) {
  switch (f) {
    case ZXing::BarcodeFormat::QRCode:
      return BarcodeType::QR;
    case ZXing::BarcodeFormat::EAN13:
      return BarcodeType::EAN13;
    case ZXing::BarcodeFormat::EAN8:
      return BarcodeType::EAN8;
    case ZXing::BarcodeFormat::Code128:
      return BarcodeType::Code128;
    default:
      return BarcodeType::Other;
  }
}

}  // namespace

std::vector<Barcode> BarcodeReader::read(const Image& image, BarcodeTypes types, std::optional<Rect> crop) {
  std::vector<Barcode> found;
  if (image.frameCount() == 0 || types == 0) return found;
  const Image::Frame& frame = image.frame(0);
  if (frame.width <= 0 || frame.height <= 0) return found;
  // Native 32-bit ARGB words are B, G, R, A bytes in memory on this platform.
  ZXing::ImageView view(reinterpret_cast<const std::uint8_t*>(frame.pixels.data()), frame.width, frame.height,
                        ZXing::ImageFormat::BGRX);
  if (crop) {
    const int left = std::clamp(static_cast<int>(std::floor(crop->x())), 0, frame.width);
    const int top = std::clamp(static_cast<int>(std::floor(crop->y())), 0, frame.height);
    const int right = std::clamp(static_cast<int>(std::ceil(crop->x() + crop->width())), left, frame.width);
    const int bottom = std::clamp(static_cast<int>(std::ceil(crop->y() + crop->height())), top, frame.height);
    if (right - left < 2 || bottom - top < 2) return found;
    view = view.cropped(left, top, right - left, bottom - top);
  }
  ZXing::DecodeHints hints;
  hints.setFormats(formatsOf(types));
  hints.setBinarizer(ZXing::Binarizer::LocalAverage);
  // One pass at full size: this zxing-cpp release asserts when it merges a linear
  // code found again in a downscaled pass.
  hints.setTryDownscale(false);
  for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
    if (!r.isValid()) continue;
    found.push_back({typeOf(r.format()), r.text()});
  }
  return found;
}

std::optional<Barcode> BarcodeReader::readFirst(const Image& image, BarcodeTypes types) {
  std::vector<Barcode> all = read(image, types);
  if (all.empty()) return std::nullopt;
  return all.front();
}

}  // namespace plat
