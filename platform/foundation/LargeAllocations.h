// How the process's allocator treats blocks of a few MiB.
#pragma once

namespace plat {

// Long bridge messages and their replies (a few MiB each) come and go all the
// time. By default the allocator maps each such block afresh and hands it back
// when it is freed, so every message faults its memory in again; this keeps
// blocks up to 16 MiB in the heap and up to 32 MiB of freed memory at its top
// for the next ones. Call it once, first thing in main.
void keepMemoryForLargeMessages();

}  // namespace plat
