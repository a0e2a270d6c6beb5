/*
 * Sets two glibc malloc thresholds, which also stops glibc adjusting them itself.
 */
#include "platform/foundation/LargeAllocations.h"

#include <malloc.h>

namespace plat {

void keepMemoryForLargeMessages() {
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
}

}  // namespace plat
