/*
 * Runs the app's web views on one WebKitGTK context and one network session. The constructor
 * builds both, puts the data store over the session and installs resource routing; current() then
 * finds the backend. Creating a view first registers the schemes its configuration handles, and a
 * request for one of them arrives in onSchemeRequest, which finds the view by its widget and
 * passes the request to that view's handler. Data store calls start an asynchronous engine
 * operation and end in a completion, which may be empty; their failures are logged and not passed
 * to it.
 */
#include "platform/gtk/GtkWebBackend.h"

#include <libsoup/soup.h>

#include <cstring>
#include <filesystem>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/gtk/GLibOwned.h"
#include "platform/gtk/GtkResourceRouting.h"
#include "platform/gtk/GtkWebView.h"

namespace plat::gtk {

// A SoupCookie is a plain boxed struct, not a GObject, so it needs its own free function. The
// specialization has to stand before the first use of GOwned<SoupCookie>, which is in toSoup.
template <>
struct GFreeOf<SoupCookie> {
  void operator()(SoupCookie* p) const { soup_cookie_free(p); }
};

namespace {
// Does not own the backend: the constructor sets it as its last step and the destructor clears it.
GtkWebBackend* gCurrent = nullptr;

// Translates flag by flag, since the two sets of bits are independent. The sum is kept in an int
// because C++ has no |= for a plain C enum.
WebKitWebsiteDataTypes toWebKitTypes(WebsiteDataTypes t) {
  int out = 0;
  if (t & WebsiteDataCookies) out |= WEBKIT_WEBSITE_DATA_COOKIES;
  if (t & WebsiteDataDiskCache) out |= WEBKIT_WEBSITE_DATA_DISK_CACHE;
  if (t & WebsiteDataMemoryCache) out |= WEBKIT_WEBSITE_DATA_MEMORY_CACHE;
  if (t & WebsiteDataLocalStorage) out |= WEBKIT_WEBSITE_DATA_LOCAL_STORAGE;
  if (t & WebsiteDataSessionStorage) out |= WEBKIT_WEBSITE_DATA_SESSION_STORAGE;
  if (t & WebsiteDataIndexedDB) out |= WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES;
  if (t & WebsiteDataOfflineApplicationCache) out |= WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE;
  if (t & WebsiteDataServiceWorkers) out |= WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS;
  // The full set also asks for the engine's kinds that have no flag of their own here, such as
  // HSTS data; naming each flag above would leave those behind.
  if ((t & WebsiteDataAll) == WebsiteDataAll) out |= WEBKIT_WEBSITE_DATA_ALL;
  return static_cast<WebKitWebsiteDataTypes>(out);
}

// The reverse of toWebKitTypes, but not an exact one: an engine kind without a counterpart here is
// dropped, so a record that holds nothing else comes out with types 0.
WebsiteDataTypes fromWebKitTypes(WebKitWebsiteDataTypes t) {
  WebsiteDataTypes out = 0;
  if (t & WEBKIT_WEBSITE_DATA_COOKIES) out |= WebsiteDataCookies;
  if (t & WEBKIT_WEBSITE_DATA_DISK_CACHE) out |= WebsiteDataDiskCache;
  if (t & WEBKIT_WEBSITE_DATA_MEMORY_CACHE) out |= WebsiteDataMemoryCache;
  if (t & WEBKIT_WEBSITE_DATA_LOCAL_STORAGE) out |= WebsiteDataLocalStorage;
  if (t & WEBKIT_WEBSITE_DATA_SESSION_STORAGE) out |= WebsiteDataSessionStorage;
  if (t & WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES) out |= WebsiteDataIndexedDB;
  if (t & WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE) out |= WebsiteDataOfflineApplicationCache;
  if (t & WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS) out |= WebsiteDataServiceWorkers;
  return out;
}

// Copies everything out of the cookie, so the caller may free it afterwards. A missing domain
// becomes an empty string and a missing path becomes "/".
HTTPCookie fromSoup(SoupCookie* c) {
  HTTPCookie h;
  h.name = soup_cookie_get_name(c);
  h.value = soup_cookie_get_value(c);
  h.domain = soup_cookie_get_domain(c) ? soup_cookie_get_domain(c) : "";
  h.path = soup_cookie_get_path(c) ? soup_cookie_get_path(c) : "/";
  // A cookie without an expiry leaves expires unset, which marks a session cookie. The
  // microseconds are added as a fraction: 100 s and 250000 µs give 100.25.
  if (GDateTime* e = soup_cookie_get_expires(c))  // the cookie's own
    h.expires = Date{static_cast<double>(g_date_time_to_unix(e)) + g_date_time_get_microsecond(e) / 1e6};
  h.secure = soup_cookie_get_secure(c);
  h.httpOnly = soup_cookie_get_http_only(c);
  return h;
}

// The max-age of -1 makes a session cookie; a real expiry is set afterwards when there is one.
// Expiry is cut to whole seconds on the way in, so 100.75 is stored as 100.
GOwned<SoupCookie> toSoup(const HTTPCookie& h) {
  GOwned<SoupCookie> c = adopt(soup_cookie_new(h.name.c_str(), h.value.c_str(), h.domain.c_str(), h.path.c_str(), -1));
  if (h.expires) {
    GOwned<GDateTime> e = adopt(g_date_time_new_from_unix_utc(static_cast<gint64>(h.expires->secondsSince1970)));
    // The cookie keeps its own hold on the date, so e can be released at the end of this block.
    soup_cookie_set_expires(c.get(), e.get());
  }
  soup_cookie_set_secure(c.get(), h.secure);
  soup_cookie_set_http_only(c.get(), h.httpOnly);
  return c;
}

// Logs a call's error, and frees it.
void logError(const char* what, GError* error) {
  // Adopting first frees the error on each path; a null error means the call succeeded and logs
  // nothing. Callers can therefore pass the result of a finish call without checking it.
  GOwned<GError> owned = adopt(error);
  if (owned) logf("%s: %s", what, owned->message);
}
}  // namespace

// ---- errors ----

WebError webErrorFromGError(const GError* error, const std::string& failingUrl) {
  // Picks the target domain and code from the GError's domain first and its code second. The
  // description is the engine's text in each case, whatever the code becomes.
  WebError e;
  e.failingUrl = failingUrl;
  if (!error) return WebError::make(WebError::kURLDomain, WebError::Unknown, "unknown error", failingUrl);
  e.description = error->message ? error->message : "";
  const char* domain = g_quark_to_string(error->domain);
  // Errors raised by the app's own scheme handlers keep their domain and code.
  if (std::strcmp(domain, WebError::kURLDomain) == 0 || std::strcmp(domain, WebError::kWebKitDomain) == 0 ||
      std::strcmp(domain, WebError::kWebViewDomain) == 0) {
    // finishWithError turns the domain string into a quark, and here the quark is turned back into
    // the string, so an error given to a scheme request returns with the same domain and code.
    e.domain = domain;
    e.code = error->code;
    return e;
  }
  // The default for the branches below; only policy errors replace it.
  e.domain = WebError::kURLDomain;
  if (error->domain == WEBKIT_POLICY_ERROR) {
    e.domain = WebError::kWebKitDomain;
    // Only the general policy failure is renumbered, to FrameLoadInterrupted; other policy codes
    // pass through with the engine's number.
    e.code = error->code == WEBKIT_POLICY_ERROR_FAILED ? WebError::FrameLoadInterrupted : error->code;
  } else if (error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      case WEBKIT_NETWORK_ERROR_CANCELLED:
        e.code = WebError::Cancelled;
        break;
      case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
        e.code = WebError::FileDoesNotExist;
        break;
      case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        e.code = WebError::UnsupportedURL;
        break;
      case WEBKIT_NETWORK_ERROR_TRANSPORT:
        e.code = WebError::NetworkConnectionLost;
        break;
      default:
        e.code = WebError::Unknown;
    }
  } else if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CANCELLED:
        e.code = WebError::Cancelled;
        break;
      case G_IO_ERROR_HOST_NOT_FOUND:
        e.code = WebError::CannotFindHost;
        break;
      case G_IO_ERROR_CONNECTION_REFUSED:
        e.code = WebError::CannotConnectToHost;
        break;
      case G_IO_ERROR_TIMED_OUT:
        e.code = WebError::TimedOut;
        break;
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE:
        e.code = WebError::NotConnectedToInternet;
        break;
      // GLib gives "connection closed" the same value as "broken pipe", so this case covers both,
      // and a separate one would not compile.
      case G_IO_ERROR_BROKEN_PIPE:
        e.code = WebError::NetworkConnectionLost;
        break;
      case G_IO_ERROR_NOT_FOUND:
        e.code = WebError::FileDoesNotExist;
        break;
      default:
        e.code = WebError::Unknown;
    }
  } else if (error->domain == G_RESOLVER_ERROR) {
    e.code = WebError::CannotFindHost;
  } else if (error->domain == G_TLS_ERROR) {
    e.code = WebError::SecureConnectionFailed;
  } else {
    e.code = WebError::Unknown;
  }
  return e;
}

// ---- data store ----

void GtkWebsiteDataStore::getAllCookies(std::function<void(std::vector<HTTPCookie>)> completion) {
  // The manager belongs to the session, so it is borrowed here and never released.
  WebKitCookieManager* cookies = webkit_network_session_get_cookie_manager(session_);
  callAsync([cookies](GAsyncReadyCallback done,
                      gpointer data) { webkit_cookie_manager_get_all_cookies(cookies, nullptr, done, data); },
            [completion = std::move(completion)](GObject* src, GAsyncResult* res) {
              GError* error = nullptr;
              // On failure the list is null: the loop and the free below do nothing, and the
              // completion receives an empty vector.
              GList* list = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(src), res, &error);
              logError("cookies", error);
              std::vector<HTTPCookie> out;
              for (GList* l = list; l; l = l->next) out.push_back(fromSoup(static_cast<SoupCookie*>(l->data)));
              // Frees the list and its cookies together; fromSoup has already copied what the
              // caller gets.
              g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
              if (completion) completion(std::move(out));
            });
}

void GtkWebsiteDataStore::setCookie(const HTTPCookie& cookie, std::function<void()> completion) {
  WebKitCookieManager* cookies = webkit_network_session_get_cookie_manager(session_);
  GOwned<SoupCookie> c = toSoup(cookie);
  // The starter captures the manager and the cookie by reference, so it has to run before this
  // method returns. The result callback outlives the method and therefore owns its completion.
  callAsync([&](GAsyncReadyCallback done,
                gpointer data) { webkit_cookie_manager_add_cookie(cookies, c.get(), nullptr, done, data); },
            [completion = std::move(completion)](GObject* src, GAsyncResult* res) {
              GError* error = nullptr;
              webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(src), res, &error);
              logError("set cookie", error);
              // Runs after a failed call too, so a caller learns that the attempt is over, not
              // that the cookie was stored.
              if (completion) completion();
            });
}

void GtkWebsiteDataStore::deleteCookie(const HTTPCookie& cookie, std::function<void()> completion) {
  WebKitCookieManager* cookies = webkit_network_session_get_cookie_manager(session_);
  // The engine deletes by a cookie object, not by name, so one is rebuilt from the caller's
  // fields.
  GOwned<SoupCookie> c = toSoup(cookie);
  callAsync([&](GAsyncReadyCallback done,
                gpointer data) { webkit_cookie_manager_delete_cookie(cookies, c.get(), nullptr, done, data); },
            [completion = std::move(completion)](GObject* src, GAsyncResult* res) {
              GError* error = nullptr;
              webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(src), res, &error);
              logError("delete cookie", error);
              if (completion) completion();
            });
}

namespace {
// The engine's records of these types; an error logs and finds none. The list
// owns a reference to each record.
GList* finishFetch(GObject* src, GAsyncResult* res) {
  GError* error = nullptr;
  GList* list = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(src), res, &error);
  logError("website data", error);
  return list;
}

// Drops the reference to each record and the list itself. Names and types have to be copied out
// before this.
void freeRecords(GList* list) { g_list_free_full(list, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref)); }
}  // namespace

void GtkWebsiteDataStore::fetchDataRecords(WebsiteDataTypes types,
                                           std::function<void(std::vector<WebsiteDataRecord>)> completion) {
  WebKitWebsiteDataManager* manager = webkit_network_session_get_website_data_manager(session_);
  callAsync(
      [&](GAsyncReadyCallback done, gpointer data) {
        // The types go through toWebKitTypes, so asking for all of them also fetches records of
        // engine-only kinds.
        webkit_website_data_manager_fetch(manager, toWebKitTypes(types), nullptr, done, data);
      },
      [completion = std::move(completion)](GObject* src, GAsyncResult* res) {
        GList* list = finishFetch(src, res);
        std::vector<WebsiteDataRecord> out;
        for (GList* l = list; l; l = l->next) {
          auto* d = static_cast<WebKitWebsiteData*>(l->data);
          // The name is copied into the record here, while the engine's object is still alive.
          out.push_back({webkit_website_data_get_name(d), fromWebKitTypes(webkit_website_data_get_types(d))});
        }
        freeRecords(list);
        if (completion) completion(std::move(out));
      });
}

void GtkWebsiteDataStore::removeData(WebsiteDataTypes types, const std::vector<WebsiteDataRecord>& records,
                                     std::function<void()> completion) {
  // The engine removes by its own record objects: fetch them, keep the named ones.
  std::set<std::string> names;
  // Records are matched by display name only; the types inside them are not looked at. Duplicate
  // names collapse in the set.
  for (const auto& r : records) names.insert(r.displayName);
  WebKitWebsiteDataManager* manager = webkit_network_session_get_website_data_manager(session_);
  // Converted once and used for both the fetch and the removal, so what is removed is limited to
  // the kinds that were searched.
  const WebKitWebsiteDataTypes kinds = toWebKitTypes(types);
  callAsync([&](GAsyncReadyCallback done,
                gpointer data) { webkit_website_data_manager_fetch(manager, kinds, nullptr, done, data); },
            [manager, kinds, names = std::move(names), completion = std::move(completion)](GObject* src,
                                                                                           GAsyncResult* res) mutable {
              GList* all = finishFetch(src, res);
              GList* chosen = nullptr;
              for (GList* l = all; l; l = l->next)
                if (names.count(webkit_website_data_get_name(static_cast<WebKitWebsiteData*>(l->data))))
                  chosen = g_list_prepend(chosen, l->data);
              // With no match, which includes an empty list of records, there is nothing to
              // remove: the completion is called at once and the second engine call is skipped.
              if (!chosen) {
                freeRecords(all);
                if (completion) completion();
                return;
              }
              // The second step runs inside the first one's result. The completion is moved along
              // to it, which is why the outer lambda is mutable, and is called once, by whichever
              // step comes last.
              callAsync(
                  [&](GAsyncReadyCallback done, gpointer data) {
                    webkit_website_data_manager_remove(manager, kinds, chosen, nullptr, done, data);
                  },
                  [completion = std::move(completion)](GObject* src, GAsyncResult* res) {
                    GError* error = nullptr;
                    webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(src), res, &error);
                    logError("remove website data", error);
                    if (completion) completion();
                  });
              // The entries of chosen are borrowed from all, so only its list cells are freed
              // here; unreferencing the records as well would release them twice. Both lists must
              // last until the removal has been started.
              g_list_free(chosen);
              freeRecords(all);
            });
}

// The engine takes an age, not a date, so the date is turned into a span counted back from now.
void GtkWebsiteDataStore::removeDataModifiedSince(WebsiteDataTypes types, Date since,
                                                  std::function<void()> completion) {
  GTimeSpan span = 0;  // 0 clears everything
  // Real time comes in microseconds and is brought to seconds to match the date. A date 3600 s ago
  // gives a span of 3600 * 1000000 = 3600000000 µs; a date of 0 or earlier leaves the span at 0.
  double now = static_cast<double>(g_get_real_time()) / 1e6;
  if (since.secondsSince1970 > 0 && since.secondsSince1970 < now)
    span = static_cast<GTimeSpan>((now - since.secondsSince1970) * G_TIME_SPAN_SECOND);
  WebKitWebsiteDataManager* manager = webkit_network_session_get_website_data_manager(session_);
  callAsync(
      [&](GAsyncReadyCallback done, gpointer data) {
        webkit_website_data_manager_clear(manager, toWebKitTypes(types), span, nullptr, done, data);
      },
      [completion = std::move(completion)](GObject* src, GAsyncResult* res) {
        GError* error = nullptr;
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(src), res, &error);
        logError("clear website data", error);
        if (completion) completion();
      });
}

// ---- backend ----

namespace {

// Relative to the app's data root. The move below and the constructor both use it, and they have
// to agree on the folder.
constexpr const char* kWebsiteDataFolder = "Library/Application Support/WebKit";

// An earlier version kept the website data and the cookie database together in
// Library/WebKit, which cleaning the cache removes: move them to their folders.
void moveEarlierWebsiteData() {
  namespace fs = std::filesystem;
  const fs::path library = fs::path(AppFolders::root()) / "Library";
  const fs::path earlier = library / "WebKit", data = fs::path(AppFolders::root()) / kWebsiteDataFolder;
  std::error_code ec;
  // A fresh install, or one whose folder has already been moved, stops here.
  if (!fs::is_directory(earlier, ec)) return;
  // Existing data in the new folder is never overwritten; the old folder then stays where it is.
  if (!fs::exists(data, ec)) {
    fs::create_directories(data.parent_path(), ec);
    fs::rename(earlier, data, ec);
    if (ec) log("web: website data of an earlier version not moved: " + ec.message());
  }
  const fs::path cookies = AppFolders::ensure("Library/Cookies");
  // SQLite can hold recent changes in the -wal file beside the database, so the companion files
  // move along with it.
  for (const char* name : {"cookies.sqlite", "cookies.sqlite-wal", "cookies.sqlite-shm"}) {
    // After a successful rename the cookie files sit inside the new data folder; if that folder
    // existed before, they may still be in the old one. Each file is looked for in the first
    // place, then in the second.
    const fs::path from = (fs::exists(data / name, ec) ? data : earlier) / name;
    // A cookie file already at the destination wins, so repeating the move at a later start does
    // not replace newer cookies.
    if (fs::exists(from, ec) && !fs::exists(cookies / name, ec)) fs::rename(from, cookies / name, ec);
  }
}

}  // namespace

// The returned pointer and the one given to setWebBackend share the same backend.
std::shared_ptr<GtkWebBackend> GtkWebBackend::install(bool ephemeral) {
  auto b = std::make_shared<GtkWebBackend>(ephemeral);
  setWebBackend(b);
  return b;
}

GtkWebBackend* GtkWebBackend::current() { return gCurrent; }

GtkWebBackend::GtkWebBackend(bool ephemeral) {
  context_ = adopt(webkit_web_context_new());
  if (ephemeral) {
    session_ = adopt(webkit_network_session_new_ephemeral());
  } else {
    // Cookies and website data (local storage, databases) live where cleaning
    // the cache leaves them; only the engine's HTTP cache goes with Library/Caches.
    moveEarlierWebsiteData();
    // Has to come after the move, which renames the old folder only while this one does not exist.
    std::string data = AppFolders::ensure(kWebsiteDataFolder);
    std::string cookies = AppFolders::ensure("Library/Cookies") + "/cookies.sqlite";
    std::string cache = AppFolders::ensure("Library/Caches/WebKit");
    session_ = adopt(webkit_network_session_new(data.c_str(), cache.c_str()));
    cacheFolder_ = cache;
    // The session's data folder does not cover this: without a storage file of their own the
    // cookies would last only as long as the process.
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session_.get()),
                                                 cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  // The store keeps a plain pointer to the session, so the session must exist first and the store
  // must not be used once it is gone.
  store_ = std::make_unique<GtkWebsiteDataStore>(session_.get());
  installResourceRouting(context_.get());
  // A throwaway settings object, made only to read the engine's default user agent; the string is
  // copied before the object is released.
  GOwned<WebKitSettings> settings = adopt(webkit_settings_new());
  defaultUserAgent_ = webkit_settings_get_user_agent(settings.get());
  gCurrent = this;
}

GtkWebBackend::~GtkWebBackend() {
  // A backend created later may have taken the place already, and its pointer must stay.
  if (gCurrent == this) gCurrent = nullptr;
  // The session before the context, both before the views' records go.
  session_.reset();
  context_.reset();
}

std::shared_ptr<WebView> GtkWebBackend::createWebView(Rect frame, const WebViewConfiguration& configuration) {
  // Registration comes before the view is made, so the view's first load can already use its
  // schemes.
  for (const auto& [scheme, handler] : configuration.urlSchemeHandlers()) ensureScheme(scheme, handler->corsEnabled());
  return GtkWebView::make(frame, configuration, *this);
}

// Gives null for a widget that is not registered; onSchemeRequest relies on that to refuse the
// request.
GtkWebView* GtkWebBackend::viewFor(WebKitWebView* widget) const {
  auto it = views_.find(widget);
  return it == views_.end() ? nullptr : it->second;
}

// Safe to call for each new view: the two sets remember what has been registered, so the engine
// hears of a scheme once. The request callback gets this backend as its data and chooses the
// handler per request, because views may handle one scheme differently.
void GtkWebBackend::ensureScheme(const std::string& scheme, bool corsEnabled) {
  // The engine serves these itself, so they are not taken over; an empty name is no scheme.
  if (scheme.empty() || scheme == "http" || scheme == "https" || scheme == "file" || scheme == "about") return;
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  // Cross-origin reads only for a scheme whose handler answers them.
  if (corsEnabled && corsSchemes_.insert(scheme).second)
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  // Checked after the CORS step on purpose: a scheme first registered without CORS can still gain
  // it when a later view's handler allows it.
  if (!schemes_.insert(scheme).second) return;
  webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), &GtkWebBackend::onSchemeRequest, this,
                                         nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
}

namespace {
// Carries the WebError's domain as a quark and its code as it is, the form that webErrorFromGError
// recognises and restores.
void finishWithError(WebKitURISchemeRequest* request, const WebError& e) {
  GOwned<GError> error =
      adopt(g_error_new_literal(g_quark_from_string(e.domain.c_str()), e.code, e.description.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// Reads in pieces of up to 16384 bytes, waiting for each; a null stream gives an empty string.
std::string readAll(GInputStream* stream) {
  std::string out;
  if (!stream) return out;
  char buf[16384];
  for (;;) {
    gssize n = g_input_stream_read(stream, buf, sizeof buf, nullptr, nullptr);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}
}  // namespace

void GtkWebBackend::onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<GtkWebBackend*>(data);
  std::string url = webkit_uri_scheme_request_get_uri(request);
  GtkWebView* view = self->viewFor(webkit_uri_scheme_request_get_web_view(request));
  // No view means no handler, so the check below covers both an unknown view and a scheme that
  // this view does not handle.
  auto handler = view ? view->configuration().urlSchemeHandler(webkit_uri_scheme_request_get_scheme(request)) : nullptr;
  if (!handler) {
    finishWithError(request, WebError::make(WebError::kURLDomain, WebError::UnsupportedURL, "unsupported URL", url));
    return;
  }
  URLRequest r(url);
  if (const char* m = webkit_uri_scheme_request_get_http_method(request)) r.method = m;
  if (SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, h);
    const char *name, *value;
    while (soup_message_headers_iter_next(&it, &name, &value)) r.headers.emplace_back(name, value);
  }
  // The body is read in full before the handler starts, so the handler sees a complete request. A
  // request without a body leaves r.body untouched.
  if (GOwned<GInputStream> body = adopt(webkit_uri_scheme_request_get_http_body(request))) r.body = readAll(body.get());
  // The request is answered once; a handler that drops it unanswered fails it.
  struct Task {
    // Holds a reference of its own, because the handler may answer long after this callback has
    // returned.
    GOwned<WebKitURISchemeRequest> request;
    bool answered = false;
    explicit Task(WebKitURISchemeRequest* r) : request(retain(r)) {}
    // Runs when the last copy of respond is gone. The body of the destructor comes before the
    // members are released, so the request can still be finished here.
    ~Task() {
      if (!answered)
        finishWithError(request.get(), WebError::make(WebError::kURLDomain, WebError::Cancelled, "not answered"));
    }
  };
  // Shared, since respond is copied as a std::function may be; each copy sees the same answered
  // flag.
  auto task = std::make_shared<Task>(request);
  auto respond = [task](URLSchemeResponse resp) {
    // A second answer is ignored: the engine accepts only one finish per request. The flag is set
    // before finishing, so the destructor does not answer again.
    if (task->answered) return;
    task->answered = true;
    if (resp.error) {
      finishWithError(task->request.get(), *resp.error);
      return;
    }
    // Copies the data, so the stream does not depend on resp, which ends with this call.
    GOwned<GBytes> bytes = adopt(g_bytes_new(resp.data.data(), resp.data.size()));
    GOwned<GInputStream> stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    GOwned<WebKitURISchemeResponse> response =
        adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(resp.data.size())));
    std::string type = resp.mimeType;
    // The encoding travels inside the content type: "text/html" with "utf-8" becomes "text/html;
    // charset=utf-8".
    if (!resp.textEncoding.empty()) type += "; charset=" + resp.textEncoding;
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(resp.statusCode), nullptr);
    if (!resp.headers.empty()) {
      SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
      // Appends instead of replacing, so a header name that occurs twice is sent twice.
      for (const auto& [name, value] : resp.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
      webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    }
    webkit_uri_scheme_request_finish_with_response(task->request.get(), response.get());
  };
  // The view cannot be null here, because a handler is found only through a view. The handler may
  // call respond during this call or keep a copy for later.
  handler->startTask(*view, r, respond);
}

}  // namespace plat::gtk
