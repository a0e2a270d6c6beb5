/*
 * Decides where a page's http or https request goes by matching what follows the host against an
 * ordered list of wildcard patterns. The scheme is checked first, then the tail is cut from the
 * address, and the first fitting pattern settles the result. No state is kept, so equal inputs
 * give equal answers.
 */
#include "platform/web/ResourceRewrite.h"

namespace plat {

bool wildcardMatch(std::string_view text, std::string_view pattern) {
  // Greedy match with one backtrack point: the last "*" seen and where the
  // text stood when it was seen; linear in practice, never exponential.
  std::size_t t = 0, p = 0;
  std::size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    // A "*" in the pattern is excluded here, so it acts as a wildcard even when the text has a "*"
    // at that place.
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && pattern[p] == text[t]))) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      // The last star takes one more character and matching resumes after it. For "aab" against
      // "*ab", the second "a" fails against "b", so the star takes the first "a" and "ab" then
      // fits.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<std::string> addressTail(std::string_view url) {
  const std::size_t sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  const std::size_t start = sep + 3;
  std::size_t end = url.find_first_of("/?#", start);
  if (end == std::string_view::npos) end = url.size();
  std::string_view authority = url.substr(start, end - start);
  // User information may itself contain a colon, so it goes before the port is looked for.
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  // A bracketed host contains colons of its own, so the closing bracket ends it rather than the
  // last colon.
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = host.substr(1, close - 1);
  } else if (std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    host = host.substr(0, colon);
  }
  if (host.empty()) return std::nullopt;
  const std::size_t last = url.rfind(host);
  return std::string(url.substr(last + host.size()));
}

std::optional<std::string> rewrittenResource(std::string_view url, const std::set<std::string>& routedSchemes,
                                             const std::vector<ResourceRewrite>& rewrites) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The scheme was lowered above, so entries of routedSchemes must be in lower case to match.
  if ((scheme != "http" && scheme != "https") || !routedSchemes.count(scheme)) return std::nullopt;
  const std::optional<std::string> tail = addressTail(url);
  if (!tail) return std::nullopt;
  for (const ResourceRewrite& r : rewrites) {
    if (!wildcardMatch(*tail, r.pattern)) continue;
    if (r.target.empty()) return std::nullopt;
    return r.target;
  }
  return std::nullopt;
}

}  // namespace plat
