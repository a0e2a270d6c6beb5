/*
 * Answers chosen web requests from bundle files named in a key-to-file map. The start-up hook
 * turns the map into an ordered list of rewrites for the engine; a rewritten request then arrives
 * at the scheme handler, which checks the address against the map again before it reads the file.
 * The same first-match choice can be made for a single request without the engine. No copy of the
 * map is held here: each step asks for it anew.
 */
#include "web/BaseOnRedirectRequestURLProtocol.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/net/Url.h"
#include "platform/web/ResourceRewrite.h"
#include "platform/web/WebView.h"
#include "shell/Appenter.h"
#include "web/LocalResourceMap.h"

namespace {

// Reads in binary mode so that pictures and fonts arrive unchanged. No value means the file could
// not be opened; an empty file gives an empty string, which is still served.
std::optional<std::string> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// Only stores the function; the map is not read until the start-up step calls it.
void BaseOnRedirectRequestURLProtocol::install() {
  Appenter::hooks().registerLocalResourceProtocol = &BaseOnRedirectRequestURLProtocol::registerClass;
}

void BaseOnRedirectRequestURLProtocol::registerClass() {
  if (!plat::hasWebBackend()) return;
  std::optional<LocalResourceMap> map = LocalResourceMap::read();
  std::vector<plat::ResourceRewrite> rewrites;
  // Without a map the list stays empty but is still handed over below. Keys and values are
  // parallel: entry i of one belongs to entry i of the other.
  if (map) {
    for (std::size_t i = 0; i < map->keys.size(); ++i) {
      const bool served = LocalResourceMap::filePath(map->values[i]).has_value();
      // An empty value is passed over silently; only a named file that cannot be served is logged.
      if (!served && !map->values[i].empty())
        plat::logf("local resource %s for %s refused or missing", map->values[i].c_str(), map->keys[i].c_str());
      // An entry without a file keeps its place with an empty address instead of being dropped, so
      // the order of the keys stays that of the map.
      rewrites.push_back({map->keys[i], served ? LocalResourceMap::resourceUrl(map->values[i]) : std::string()});
    }
  }
  plat::webBackend().setResourceRewrites(std::move(rewrites));
}

std::shared_ptr<BaseOnRedirectRequestURLProtocol> BaseOnRedirectRequestURLProtocol::shared() {
  // One handler for the whole process, made on the first call.
  static const auto handler = std::make_shared<BaseOnRedirectRequestURLProtocol>();
  return handler;
}

bool BaseOnRedirectRequestURLProtocol::canInitWithRequest(const plat::URLRequest& request) {
  const std::string scheme = plat::urlScheme(request.url);
  return scheme == "http" || scheme == "https";
}

plat::URLRequest BaseOnRedirectRequestURLProtocol::canonicalRequestForRequest(const plat::URLRequest& request) {
  plat::URLRequest copy = request;
  std::optional<LocalResourceMap> map = LocalResourceMap::read();
  std::optional<std::string> tail = plat::addressTail(request.url);
  if (!map || !tail) return copy;
  // The first fitting key decides, even when its file is missing: with "*.js" (no file) before
  // "app*", the tail "app.js" stops at index 0 and the request stays unchanged.
  const int index = isContainsWithURL(*tail, map->keys);
  if (index == -1) return copy;
  const std::string& value = map->values[static_cast<std::size_t>(index)];
  if (LocalResourceMap::filePath(value)) copy.url = LocalResourceMap::resourceUrl(value);
  return copy;
}

int BaseOnRedirectRequestURLProtocol::isContainsWithURL(std::string_view text,
                                                        const std::vector<std::string>& patterns) {
  // Order matters: a broad pattern placed early hides the narrower ones after it.
  for (std::size_t i = 0; i < patterns.size(); ++i)
    if (plat::wildcardMatch(text, patterns[i])) return static_cast<int>(i);
  return -1;
}

void BaseOnRedirectRequestURLProtocol::startTask(plat::WebView&, const plat::URLRequest& request,
                                                 std::function<void(plat::URLSchemeResponse)> respond) {
  // Every refusal gives the same error, so the page cannot tell an unmapped name from an
  // unreadable file. The lambda captures by reference and must not outlive this call.
  const auto missing = [&] {
    respond(plat::URLSchemeResponse::failure(plat::WebError::make(
        plat::WebError::kURLDomain, plat::WebError::FileDoesNotExist, "no such local resource", request.url)));
  };
  // Only a file that the map names is served, never any other bundle file.
  std::optional<std::string> value = LocalResourceMap::valueOfResourceUrl(request.url);
  std::optional<LocalResourceMap> map = LocalResourceMap::read();
  if (!value || !map || std::find(map->values.begin(), map->values.end(), *value) == map->values.end())
    return missing();
  std::optional<std::string> path = LocalResourceMap::filePath(*value);
  std::optional<std::string> bytes = path ? readWhole(*path) : std::nullopt;
  if (!bytes) return missing();
  const std::string type = mimeTypeForPath(*path);
  // Text types are declared as UTF-8 whatever their bytes are, so mapped text files must be saved
  // that way; other types get no charset.
  const bool text = type.starts_with("text/") || type == "application/javascript" || type == "application/json" ||
                    type == "image/svg+xml";
  plat::URLSchemeResponse response = plat::URLSchemeResponse::bytes(std::move(*bytes), type, text ? "utf-8" : "");
  // The engine keeps a page's files under the address the page asked for: a copy
  // kept would answer that address again while the routing is off.
  response.headers.emplace_back("Cache-Control", "no-store");
  respond(std::move(response));
}

std::string BaseOnRedirectRequestURLProtocol::mimeTypeForPath(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: in "lib.v2/readme" the dot is at 3 and the
  // slash at 6, so there is no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "application/octet-stream";
  // Lowered to fit the table, whose entries must stay lower case: "LOGO.PNG" gives "png". Only the
  // last dot counts, so "app.min.js" gives "js".
  const std::string ext = plat::asciiLower(path.substr(dot + 1));
  static const std::pair<const char*, const char*> kTypes[] = {
      {"html", "text/html"},
      {"htm", "text/html"},
      {"css", "text/css"},
      {"js", "application/javascript"},
      {"mjs", "application/javascript"},
      {"json", "application/json"},
      {"txt", "text/plain"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"mp3", "audio/mpeg"},
      {"mp4", "video/mp4"},
      {"wasm", "application/wasm"},
  };
  for (const auto& [e, type] : kTypes)
    if (ext == e) return type;
  return "application/octet-stream";
}
