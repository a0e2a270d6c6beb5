/*
 * Runs JavaScript text through the node command in a shell pipe; both public calls go through one
 * helper, and a checked script differs from a run one only in the arguments before its path.
 */
#include "tests/web/NodeScript.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace webtest {

namespace {

std::optional<std::string> run(const std::string& arguments, const std::string& source) {
  testsupport::TempDir dir;
  const std::string path = dir.file("script.js");
  testsupport::writeText(path, source);
  // Error output is merged into the same pipe, so the failure message below carries what node
  // complained about.
  const std::string command = "node " + arguments + " '" + path + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != 0) {
    ADD_FAILURE() << "node failed:\n" << out;
    return std::nullopt;
  }
  return out;
}

}  // namespace

bool haveNode() {
  static const bool have = std::system("node --version > /dev/null 2>&1") == 0;
  return have;
}

std::optional<std::string> runNode(const std::string& source) { return run("", source); }

bool nodeAccepts(const std::string& source) { return run("--check", source).has_value(); }

}  // namespace webtest
