// The headless opener of outside addresses: records every address the app opens
// outside and answers from a list of schemes that have a handler (none by default);
// the check whether an address can be opened answers from the same list.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/ExternalUrl.h"

namespace plat::headless {

class ExternalUrlRecorder : public std::enable_shared_from_this<ExternalUrlRecorder> {
 public:
  // Installs a new recorder as the process's opener and returns it (the opener
  // holds it weakly: a recorder that is gone opens nothing).
  static std::shared_ptr<ExternalUrlRecorder> install();

  // Schemes (lower case) that a handler takes.
  void setHandledSchemes(std::set<std::string> schemes) { handled_ = std::move(schemes); }
  const std::vector<std::string>& opened() const { return opened_; }
  void clear() { opened_.clear(); }

 private:
  bool open(const std::string& url);
  std::set<std::string> handled_;
  std::vector<std::string> opened_;
};

}  // namespace plat::headless
