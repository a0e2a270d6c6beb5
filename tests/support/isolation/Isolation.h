// The reset of shared state after each unit test (PlatformIsolation.cpp in
// every test program; CoreIsolation.cpp adds the shell's own in the programs
// that link it, NoCoreIsolation.cpp stands in for it in the others).
#pragma once

namespace testsupport {

void resetPlatformState();
// The shell's shared state, then the platform's.
void resetSharedState();

}  // namespace testsupport
