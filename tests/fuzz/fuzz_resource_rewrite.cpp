// The rewrites of the pages' own requests (local resources): a pattern and an
// address from arbitrary bytes (split at the first newline) are matched without
// a crash or an endless search, and the answers keep their basic rules.
#include "platform/web/ResourceRewrite.h"
#include "tests/fuzz/FuzzApp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::text(data, size);
  const std::size_t nl = input.find('\n');
  const std::string_view pattern = nl == std::string_view::npos ? input : input.substr(0, nl);
  const std::string_view url = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);

  (void)plat::wildcardMatch(url, pattern);
  fuzz::require(plat::wildcardMatch(url, "*"), "\"*\" fits everything", input);
  if (pattern.find_first_of("*?") == std::string_view::npos) {
    fuzz::require(plat::wildcardMatch(pattern, pattern), "a plain pattern fits itself", input);
    fuzz::require(plat::wildcardMatch(std::string(url) + std::string(pattern), "*" + std::string(pattern)),
                  "a leading \"*\" fits any start", input);
  }
  const std::optional<std::string> tail = plat::addressTail(url);
  fuzz::require(!tail || (tail->size() <= url.size() && url.ends_with(*tail)), "the tail ends the address", input);
  const std::vector<plat::ResourceRewrite> rewrites{{std::string(pattern), "app://one"}, {"*", ""}};
  const std::optional<std::string> target = plat::rewrittenResource(url, {"http", "https"}, rewrites);
  fuzz::require(!target || *target == "app://one", "only a rewrite's own target comes back", input);
  return 0;
}
