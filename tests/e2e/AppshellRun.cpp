#include "tests/e2e/AppshellRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/BuildSettings.h"
#include "shell/SettingCipher.h"

namespace e2e {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Site::Site(std::function<void(httplib::Server&)> routes) {
  routes(server_);
  server_.Get("/r", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m_);
    reports_[req.get_param_value("k")].push_back(req.get_param_value("v"));
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_content("", "text/plain");
  });
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

Site::~Site() {
  server_.stop();
  thread_.join();
}

std::string Site::origin(const char* host) const { return std::string("http://") + host + ":" + std::to_string(port_); }

std::map<std::string, std::vector<std::string>> Site::reports() {
  std::lock_guard lock(m_);
  return reports_;
}

std::vector<std::string> Site::values(const std::string& key) {
  std::lock_guard lock(m_);
  auto it = reports_.find(key);
  return it == reports_.end() ? std::vector<std::string>{} : it->second;
}

bool Site::waitUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool Site::waitFor(const std::string& key, double seconds) { return waitForCount(key, 1, seconds); }

bool Site::waitForCount(const std::string& key, std::size_t count, double seconds) {
  return waitUntil([&] { return values(key).size() >= count; }, seconds);
}

bool Site::waitForValue(const std::string& key, const std::string& value, double seconds) {
  return waitUntil(
      [&] {
        auto v = values(key);
        return std::find(v.begin(), v.end(), value) != v.end();
      },
      seconds);
}

std::string writeBundle(const std::string& dir, const std::function<void(plat::Value&)>& edit) {
  std::filesystem::copy(APPSHELL_BUNDLE, dir, std::filesystem::copy_options::recursive);
  std::optional<plat::Value> config = plat::Value::fromPlist(readFile(testsupport::sourceDir() + "/resources/setting.plist"));
  if (!config) return {};
  if (edit) edit(*config);
  std::optional<std::string> text = SettingCipher::encrypt(config->toXmlPlist(), plat::BuildSettings::get("setting_key"),
                                                           plat::BuildSettings::get("setting_iv"));
  if (!text) return {};
  testsupport::writeText(dir + "/Setting.txt", *text);
  return dir;
}

AppshellProcess::AppshellProcess(const std::string& args, const testsupport::TempDir& tmp, const std::string& env)
    : errFile_(tmp.file("stderr-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".txt")) {
  const std::string cmd = (env.empty() ? "" : env + " ") + "exec " + std::string(APPSHELL_EXE) + " " + args + " 2>" + errFile_ + " >/dev/null";
  pid_ = fork();
  if (pid_ == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

AppshellProcess::~AppshellProcess() { wait(); }

int AppshellProcess::wait(double seconds) {
  if (code_ || pid_ <= 0) return code_.value_or(-1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    if (r < 0) {
      code_ = -1;
      return -1;
    }
    if (std::chrono::steady_clock::now() > end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      code_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return *code_;
}

PrivateDisplay::PrivateDisplay() {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1400x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The server writes its display number once it accepts connections.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace e2e
