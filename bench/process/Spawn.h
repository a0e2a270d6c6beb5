// Starting and ending the programs that the whole-process benchmarks measure.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// Starts args[0] (a path) with this environment; its standard output is
// dropped and its standard error goes to `logFile`. The pid, or -1.
pid_t spawn(const std::vector<std::string>& args, const std::string& logFile);
// Asks it to end, waits up to 5 s, then kills it; nothing for a pid <= 0.
void stop(pid_t pid);

}  // namespace bench
