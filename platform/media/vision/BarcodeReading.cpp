// Barcodes with zxing-cpp.
#include <ZXing/ReadBarcode.h>

#include "platform/media/vision/VisionModule.h"

namespace vision {

namespace {

ZXing::BarcodeFormats formatsOf(unsigned types) {
  if (types & APPSHELL_VISION_OTHER) return ZXing::BarcodeFormat::Any;
  ZXing::BarcodeFormats f;
  if (types & APPSHELL_VISION_QR) f |= ZXing::BarcodeFormat::QRCode;
  if (types & APPSHELL_VISION_EAN13) f |= ZXing::BarcodeFormat::EAN13;
  if (types & APPSHELL_VISION_EAN8) f |= ZXing::BarcodeFormat::EAN8;
  if (types & APPSHELL_VISION_CODE128) f |= ZXing::BarcodeFormat::Code128;
  return f;
}

unsigned typeOf(ZXing::BarcodeFormat f) {
  switch (f) {
    case ZXing::BarcodeFormat::QRCode:
      return APPSHELL_VISION_QR;
    case ZXing::BarcodeFormat::EAN13:
      return APPSHELL_VISION_EAN13;
    case ZXing::BarcodeFormat::EAN8:
      return APPSHELL_VISION_EAN8;
    case ZXing::BarcodeFormat::Code128:
      return APPSHELL_VISION_CODE128;
    default:
      return APPSHELL_VISION_OTHER;
  }
}

}  // namespace

int readBarcodes(const AppshellVisionPicture* picture, unsigned types, AppshellVisionBarcodeFound found,
                 void* context) {
  try {
    // Native 32-bit ARGB words are B, G, R, A bytes in memory on this platform.
    ZXing::ImageView view(reinterpret_cast<const uint8_t*>(picture->pixels), picture->width, picture->height,
                          ZXing::ImageFormat::BGRX);
    view = view.cropped(picture->left, picture->top, picture->areaWidth, picture->areaHeight);
    ZXing::DecodeHints hints;
    hints.setFormats(formatsOf(types));
    hints.setBinarizer(ZXing::Binarizer::LocalAverage);
    // One pass at full size: this zxing-cpp release asserts when it merges a
    // linear code found again in a downscaled pass.
    hints.setTryDownscale(false);
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
      if (!r.isValid()) continue;
      const std::string text = r.text();
      found(context, typeOf(r.format()), text.data(), text.size());
    }
    return 0;
  } catch (...) {
    return -1;
  }
}

}  // namespace vision
