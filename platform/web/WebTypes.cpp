/*
 * Implements header look-up, address parsing and the one-shot decision wrapper used around web
 * views. Origins build on the scheme parser, and both return an empty string for an address they
 * cannot take apart. The wrapper keeps its handler in state shared by all copies of the returned
 * function, so one call through any copy settles them all.
 */
#include "platform/web/WebTypes.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace plat {

namespace {
bool equalsNoCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because this form of std::equal reads as many characters from b as a
  // has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::optional<std::string> URLRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (equalsNoCase(k, name)) return v;
  return std::nullopt;
}

void URLRequest::setHeader(std::string name, std::string value) {
  // All old spellings go before the append, so the field moves to the end of the list.
  std::erase_if(headers, [&](const auto& h) { return equalsNoCase(h.first, name); });
  headers.emplace_back(std::move(name), std::move(value));
}

std::string urlScheme(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = url[i];
    // Digits and signs are accepted only after the first letter. In "a/b:c" the slash fails this
    // test, so a colon inside a path yields no scheme.
    bool ok = std::isalpha(static_cast<unsigned char>(c)) ||
              (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
    if (!ok) return {};
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

std::string urlOrigin(std::string_view url) {
  std::string scheme = urlScheme(url);
  if (scheme.empty()) return {};
  std::string_view rest = url.substr(scheme.size() + 1);
  if (rest.substr(0, 2) != "//") return {};
  rest.remove_prefix(2);
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty()) return {};
  std::string host(authority);
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  // Default ports are not part of an origin's text.
  if ((scheme == "http" && host.ends_with(":80")) || (scheme == "https" && host.ends_with(":443")))
    host.erase(host.rfind(':'));
  return scheme + "://" + host;
}

}  // namespace plat

namespace plat {
namespace {
struct OnceState {
  DecisionHandler decide;
  PolicyDecision whenDropped = PolicyDecision::Cancel;
  // Runs when the last copy of the wrapper goes; an already used handler is null by then.
  ~OnceState() {
    if (decide) decide(whenDropped);
  }
};
}  // namespace

DecisionHandler onceDecision(DecisionHandler decide, PolicyDecision whenDropped) {
  auto state = std::make_shared<OnceState>();
  state->decide = std::move(decide);
  state->whenDropped = whenDropped;
  return [state](PolicyDecision d) {
    if (!state->decide) return;
    // The handler leaves the state before it runs, so a nested call from inside it finds null and
    // returns. The explicit reset is needed because a moved-from std::function has no specified
    // content.
    auto f = std::move(state->decide);
    state->decide = nullptr;
    f(d);
  };
}
}  // namespace plat
