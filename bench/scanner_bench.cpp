// One camera frame read for codes, as the scanner reads it: 1280 x 720, the
// four camera kinds, only the part under the scan window of a 375 x 667 preview.
#include <benchmark/benchmark.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "platform/media/BarcodeReader.h"
#include "platform/media/MetadataOutput.h"

namespace {

// A grey frame with a QR code of `text` in its middle (none for an empty text).
plat::ImagePtr frame(const std::string& text) {
  plat::Image::Frame f;
  f.width = 1280;
  f.height = 720;
  f.pixels.assign(static_cast<std::size_t>(f.width) * f.height, 0xffc8c8c8u);
  if (!text.empty()) {
    ZXing::BitMatrix m = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(2).encode(text, 240, 240);
    const int x0 = (f.width - m.width()) / 2, y0 = (f.height - m.height()) / 2;
    for (int y = 0; y < m.height(); ++y)
      for (int x = 0; x < m.width(); ++x)
        f.pixels[static_cast<std::size_t>(y0 + y) * f.width + x0 + x] = m.get(x, y) ? 0xff000000u : 0xffffffffu;
  }
  std::vector<plat::Image::Frame> frames;
  frames.push_back(std::move(f));
  return plat::Image::fromFrames(std::move(frames));
}

const plat::BarcodeTypes kCamera =
    plat::BarcodeType::QR | plat::BarcodeType::EAN13 | plat::BarcodeType::EAN8 | plat::BarcodeType::Code128;

plat::Rect window() {
  const plat::Rect roi(208.5 / 667, 62.5 / 375, 250.0 / 667, 250.0 / 375);
  return plat::MetadataOutput::frameRectOfInterest(roi, {375, 667}, {1280, 720});
}

void BM_ReadFrameWithCode(benchmark::State& state) {
  plat::ImagePtr f = frame("https://example.com/scanned?id=1234567890");
  const plat::Rect crop = window();
  for (auto _ : state) {
    auto found = plat::BarcodeReader::read(*f, kCamera, crop);
    if (found.empty()) state.SkipWithError("no code read");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ReadFrameWithCode)->Unit(benchmark::kMillisecond);

void BM_ReadFrameWithoutCode(benchmark::State& state) {
  plat::ImagePtr f = frame("");
  const plat::Rect crop = window();
  for (auto _ : state) benchmark::DoNotOptimize(plat::BarcodeReader::read(*f, kCamera, crop));
}
BENCHMARK(BM_ReadFrameWithoutCode)->Unit(benchmark::kMillisecond);

void BM_ReadWholeFrameEveryKind(benchmark::State& state) {
  plat::ImagePtr f = frame("https://example.com/scanned?id=1234567890");
  for (auto _ : state) benchmark::DoNotOptimize(plat::BarcodeReader::read(*f, plat::kAllBarcodeTypes));
}
BENCHMARK(BM_ReadWholeFrameEveryKind)->Unit(benchmark::kMillisecond);

}  // namespace
