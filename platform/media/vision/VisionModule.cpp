/*
 * Exports the C entry function, which returns the address of a static table that stays valid for
 * as long as the library is loaded.
 */
#include "platform/media/vision/VisionModule.h"

extern "C" __attribute__((visibility("default"))) const AppshellVisionFunctions* appshell_vision_functions() {
  static const AppshellVisionFunctions functions = {APPSHELL_VISION_ABI, vision::newFaceDetector,
                                                    vision::freeFaceDetector, vision::detectFaces,
                                                    vision::readBarcodes};
  return &functions;
}
