/*
 * Keeps a mutex-guarded log of calls as joined text lines; calls() hands out a copy.
 */
#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

void CallRecorder::record(std::initializer_list<std::string> parts) {
  std::string line;
  for (const auto& p : parts) {
    if (!line.empty() || &p != parts.begin()) line += '|';
    line += p;
  }
  std::lock_guard lock(m_);
  calls_.push_back(std::move(line));
}

std::vector<std::string> CallRecorder::calls() const {
  std::lock_guard lock(m_);
  return calls_;
}

bool CallRecorder::called(const std::string& name) const {
  std::lock_guard lock(m_);
  // The added "|" stops partial names from matching: "start" finds "start|key" but not
  // "startUp|key".
  for (const auto& c : calls_)
    if (c == name || c.rfind(name + "|", 0) == 0) return true;
  return false;
}

void CallRecorder::clear() {
  std::lock_guard lock(m_);
  calls_.clear();
}

}  // namespace plat::sdk
