// The web views' own data: their cookie jar and the website data (caches,
// storage) that can be removed by kind. All web views of one app share one store.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/web/WebTypes.h"

namespace plat {

struct HTTPCookie {
  std::string name;
  std::string value;
  std::string domain;  // a leading "." matches sub-domains
  std::string path = "/";
  // Expiry; none for a session cookie (discarded at the end of the session).
  std::optional<Date> expires;
  bool secure = false;
  bool httpOnly = false;
  bool isSessionOnly() const { return !expires.has_value(); }
  // Same cookie (name, domain and path), whatever its value.
  bool sameCookie(const HTTPCookie& o) const { return name == o.name && domain == o.domain && path == o.path; }
};

// Completions run on the main thread, after the change is in effect.
class HTTPCookieStore {
 public:
  virtual ~HTTPCookieStore() = default;
  virtual void getAllCookies(std::function<void(std::vector<HTTPCookie>)> completion) = 0;
  // Adds or replaces the cookie (same name, domain and path).
  virtual void setCookie(const HTTPCookie& cookie, std::function<void()> completion = {}) = 0;
  virtual void deleteCookie(const HTTPCookie& cookie, std::function<void()> completion = {}) = 0;
};

// Kinds of website data, combinable.
enum WebsiteDataType : std::uint32_t {
  WebsiteDataCookies = 1u << 0,
  WebsiteDataDiskCache = 1u << 1,
  WebsiteDataMemoryCache = 1u << 2,
  WebsiteDataLocalStorage = 1u << 3,
  WebsiteDataSessionStorage = 1u << 4,
  WebsiteDataIndexedDB = 1u << 5,
  WebsiteDataOfflineApplicationCache = 1u << 6,
  WebsiteDataServiceWorkers = 1u << 7,
  WebsiteDataAll = 0xffu,
};
using WebsiteDataTypes = std::uint32_t;

// The data kept for one site (one registrable domain).
struct WebsiteDataRecord {
  std::string displayName;
  WebsiteDataTypes types = 0;
};

class WebsiteDataStore {
 public:
  virtual ~WebsiteDataStore() = default;
  // The store of the installed backend, shared by every web view of the app.
  static WebsiteDataStore& defaultDataStore();

  virtual HTTPCookieStore& httpCookieStore() = 0;
  virtual void fetchDataRecords(WebsiteDataTypes types,
                                std::function<void(std::vector<WebsiteDataRecord>)> completion) = 0;
  // Removes the given kinds for the given sites.
  virtual void removeData(WebsiteDataTypes types, const std::vector<WebsiteDataRecord>& records,
                          std::function<void()> completion) = 0;
  // Removes the given kinds of everything modified at or after `since`.
  virtual void removeDataModifiedSince(WebsiteDataTypes types, Date since, std::function<void()> completion) = 0;
};

}  // namespace plat
