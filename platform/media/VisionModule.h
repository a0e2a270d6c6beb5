// The vision module (faces and barcodes: see vision/VisionAbi.h), loaded on
// first use. It is looked for where `cmake --install` puts it beside the
// running executable, then in the build tree.
#pragma once

#include <string>
#include <vector>

#include "platform/media/vision/VisionAbi.h"

namespace plat {

// The module's functions, loaded once on the first call from any thread. Null
// when it cannot be loaded (said once in the log): no faces or codes are found.
const AppshellVisionFunctions* visionModule();

// Loads the module from the first of `paths` that holds a vision module of
// this version; null, with why in `error`, when none does.
const AppshellVisionFunctions* loadVisionModule(const std::vector<std::string>& paths, std::string& error);

}  // namespace plat
