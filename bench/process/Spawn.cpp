#include "bench/process/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace bench {

namespace {

// A file under /proc/PID, empty when it cannot be read. Plain reads: the
// process may end while it is read, and a stream's read error would throw.
std::string procFile(pid_t pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

pid_t parentOf(pid_t pid) {
  const std::string text = procFile(pid, "stat");
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string state;
  pid_t ppid = 0;
  rest >> state >> ppid;
  return ppid;
}

}  // namespace

pid_t spawn(const std::vector<std::string>& args, const std::string& logFile) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

namespace {

// Whether a process that was `name` is still running: not gone, not a zombie
// and not a later process under a reused id.
bool stillRunning(pid_t pid, const std::string& name) {
  const std::string text = procFile(pid, "stat");
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z') return false;
  return commandName(pid) == name;
}

}  // namespace

void stop(pid_t pid) {
  if (pid <= 0) return;
  // Its helper processes (the engine's web and network processes) end after
  // it; the next launch is measured only once they have, so that one
  // subject's ending does not load the next one's start.
  std::vector<std::pair<pid_t, std::string>> helpers;
  for (pid_t p : tree(pid))
    if (p != pid) helpers.emplace_back(p, commandName(p));
  kill(pid, SIGTERM);
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    ended = waitpid(pid, nullptr, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (const auto& [p, name] : helpers)
    while (stillRunning(p, name) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::vector<pid_t> tree(pid_t root) {
  std::map<pid_t, pid_t> parents;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t p = std::stoi(name);
    parents[p] = parentOf(p);
  }
  std::vector<pid_t> out{root};
  for (std::size_t i = 0; i < out.size(); ++i)
    for (const auto& [p, pp] : parents)
      if (pp == out[i]) out.push_back(p);
  return out;
}

std::string commandName(pid_t pid) {
  const std::string text = procFile(pid, "comm");
  return text.substr(0, text.find('\n'));
}

}  // namespace bench
