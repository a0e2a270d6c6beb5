/*
 * Pins down how two functions turn colour text into a colour: colorWithHexColourText, which reads
 * the text as one hexadecimal number, and colorWithHexString_alpha, which reads it in pairs of
 * digits and can return no colour. One table runs the same texts through both, so a row shows
 * where the two readings part. Further tests cover null and numeric values, the default alpha and
 * the split of a colour into a dictionary.
 */
#include <gtest/gtest.h>

#include "base/ColorExtras.h"

namespace {

// The configuration reading computes in single precision.
double component(unsigned v) { return static_cast<float>(v) / 255.0f; }

// A failed ASSERT returns from this helper only, so the caller's table goes on with its next row.
// When both sides are empty the early return keeps the optionals from being dereferenced.
void expectColor(std::optional<plat::Color> actual, std::optional<plat::Color> expected, const std::string& text) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << '"' << text << '"';
  if (!actual) return;
  EXPECT_NEAR(actual->r, expected->r, 1e-6) << '"' << text << '"';
  EXPECT_NEAR(actual->g, expected->g, 1e-6) << '"' << text << '"';
  EXPECT_NEAR(actual->b, expected->b, 1e-6) << '"' << text << '"';
  EXPECT_DOUBLE_EQ(actual->a, expected->a) << '"' << text << '"';
}

const plat::Color kClear = plat::Color::clear();
const plat::Color kBlack = {0, 0, 0, 0.5};
const plat::Color kRed = {1, 0, 0, 0.5};

TEST(ColorExtras, BothReadingsOfHexColourText) {
  struct Case {
    const char* text;
    plat::Color plain;                    // configuration colours
    std::optional<plat::Color> fromPage;  // page presets and bridge colours
  };
  // In "FFGG00" the number reading stops at G and keeps 0xFF, which lands in blue; the pair
  // reading sees FF, GG, 00 and gives red. "abcd" is the number 0x00ABCD, so its red is 0.
  const Case cases[] = {
      {"#FF0000", kBlack, kRed},
      {"0xFF0000", kRed, kRed},
      {"0XFF0000", kRed, kRed},
      {"FF0000", kRed, kRed},
      {"", kClear, kClear},
      {"  #ff0000 ", kBlack, kRed},
      {"\n\tff0000\r\n", kRed, kRed},
      {"abcd", {0, component(0xab), component(0xcd), 0.5}, kClear},
      {"#1234", kBlack, kClear},
      {"#1234567", kBlack, std::nullopt},
      {"1234567", {component(0x23), component(0x45), component(0x67), 0.5}, std::nullopt},
      {"0x#FF0000", kBlack, kRed},
      {"#0xFF0000", kBlack, std::nullopt},
      // Only the low 24 bits count; digits stop at the first other character.
      {"AB00FF00", {0, 1, 0, 0.5}, std::nullopt},
      {"00FF00zz", {0, 1, 0, 0.5}, std::nullopt},
      // A pair that is no hexadecimal number reads 0.
      {"FFGG00", {0, 0, component(0xff), 0.5}, plat::Color{1, 0, 0, 0.5}},
      {"-1", {1, 1, 1, 0.5}, kClear},
  };
  for (const auto& c : cases) {
    expectColor(ColorExtras::colorWithHexColourText(c.text, 0.5), c.plain, c.text);
    expectColor(ColorExtras::colorWithHexString_alpha(c.text, 0.5), c.fromPage, c.text);
  }
}

// 16711680 equals 0xFF0000, yet a number is not text and reads as clear.
TEST(ColorExtras, AbsentAndNonTextValues) {
  EXPECT_EQ(ColorExtras::colorWithHexColourText(plat::Value(), 1), kClear);
  EXPECT_EQ(ColorExtras::colorWithHexColourText(plat::Value(16711680), 1), kClear);
  EXPECT_EQ(ColorExtras::colorWithHexString_alpha(plat::Value(), 1), kClear);
  // The plain reading defaults to an opaque colour.
  EXPECT_EQ(ColorExtras::colorWithHexColourText("0x000000"), plat::Color::black());
}

TEST(ColorExtras, RgbDictionary) {
  plat::Value d = ColorExtras::getRGBDictionary({0.25, 0.5, 1, 0.75});
  EXPECT_EQ(d.size(), 4u);
  EXPECT_DOUBLE_EQ(d["R"].asReal(), 0.25);
  EXPECT_DOUBLE_EQ(d["G"].asReal(), 0.5);
  EXPECT_DOUBLE_EQ(d["B"].asReal(), 1);
  EXPECT_DOUBLE_EQ(d["A"].asReal(), 0.75);
}

}  // namespace
