// Reading barcodes in pictures (zxing-cpp). Safe on any thread: it keeps no state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace plat {

enum class BarcodeType : unsigned {
  QR = 1u << 0,
  EAN13 = 1u << 1,
  EAN8 = 1u << 2,
  Code128 = 1u << 3,
  Other = 1u << 4,  // any other kind the reader knows
};
using BarcodeTypes = unsigned;  // a set of BarcodeType bits
inline constexpr BarcodeTypes kAllBarcodeTypes = ~0u;
inline BarcodeTypes operator|(BarcodeType a, BarcodeType b) {
  return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
inline BarcodeTypes operator|(BarcodeTypes a, BarcodeType b) { return a | static_cast<unsigned>(b); }

struct Barcode {
  BarcodeType type = BarcodeType::Other;
  std::string text;  // UTF-8
};

class BarcodeReader {
 public:
  // Every code of the given kinds in the picture's first frame, or only in the
  // part `crop` (in pixels) of it; empty when none is found.
  static std::vector<Barcode> read(const Image& image, BarcodeTypes types, std::optional<Rect> crop = std::nullopt);
  // The first code of the given kinds; none when none is found.
  static std::optional<Barcode> readFirst(const Image& image, BarcodeTypes types);
};

}  // namespace plat
