// The native URL patterns and the router: a pattern and a link from arbitrary
// bytes (split at the first newline) are matched and cut without a crash or an
// endless search, and the router answers for any link.
#include "base/StringExtras.h"
#include "frames/PrimitiveTool.h"
#include "tests/fuzz/FuzzApp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUpApp();
  const std::string_view input = fuzz::text(data, size);
  const std::size_t nl = input.find('\n');
  const std::string_view pattern = nl == std::string_view::npos ? input : input.substr(0, nl);
  const std::string_view link = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
  const bool matches = StringExtras::getRegExpressResult(link, pattern);
  const std::string part = StringExtras::jiequRegExpressResult(link, pattern);
  fuzz::require(part.size() <= link.size(), "the cut part is part of the link", input);
  (void)matches;
  if (auto route = PrimitiveTool::routeOfLink(link))
    fuzz::require(route->param.size() <= link.size(), "a route's parameter is part of its link", input);
  (void)PrimitiveTool::classOfPrimitiveWithLink(input);
  return 0;
}
