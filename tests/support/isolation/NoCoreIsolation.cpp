/*
 * Here the shared state to reset is the platform's alone.
 */
#include "tests/support/isolation/Isolation.h"

namespace testsupport {

void resetSharedState() { resetPlatformState(); }

}  // namespace testsupport
