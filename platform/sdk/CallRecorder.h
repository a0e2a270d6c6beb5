// What a simulated outside client was given, in order, for tests to read. Each
// call is its name followed by its arguments, joined by "|". Kept in memory only.
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace plat::sdk {

class CallRecorder {
 public:
  void record(std::initializer_list<std::string> parts);
  std::vector<std::string> calls() const;
  bool called(const std::string& name) const;  // any call whose name is `name`
  void clear();

 private:
  mutable std::mutex m_;
  std::vector<std::string> calls_;
};

}  // namespace plat::sdk
