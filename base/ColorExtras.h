// The two readings of a colour written as hexadecimal text, and a colour's
// components as a dictionary.
#pragma once

#include <optional>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

class ColorExtras {
 public:
  // The reading of configuration colours. Absent (null), non-text or empty:
  // the clear colour. Otherwise the text's leading hexadecimal number (white
  // space, sign and "0x" allowed in front; no digits give 0, so "#FF0000" is
  // black), of which the low 24 bits give red, green and blue.
  static plat::Color colorWithHexColourText(const plat::Value& text, double alpha = 1);

  // The reading of page presets and colours sent by pages: trimmed; five
  // characters or fewer give the clear colour; a leading "0x" and then "#" are
  // dropped; exactly six characters give the colour (a pair that is no
  // hexadecimal number reads 0); any other length gives nothing. A value that
  // is not text reads as the empty text.
  static std::optional<plat::Color> colorWithHexString_alpha(const plat::Value& text, double alpha);

  // {"R", "G", "B", "A"}: the components as reals from 0 to 1.
  static plat::Value getRGBDictionary(plat::Color color);
};
