/*
 * Opens libcurl with dlopen, fills a table of function pointers from it and runs curl's global
 * initialisation, all inside the initialiser of a static so that it happens once. A failure at any
 * of these steps leaves a null result for the rest of the process.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

#include "platform/foundation/Log.h"

namespace plat {

const CurlLibrary* curlLibrary() {
  static const CurlLibrary* loaded = []() -> const CurlLibrary* {
    void* lib = dlopen(APPSHELL_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      logf("the HTTP library %s could not be loaded: %s", APPSHELL_CURL_LIBRARY, dlerror());
      return nullptr;
    }
    static CurlLibrary c;
    bool all = true;
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      if (!fn) {
        logf("the HTTP library %s has no %s", APPSHELL_CURL_LIBRARY, name);
        // Binding goes on after a miss, so one run logs every name that is absent.
        all = false;
      }
    };
    bind(c.global_init, "curl_global_init");
    bind(c.easy_init, "curl_easy_init");
    bind(c.easy_setopt, "curl_easy_setopt");
    bind(c.easy_perform, "curl_easy_perform");
    bind(c.easy_getinfo, "curl_easy_getinfo");
    bind(c.easy_cleanup, "curl_easy_cleanup");
    bind(c.slist_append, "curl_slist_append");
    bind(c.slist_free_all, "curl_slist_free_all");
    bind(c.url, "curl_url");
    bind(c.url_set, "curl_url_set");
    bind(c.url_get, "curl_url_get");
    bind(c.url_cleanup, "curl_url_cleanup");
    bind(c.free, "curl_free");
    // `all` is tested first, so global_init is not called through a null pointer.
    if (!all || c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &c;
  }();
  return loaded;
}

}  // namespace plat
