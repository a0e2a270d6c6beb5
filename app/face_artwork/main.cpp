// Draws the face screens' pictures into a folder of the bundle (build step):
// "facecover" (a white cover over the whole screen with a round hole for the
// camera picture at (125, 334, 500, 500) of its 750 x 1334 pixels), "success"
// (a tick in an orange disc), "close" (a cross) and "warning" (an exclamation
// mark in an orange triangle).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>

#include "platform/ui/GraphicsContext.h"

namespace {

using plat::Color;
using plat::GraphicsContext;
using plat::Point;

const Color kOrange{246 / 255.0, 166 / 255.0, 35 / 255.0, 1};
const Color kWhite{1, 1, 1, 1};
constexpr double kFullCircle = 2 * std::numbers::pi;

bool draw(const std::string& path, int width, int height, const std::function<void(GraphicsContext&)>& paint) {
  // Written as any build output is (the data root's private files are not the model).
  plat::ImagePtr image = GraphicsContext::drawImage(width, height, paint);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const bool ok = image && out && (out << image->pngData()) && out.flush();
  if (!ok) std::fprintf(stderr, "face artwork: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = draw(dir + "/facecover.png", 750, 1334, [](GraphicsContext& c) {
    c.setFillColor(kWhite);
    c.moveTo({0, 0});
    c.lineTo({750, 0});
    c.lineTo({750, 1334});
    c.lineTo({0, 1334});
    c.closePath();
    c.fillPath();
    // The hole: everything inside the circle of the viewfinder rectangle is clear.
    c.addArc({125 + 250, 334 + 250}, 250, 0, kFullCircle);
    c.clearPath();
  });
  ok = draw(dir + "/success.png", 57, 57,
            [](GraphicsContext& c) {
              c.setFillColor(kOrange);
              c.addArc({28.5, 28.5}, 27, 0, kFullCircle);
              c.fillPath();
              c.setStrokeColor(kWhite);
              c.setLineWidth(5);
              c.setRoundLineCap();
              c.setRoundLineJoin();
              c.moveTo({16, 29});
              c.lineTo({25, 38});
              c.lineTo({42, 20});
              c.strokePath();
            }) &&
       ok;
  ok = draw(dir + "/close.png", 30, 30,
            [](GraphicsContext& c) {
              c.setStrokeColor({0.3, 0.3, 0.3, 1});
              c.setLineWidth(3);
              c.setRoundLineCap();
              c.moveTo({7, 7});
              c.lineTo({23, 23});
              c.moveTo({23, 7});
              c.lineTo({7, 23});
              c.strokePath();
            }) &&
       ok;
  ok = draw(dir + "/warning.png", 27, 27,
            [](GraphicsContext& c) {
              c.setFillColor(kOrange);
              c.setStrokeColor(kOrange);
              c.setRoundLineJoin();
              c.setLineWidth(2);
              c.moveTo({13.5, 2});
              c.lineTo({26, 25});
              c.lineTo({1, 25});
              c.closePath();
              c.fillAndStrokePath();
              c.setStrokeColor(kWhite);
              c.setLineWidth(3);
              c.setRoundLineCap();
              c.moveTo({13.5, 9});
              c.lineTo({13.5, 17});
              c.strokePath();
              c.setFillColor(kWhite);
              c.addArc({13.5, 21.5}, 1.6, 0, kFullCircle);
              c.fillPath();
            }) &&
       ok;
  return ok ? 0 : 1;
}
