// libcurl, loaded at run time: the requests and the address reader call it
// through this table. Linked, the loader would resolve it and the libraries it
// pulls in (directory, TLS and SSH clients) before `main` at every start; loaded
// at its first use (mostly the first request, on a worker thread), it costs the
// start nothing before then.
#pragma once

#include <curl/curl.h>

namespace plat {

struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_free) free = nullptr;
};

// The library, loaded and initialised on first use (from any thread; a second
// caller waits for the first); null when it or one of its functions cannot be
// found (logged once).
const CurlLibrary* curlLibrary();

}  // namespace plat
