// Helpers for end-to-end runs of the appshell executable: a local site whose
// pages report what their bridge functions received, a bundle whose
// configuration is the bundled one with a few keys changed, and the process.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Value.h"
#include "tests/support/TestSupport.h"

namespace e2e {

std::string readFile(const std::string& path);

// A site on 127.0.0.1: the routes given, and "/r?k=KEY&v=VALUE", where pages
// report values that the test reads.
class Site {
 public:
  explicit Site(std::function<void(httplib::Server&)> routes);
  ~Site();
  std::string origin(const char* host = "127.0.0.1") const;
  std::map<std::string, std::vector<std::string>> reports();
  // The values reported under `key` so far.
  std::vector<std::string> values(const std::string& key);
  bool waitFor(const std::string& key, double seconds);
  // Waits until `key` has been reported `count` times.
  bool waitForCount(const std::string& key, std::size_t count, double seconds);
  // Waits until `key` has been reported with `value`.
  bool waitForValue(const std::string& key, const std::string& value, double seconds);
  // Waits until `done` answers true, checking every 50 ms.
  static bool waitUntil(const std::function<bool()>& done, double seconds);

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::map<std::string, std::vector<std::string>> reports_;
};

// A copy of the built bundle in `dir` whose Setting.txt is the bundled
// configuration (resources/setting.plist) after `edit`.
std::string writeBundle(const std::string& dir, const std::function<void(plat::Value&)>& edit);

// One run of appshell with `args` (its stderr kept in a file of `tmp`), with
// `env` ("NAME=VALUE ...") added to its environment; the destructor waits for it.
class AppshellProcess {
 public:
  AppshellProcess(const std::string& args, const testsupport::TempDir& tmp, const std::string& env = {});
  ~AppshellProcess();
  pid_t pid() const { return pid_; }
  // Waits for the end of the run (at most `seconds`, then it is killed); the
  // exit code, or -1 when it did not exit by itself.
  int wait(double seconds = 60);
  std::string err() const { return readFile(errFile_); }

 private:
  pid_t pid_ = -1;
  std::optional<int> code_;
  std::string errFile_;
};

// An X server of its own (Xvfb), for a test whose window focus must not be
// moved by the windows of tests running beside it on the shared display.
class PrivateDisplay {
 public:
  PrivateDisplay();
  ~PrivateDisplay();
  // ":N", or empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace e2e
