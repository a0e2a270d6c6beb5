/*
 * Finds barcodes in the first frame of a picture by handing its pixels and a search area to the
 * vision module, which reports each code through a callback. An empty picture, an empty type set,
 * a tiny crop, an unavailable module or a failed read all give an empty list, so callers can't
 * tell these from a picture without codes.
 */
#include "platform/media/BarcodeReader.h"

#include <algorithm>
#include <cmath>

#include "platform/media/VisionModule.h"

namespace plat {

// Type bits cross the module boundary as plain numbers in both directions, so the two sets of
// values must stay equal.
static_assert(static_cast<unsigned>(BarcodeType::QR) == APPSHELL_VISION_QR &&
              static_cast<unsigned>(BarcodeType::EAN13) == APPSHELL_VISION_EAN13 &&
              static_cast<unsigned>(BarcodeType::EAN8) == APPSHELL_VISION_EAN8 &&
              static_cast<unsigned>(BarcodeType::Code128) == APPSHELL_VISION_CODE128 &&
              static_cast<unsigned>(BarcodeType::Other) == APPSHELL_VISION_OTHER);

// The reading itself is done by the vision module (loaded on the first read).
std::vector<Barcode> BarcodeReader::read(const Image& image, BarcodeTypes types, std::optional<Rect> crop) {
  std::vector<Barcode> found;
  if (image.frameCount() == 0 || types == 0) return found;
  const Image::Frame& frame = image.frame(0);
  if (frame.width <= 0 || frame.height <= 0) return found;
  AppshellVisionPicture picture{frame.width, frame.height, frame.pixels.data(), 0, 0, frame.width, frame.height};
  if (crop) {
    // Edges round outwards and are clamped to the frame, so partly covered pixels count. A crop at
    // x 10.4 with width 5.2 runs from 10 to 16, giving an area 6 wide.
    const int left = std::clamp(static_cast<int>(std::floor(crop->x())), 0, frame.width);
    const int top = std::clamp(static_cast<int>(std::floor(crop->y())), 0, frame.height);
    const int right = std::clamp(static_cast<int>(std::ceil(crop->x() + crop->width())), left, frame.width);
    const int bottom = std::clamp(static_cast<int>(std::ceil(crop->y() + crop->height())), top, frame.height);
    if (right - left < 2 || bottom - top < 2) return found;
    picture.left = left;
    picture.top = top;
    picture.areaWidth = right - left;
    picture.areaHeight = bottom - top;
  }
  const AppshellVisionFunctions* module = visionModule();
  if (!module) return found;
  auto add = [](void* context, unsigned type, const char* text, std::size_t length) {
    static_cast<std::vector<Barcode>*>(context)->push_back({static_cast<BarcodeType>(type), std::string(text, length)});
  };
  // A nonzero result discards even the codes already added.
  if (module->readBarcodes(&picture, types, add, &found) != 0) return {};
  return found;
}

std::optional<Barcode> BarcodeReader::readFirst(const Image& image, BarcodeTypes types) {
  std::vector<Barcode> all = read(image, types);
  if (all.empty()) return std::nullopt;
  return all.front();
}

}  // namespace plat
