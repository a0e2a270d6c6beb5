/*
 * Holds the login cookies and builds the text of a Cookie header from them. setCookieString
 * replaces the whole list; the two readers collect pointers into it under the same mutex and leave
 * the text to join. cookieStringForUrl first filters the list with cookieMatchesUrl, which tests
 * scheme, secure flag, domain and path.
 */
#include "accounts/UserManager.h"

#include <algorithm>

#include "platform/net/Url.h"

namespace {

bool isIpAddress(const std::string& host) {
  if (host.find(':') != std::string::npos) return true;  // IPv6
  return !host.empty() &&
         std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// Domain matching of cookies: a host-only cookie matches its host exactly; a
// domain cookie (leading dot) also matches subdomains, never for IP addresses.
bool domainMatches(const std::string& host, std::string domain) {
  domain = plat::asciiLower(domain);
  if (domain.empty()) return false;
  // Only the domain is lowered here, so the host has to arrive in lower case to match.
  if (domain.front() != '.') return host == domain;
  std::string bare = domain.substr(1);
  if (host == bare) return true;
  if (isIpAddress(host) || host.size() <= domain.size()) return false;
  // The leading dot takes part in the comparison: ".example.com" matches the end of
  // "shop.example.com" but not that of "badexample.com".
  return host.compare(host.size() - domain.size(), domain.size(), domain) == 0;
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
  if (cookiePath.empty() || cookiePath == "/") return true;
  if (requestPath.rfind(cookiePath, 0) != 0) return false;
  // A prefix counts only at a segment border: "/app" covers "/app" and "/app/x" but not "/apple".
  return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

}  // namespace

UserManager& UserManager::shareInstance() {
  static UserManager* instance = new UserManager();  // lives for the whole run
  return *instance;
}

void UserManager::setCookieString(std::vector<LoginCookie> cookies) {
  std::lock_guard lock(m_);
  cookies_ = std::move(cookies);
}

std::string UserManager::join(const std::vector<const LoginCookie*>& cookies) {
  // Names keep the place of their first appearance and the value of their last.
  std::vector<std::pair<std::string, std::string>> table;
  // Cookies a=1, b=2, a=3 give "a=3;b=2;".
  for (const LoginCookie* c : cookies) {
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == c->name; });
    if (it != table.end()) {
      it->second = c->value;
    } else {
      table.emplace_back(c->name, c->value);
    }
  }
  std::string text;
  for (const auto& [name, value] : table) text += name + "=" + value + ";";
  return text;
}

std::string UserManager::cookieString() const {
  // The lock is held until join returns, because the collected pointers refer to elements of
  // cookies_, which setCookieString may replace from another thread.
  std::lock_guard lock(m_);
  std::vector<const LoginCookie*> all;
  for (const auto& c : cookies_) all.push_back(&c);
  return join(all);
}

bool UserManager::cookieMatchesUrl(const LoginCookie& cookie, std::string_view url) {
  auto parts = plat::parseUrl(url);
  if (!parts || (parts->scheme != "http" && parts->scheme != "https")) return false;
  if (cookie.secure && parts->scheme != "https") return false;
  return domainMatches(parts->host, cookie.domain) && pathMatches(parts->path, cookie.path);
}

std::string UserManager::cookieStringForUrl(std::string_view url) const {
  std::lock_guard lock(m_);
  std::vector<const LoginCookie*> matching;
  for (const auto& c : cookies_)
    if (cookieMatchesUrl(c, url)) matching.push_back(&c);
  return join(matching);
}
