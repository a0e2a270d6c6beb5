// The vision module is loaded on first use from the first place that holds it;
// a place without it, or with another file, is passed over and said why.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/media/VisionModule.h"
#include "tests/support/TestSupport.h"

namespace {

std::string objectHolding(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}

}  // namespace

TEST(VisionModule, LoadsFromTheFirstPlaceThatHoldsItAndSaysWhyOthersFailed) {
  const AppshellVisionFunctions* shared = plat::visionModule();
  ASSERT_NE(shared, nullptr);
  // Faces and barcodes are read by the module, not by code linked into the test.
  const std::string module = objectHolding(shared);
  EXPECT_NE(module.find("libappshell-vision.so"), std::string::npos) << module;

  testsupport::TempDir dir;
  const std::string missing = dir.file("none.so"), garbage = dir.file("garbage.so");
  testsupport::writeText(garbage, "not a shared object");
  const std::string notVision = objectHolding(reinterpret_cast<const void*>(&dlopen));  // the C library
  ASSERT_FALSE(notVision.empty());

  std::string error;
  EXPECT_EQ(plat::loadVisionModule({missing, garbage, notVision, module}, error), shared);
  EXPECT_EQ(error, "");

  EXPECT_EQ(plat::loadVisionModule({missing, garbage, notVision}, error), nullptr);
  EXPECT_NE(error.find("no " + missing), std::string::npos) << error;
  EXPECT_NE(error.find(garbage), std::string::npos) << error;
  EXPECT_NE(error.find(notVision + " is not a vision module"), std::string::npos) << error;
}
