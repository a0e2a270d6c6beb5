// Starting and ending the processes that the whole-process benchmarks measure.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// Starts `args` (the program first) with stdout to /dev/null and stderr to
// `logFile`; its pid, or -1 when it could not be started.
pid_t spawn(const std::vector<std::string>& args, const std::string& logFile);
// Ends a process started by spawn: SIGTERM, then SIGKILL after 5 s; then
// waits up to 5 s more for the processes it had started to end. Nothing for a
// pid that is not positive.
void stop(pid_t pid);
// The process and all its descendants (read from /proc), the process first.
std::vector<pid_t> tree(pid_t root);
// The command name of a process ("comm"), empty when it is gone.
std::string commandName(pid_t pid);

}  // namespace bench
