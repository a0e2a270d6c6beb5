// Runs a script in node, when the machine has it, and returns what it printed.
#pragma once

#include <optional>
#include <string>

namespace webtest {

bool haveNode();
// Writes `source` to a temporary file, runs it with node, returns its standard
// output; nothing when node failed (exit status not 0).
std::optional<std::string> runNode(const std::string& source);
// `node --check` of the text: true when it is valid script.
bool nodeAccepts(const std::string& source);

}  // namespace webtest
