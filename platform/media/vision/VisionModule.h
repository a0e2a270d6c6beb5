// The module's functions behind its table (see VisionAbi.h).
#pragma once

#include "platform/media/vision/VisionAbi.h"

namespace vision {

void* newFaceDetector();
void freeFaceDetector(void* detector);
int detectFaces(void* detector, const AppshellVisionPicture* picture, int upsample, double minConfidence,
                AppshellVisionFaceFound found, void* context);
int readBarcodes(const AppshellVisionPicture* picture, unsigned types, AppshellVisionBarcodeFound found, void* context);

}  // namespace vision
