#include "platform/gtk/GtkWebBackend.h"

#include <libsoup/soup.h>

#include <cstring>
#include <filesystem>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/gtk/GtkResourceRouting.h"
#include "platform/gtk/GtkWebView.h"

namespace plat::gtk {

namespace {
GtkWebBackend* gCurrent = nullptr;

// Heap-held completion for GLib async calls.
template <typename F>
struct Pending {
  F f;
};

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
  if ((t & WebsiteDataAll) == WebsiteDataAll) out |= WEBKIT_WEBSITE_DATA_ALL;
  return static_cast<WebKitWebsiteDataTypes>(out);
}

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

HTTPCookie fromSoup(SoupCookie* c) {
  HTTPCookie h;
  h.name = soup_cookie_get_name(c);
  h.value = soup_cookie_get_value(c);
  h.domain = soup_cookie_get_domain(c) ? soup_cookie_get_domain(c) : "";
  h.path = soup_cookie_get_path(c) ? soup_cookie_get_path(c) : "/";
  if (GDateTime* e = soup_cookie_get_expires(c))
    h.expires = Date{static_cast<double>(g_date_time_to_unix(e)) + g_date_time_get_microsecond(e) / 1e6};
  h.secure = soup_cookie_get_secure(c);
  h.httpOnly = soup_cookie_get_http_only(c);
  return h;
}

SoupCookie* toSoup(const HTTPCookie& h) {
  SoupCookie* c = soup_cookie_new(h.name.c_str(), h.value.c_str(), h.domain.c_str(), h.path.c_str(), -1);
  if (h.expires) {
    GDateTime* e = g_date_time_new_from_unix_utc(static_cast<gint64>(h.expires->secondsSince1970));
    soup_cookie_set_expires(c, e);
    g_date_time_unref(e);
  }
  soup_cookie_set_secure(c, h.secure);
  soup_cookie_set_http_only(c, h.httpOnly);
  return c;
}

void logError(const char* what, GError* error) {
  if (!error) return;
  logf("%s: %s", what, error->message);
  g_error_free(error);
}
}  // namespace

// ---- errors ----

WebError webErrorFromGError(const GError* error, const std::string& failingUrl) {
  WebError e;
  e.failingUrl = failingUrl;
  if (!error) return WebError::make(WebError::kURLDomain, WebError::Unknown, "unknown error", failingUrl);
  e.description = error->message ? error->message : "";
  const char* domain = g_quark_to_string(error->domain);
  // Errors raised by the app's own scheme handlers keep their domain and code.
  if (std::strcmp(domain, WebError::kURLDomain) == 0 || std::strcmp(domain, WebError::kWebKitDomain) == 0 ||
      std::strcmp(domain, WebError::kWebViewDomain) == 0) {
    e.domain = domain;
    e.code = error->code;
    return e;
  }
  e.domain = WebError::kURLDomain;
  if (error->domain == WEBKIT_POLICY_ERROR) {
    e.domain = WebError::kWebKitDomain;
    e.code = error->code == WEBKIT_POLICY_ERROR_FAILED ? WebError::FrameLoadInterrupted : error->code;
  } else if (error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      case WEBKIT_NETWORK_ERROR_CANCELLED: e.code = WebError::Cancelled; break;
      case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: e.code = WebError::FileDoesNotExist; break;
      case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: e.code = WebError::UnsupportedURL; break;
      case WEBKIT_NETWORK_ERROR_TRANSPORT: e.code = WebError::NetworkConnectionLost; break;
      default: e.code = WebError::Unknown;
    }
  } else if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CANCELLED: e.code = WebError::Cancelled; break;
      case G_IO_ERROR_HOST_NOT_FOUND: e.code = WebError::CannotFindHost; break;
      case G_IO_ERROR_CONNECTION_REFUSED: e.code = WebError::CannotConnectToHost; break;
      case G_IO_ERROR_TIMED_OUT: e.code = WebError::TimedOut; break;
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE: e.code = WebError::NotConnectedToInternet; break;
      case G_IO_ERROR_BROKEN_PIPE: e.code = WebError::NetworkConnectionLost; break;
      case G_IO_ERROR_NOT_FOUND: e.code = WebError::FileDoesNotExist; break;
      default: e.code = WebError::Unknown;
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
  auto* p = new Pending<decltype(completion)>{std::move(completion)};
  webkit_cookie_manager_get_all_cookies(
      webkit_network_session_get_cookie_manager(session_), nullptr,
      [](GObject* src, GAsyncResult* res, gpointer data) {
        std::unique_ptr<Pending<std::function<void(std::vector<HTTPCookie>)>>> p(
            static_cast<Pending<std::function<void(std::vector<HTTPCookie>)>>*>(data));
        GError* error = nullptr;
        GList* list = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(src), res, &error);
        logError("cookies", error);
        std::vector<HTTPCookie> out;
        for (GList* l = list; l; l = l->next) out.push_back(fromSoup(static_cast<SoupCookie*>(l->data)));
        g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        if (p->f) p->f(std::move(out));
      },
      p);
}

void GtkWebsiteDataStore::setCookie(const HTTPCookie& cookie, std::function<void()> completion) {
  SoupCookie* c = toSoup(cookie);
  auto* p = new Pending<std::function<void()>>{std::move(completion)};
  webkit_cookie_manager_add_cookie(
      webkit_network_session_get_cookie_manager(session_), c, nullptr,
      [](GObject* src, GAsyncResult* res, gpointer data) {
        std::unique_ptr<Pending<std::function<void()>>> p(static_cast<Pending<std::function<void()>>*>(data));
        GError* error = nullptr;
        webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(src), res, &error);
        logError("set cookie", error);
        if (p->f) p->f();
      },
      p);
  soup_cookie_free(c);
}

void GtkWebsiteDataStore::deleteCookie(const HTTPCookie& cookie, std::function<void()> completion) {
  SoupCookie* c = toSoup(cookie);
  auto* p = new Pending<std::function<void()>>{std::move(completion)};
  webkit_cookie_manager_delete_cookie(
      webkit_network_session_get_cookie_manager(session_), c, nullptr,
      [](GObject* src, GAsyncResult* res, gpointer data) {
        std::unique_ptr<Pending<std::function<void()>>> p(static_cast<Pending<std::function<void()>>*>(data));
        GError* error = nullptr;
        webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(src), res, &error);
        logError("delete cookie", error);
        if (p->f) p->f();
      },
      p);
  soup_cookie_free(c);
}

void GtkWebsiteDataStore::fetchDataRecords(WebsiteDataTypes types,
                                           std::function<void(std::vector<WebsiteDataRecord>)> completion) {
  using F = std::function<void(std::vector<WebsiteDataRecord>)>;
  auto* p = new Pending<F>{std::move(completion)};
  webkit_website_data_manager_fetch(
      webkit_network_session_get_website_data_manager(session_), toWebKitTypes(types), nullptr,
      [](GObject* src, GAsyncResult* res, gpointer data) {
        std::unique_ptr<Pending<F>> p(static_cast<Pending<F>*>(data));
        GError* error = nullptr;
        GList* list = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(src), res, &error);
        logError("website data", error);
        std::vector<WebsiteDataRecord> out;
        for (GList* l = list; l; l = l->next) {
          auto* d = static_cast<WebKitWebsiteData*>(l->data);
          out.push_back({webkit_website_data_get_name(d), fromWebKitTypes(webkit_website_data_get_types(d))});
        }
        g_list_free_full(list, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
        if (p->f) p->f(std::move(out));
      },
      p);
}

void GtkWebsiteDataStore::removeData(WebsiteDataTypes types, const std::vector<WebsiteDataRecord>& records,
                                     std::function<void()> completion) {
  // The engine removes by its own record objects: fetch them, keep the named ones.
  auto names = std::make_shared<std::set<std::string>>();
  for (const auto& r : records) names->insert(r.displayName);
  WebKitWebsiteDataManager* manager = webkit_network_session_get_website_data_manager(session_);
  struct State {
    WebKitWebsiteDataTypes types;
    std::shared_ptr<std::set<std::string>> names;
    std::function<void()> done;
  };
  auto* s = new State{toWebKitTypes(types), names, std::move(completion)};
  webkit_website_data_manager_fetch(
      manager, s->types, nullptr,
      [](GObject* src, GAsyncResult* res, gpointer data) {
        auto* s = static_cast<State*>(data);
        auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(src);
        GError* error = nullptr;
        GList* all = webkit_website_data_manager_fetch_finish(manager, res, &error);
        logError("website data", error);
        GList* chosen = nullptr;
        for (GList* l = all; l; l = l->next)
          if (s->names->count(webkit_website_data_get_name(static_cast<WebKitWebsiteData*>(l->data))))
            chosen = g_list_prepend(chosen, l->data);
        if (!chosen) {
          g_list_free_full(all, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
          if (s->done) s->done();
          delete s;
          return;
        }
        webkit_website_data_manager_remove(
            manager, s->types, chosen, nullptr,
            [](GObject* src, GAsyncResult* res, gpointer data) {
              std::unique_ptr<State> s(static_cast<State*>(data));
              GError* error = nullptr;
              webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(src), res, &error);
              logError("remove website data", error);
              if (s->done) s->done();
            },
            s);
        g_list_free(chosen);
        g_list_free_full(all, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
      },
      s);
}

void GtkWebsiteDataStore::removeDataModifiedSince(WebsiteDataTypes types, Date since, std::function<void()> completion) {
  GTimeSpan span = 0;  // 0 clears everything
  double now = static_cast<double>(g_get_real_time()) / 1e6;
  if (since.secondsSince1970 > 0 && since.secondsSince1970 < now)
    span = static_cast<GTimeSpan>((now - since.secondsSince1970) * G_TIME_SPAN_SECOND);
  auto* p = new Pending<std::function<void()>>{std::move(completion)};
  webkit_website_data_manager_clear(
      webkit_network_session_get_website_data_manager(session_), toWebKitTypes(types), span, nullptr,
      [](GObject* src, GAsyncResult* res, gpointer data) {
        std::unique_ptr<Pending<std::function<void()>>> p(static_cast<Pending<std::function<void()>>*>(data));
        GError* error = nullptr;
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(src), res, &error);
        logError("clear website data", error);
        if (p->f) p->f();
      },
      p);
}

// ---- backend ----

namespace {

constexpr const char* kWebsiteDataFolder = "Library/Application Support/WebKit";

// An earlier version kept the website data and the cookie database together in
// Library/WebKit, which cleaning the cache removes: move them to their folders.
void moveEarlierWebsiteData() {
  namespace fs = std::filesystem;
  const fs::path library = fs::path(AppFolders::root()) / "Library";
  const fs::path earlier = library / "WebKit", data = fs::path(AppFolders::root()) / kWebsiteDataFolder;
  std::error_code ec;
  if (!fs::is_directory(earlier, ec)) return;
  if (!fs::exists(data, ec)) {
    fs::create_directories(data.parent_path(), ec);
    fs::rename(earlier, data, ec);
    if (ec) log("web: website data of an earlier version not moved: " + ec.message());
  }
  const fs::path cookies = AppFolders::ensure("Library/Cookies");
  for (const char* name : {"cookies.sqlite", "cookies.sqlite-wal", "cookies.sqlite-shm"}) {
    const fs::path from = (fs::exists(data / name, ec) ? data : earlier) / name;
    if (fs::exists(from, ec) && !fs::exists(cookies / name, ec)) fs::rename(from, cookies / name, ec);
  }
}

}  // namespace


std::shared_ptr<GtkWebBackend> GtkWebBackend::install(bool ephemeral) {
  auto b = std::make_shared<GtkWebBackend>(ephemeral);
  setWebBackend(b);
  return b;
}

GtkWebBackend* GtkWebBackend::current() { return gCurrent; }

GtkWebBackend::GtkWebBackend(bool ephemeral) {
  context_ = webkit_web_context_new();
  if (ephemeral) {
    session_ = webkit_network_session_new_ephemeral();
  } else {
    // Cookies and website data (local storage, databases) live where cleaning
    // the cache leaves them; only the engine's HTTP cache goes with Library/Caches.
    moveEarlierWebsiteData();
    std::string data = AppFolders::ensure(kWebsiteDataFolder);
    std::string cookies = AppFolders::ensure("Library/Cookies") + "/cookies.sqlite";
    std::string cache = AppFolders::ensure("Library/Caches/WebKit");
    session_ = webkit_network_session_new(data.c_str(), cache.c_str());
    cacheFolder_ = cache;
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session_), cookies.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  store_ = std::make_unique<GtkWebsiteDataStore>(session_);
  installResourceRouting(context_);
  WebKitSettings* settings = webkit_settings_new();
  defaultUserAgent_ = webkit_settings_get_user_agent(settings);
  g_object_unref(settings);
  gCurrent = this;
}

GtkWebBackend::~GtkWebBackend() {
  if (gCurrent == this) gCurrent = nullptr;
  g_clear_object(&session_);
  g_clear_object(&context_);
}

std::shared_ptr<WebView> GtkWebBackend::createWebView(Rect frame, const WebViewConfiguration& configuration) {
  for (const auto& [scheme, handler] : configuration.urlSchemeHandlers()) ensureScheme(scheme, handler->corsEnabled());
  return GtkWebView::make(frame, configuration, *this);
}

GtkWebView* GtkWebBackend::viewFor(WebKitWebView* widget) const {
  auto it = views_.find(widget);
  return it == views_.end() ? nullptr : it->second;
}

void GtkWebBackend::ensureScheme(const std::string& scheme, bool corsEnabled) {
  if (scheme.empty() || scheme == "http" || scheme == "https" || scheme == "file" || scheme == "about") return;
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  // Cross-origin reads only for a scheme whose handler answers them.
  if (corsEnabled && corsSchemes_.insert(scheme).second)
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  if (!schemes_.insert(scheme).second) return;
  webkit_web_context_register_uri_scheme(context_, scheme.c_str(), &GtkWebBackend::onSchemeRequest, this, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
}

namespace {
void finishWithError(WebKitURISchemeRequest* request, const WebError& e) {
  GError* error = g_error_new_literal(g_quark_from_string(e.domain.c_str()), e.code, e.description.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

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
  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
    r.body = readAll(body);
    g_object_unref(body);
  }
  // The request is answered once; a handler that drops it unanswered fails it.
  struct Task {
    WebKitURISchemeRequest* request;
    bool answered = false;
    explicit Task(WebKitURISchemeRequest* r) : request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(r))) {}
    ~Task() {
      if (!answered)
        finishWithError(request, WebError::make(WebError::kURLDomain, WebError::Cancelled, "not answered"));
      g_object_unref(request);
    }
  };
  auto task = std::make_shared<Task>(request);
  auto respond = [task](URLSchemeResponse resp) {
    if (task->answered) return;
    task->answered = true;
    if (resp.error) {
      finishWithError(task->request, *resp.error);
      return;
    }
    GBytes* bytes = g_bytes_new(resp.data.data(), resp.data.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(resp.data.size()));
    std::string type = resp.mimeType;
    if (!resp.textEncoding.empty()) type += "; charset=" + resp.textEncoding;
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(resp.statusCode), nullptr);
    if (!resp.headers.empty()) {
      SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
      for (const auto& [name, value] : resp.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
      webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    }
    webkit_uri_scheme_request_finish_with_response(task->request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  };
  handler->startTask(*view, r, respond);
}

}  // namespace plat::gtk
