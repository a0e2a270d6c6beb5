// What the vision module (faces with dlib, barcodes with zxing-cpp) and the
// platform code that loads it on first use agree on: one C function that
// returns a table of functions over plain pixel data. Those libraries are not
// linked into the executables, so their loading costs no start-up time; the
// module takes nothing of the executable's own code, only these structs.
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {

// Raised whenever a function, struct or meaning below changes: a module of
// another version is not used.
#define APPSHELL_VISION_ABI 1
// The one symbol the module exports.
#define APPSHELL_VISION_ENTRY "appshell_vision_functions"

// The barcode kinds, the same bits as plat::BarcodeType.
#define APPSHELL_VISION_QR 1u
#define APPSHELL_VISION_EAN13 2u
#define APPSHELL_VISION_EAN8 4u
#define APPSHELL_VISION_CODE128 8u
#define APPSHELL_VISION_OTHER 16u

// One picture: `width` * `height` premultiplied native 32-bit ARGB words, row
// by row; and the part of it to look at (the whole picture, or a crop inside it).
struct AppshellVisionPicture {
  int width, height;
  const uint32_t* pixels;
  int left, top, areaWidth, areaHeight;
};

struct AppshellVisionFace {
  double left, top, width, height;  // in the picture's pixels
  double confidence;
  unsigned long subDetector;  // which of the detector's views found it
};

typedef void (*AppshellVisionFaceFound)(void* context, const AppshellVisionFace* face);
typedef void (*AppshellVisionBarcodeFound)(void* context, unsigned type, const char* text, size_t length);

struct AppshellVisionFunctions {
  int abi;  // APPSHELL_VISION_ABI
  // A face detector (it keeps scratch state: one per thread); null when it
  // cannot be made.
  void* (*newFaceDetector)(void);
  void (*freeFaceDetector)(void* detector);
  // Reports each face in the whole picture scoring at least `minConfidence`,
  // in no particular order; `upsample` doubles the picture first. 0 when done,
  // -1 when detection failed (no faces are reported then).
  int (*detectFaces)(void* detector, const AppshellVisionPicture* picture, int upsample, double minConfidence,
                     AppshellVisionFaceFound found, void* context);
  // Reports each valid code of the kinds `types` (APPSHELL_VISION_* bits) in
  // the picture's area, with its kind and UTF-8 text. 0 when done, -1 when
  // reading failed.
  int (*readBarcodes)(const AppshellVisionPicture* picture, unsigned types, AppshellVisionBarcodeFound found,
                      void* context);
};

typedef const AppshellVisionFunctions* (*AppshellVisionEntry)(void);

}  // extern "C"

// The grey level (0-255) of a premultiplied ARGB word, over black (what a
// camera frame without alpha is): faces are found in these grey levels and
// their light is measured in the same.
inline uint8_t appshellVisionGrey(uint32_t argb) {
  const unsigned r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
  return static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
}
