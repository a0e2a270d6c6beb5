// Rewriting of the pages' own http and https requests to addresses that the app
// serves. Plain C++ with no other dependency: the desktop's web process
// extension compiles this same file, so the engine and the app decide alike.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Requests whose address tail fits `pattern` go to `target`. An empty target
// leaves such requests alone; it still stops the search (the first fitting
// pattern decides).
struct ResourceRewrite {
  std::string pattern;
  std::string target;
  bool operator==(const ResourceRewrite&) const = default;
};

// Whether the whole text fits the pattern: "*" stands for any run of
// characters, "?" for exactly one; every other character stands for itself,
// letter case included.
bool wildcardMatch(std::string_view text, std::string_view pattern);

// The address after the last occurrence of its host (port, path and query):
// "http://a.example:8080/x?y" gives ":8080/x?y". None for an address without a host.
std::optional<std::string> addressTail(std::string_view url);

// Where a page's request goes instead: the target of the first rewrite whose
// pattern fits the address tail, when the address's scheme (http or https, in
// any case) is one of `routedSchemes` and that target is not empty.
std::optional<std::string> rewrittenResource(std::string_view url, const std::set<std::string>& routedSchemes,
                                             const std::vector<ResourceRewrite>& rewrites);

}  // namespace plat
