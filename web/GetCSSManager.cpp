/*
 * Keeps one style sheet and one script fetched from the network and hands their decoded text to
 * the web containers. The stored settings drive it: getCSS and getJS go through keptText, which
 * either starts a fetch because an address is set, or reads the kept file because the address has
 * been emptied. downloadFileWithOption checks the address, posts the request and writes the reply;
 * its success callback then empties the address, which opens the file to later calls. running_
 * holds the paths being fetched, so that one file has one fetch at a time.
 */
#include "web/GetCSSManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/GetPlist.h"
#include "base/StringExtras.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Url.h"
#include "shell/VersionCheck.h"
#include "web/PWKWebView.h"

namespace {

constexpr const char* kSettingsKey = "cssDic";

// Gives an empty host for a missing address and for one that does not parse, so callers have one
// case to test.
std::string hostOf(const std::optional<std::string>& url) {
  if (!url) return {};
  std::optional<plat::UrlParts> parts = plat::parseUrl(*url);
  return parts ? parts->host : std::string();
}

plat::Value storedSettings() { return plat::UserDefaults::standard().objectForKey(kSettingsKey); }

}  // namespace

GetCSSManager& GetCSSManager::shareManager() {
  static GetCSSManager manager;
  return manager;
}

namespace {

// The containers' load handling: the manager's texts and the container's own
// version and style check.
class ManagedLoadHandling : public PWKWebViewLoadHandling {
 public:
  std::optional<std::string> getCSS() override { return GetCSSManager::shareManager().getCSS(); }
  std::optional<std::string> getJS() override { return GetCSSManager::shareManager().getJS(); }
  std::optional<std::string> getResourcesStr() override { return GetCSSManager::shareManager().getResourcesStr(); }
  void checkVersion(PWKWebView& container) override { container.checkVersionAndStoreVersion(); }
};

}  // namespace

void GetCSSManager::install() {
  PWKWebView::setLoadHandling(std::make_shared<ManagedLoadHandling>());
  // A reply that brings style settings starts the fetches they ask for; the texts are not needed yet.
  VersionCheck::hooks().injectSettingsStored = [] {
    shareManager().getCSS();
    shareManager().getJS();
  };
}

std::string GetCSSManager::folder() { return plat::AppFolders::ensure("Library/RemoteStyle"); }

std::optional<std::string> GetCSSManager::getCSS() {
  std::optional<std::string> text = keptText({"cssno", "cssurl"}, cssPath());
  if (!text) return std::nullopt;
  // One line for the page's style call: line breaks become spaces (a break may
  // be the only thing between two selectors), the ends are trimmed.
  std::replace_if(
      text->begin(), text->end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text->begin(), text->end(), blank);
  // The backward search stops at `begin`, so a text of blanks alone ends with both iterators equal
  // and gives an empty string, not none.
  auto end = std::find_if_not(text->rbegin(), std::string::reverse_iterator(begin), blank).base();
  std::string css(begin, end);
  plat::logf("remote style: %zu characters", css.size());
  return css;
}

std::optional<std::string> GetCSSManager::getJS() { return keptText({"jsno", "jsurl"}, jsPath()); }

// The settings decide before the file is touched. Without the number the answer is none even if a
// file is still kept; with a non-empty address it is none and a fetch; only an emptied or absent
// address leads to the file.
std::optional<std::string> GetCSSManager::keptText(const Kind& kind, const std::string& path) {
  const plat::Value settings = storedSettings();
  if (!settings.isDictionary() || !settings.contains(kind.number) || settings[kind.number].isNull())
    return std::nullopt;
  const plat::Value& url = settings[kind.url];
  if (url.isString() && !url.asString().empty()) {
    // A new address: the old file goes, and nothing is answered until the new one is here.
    if (!isDownloading(path)) {
      removePath(path);
      download(kind, path);
    }
    return std::nullopt;
  }
  std::optional<std::string> stored = plat::readFile(path);
  if (!stored) {
    plat::logf("remote file %s cannot be read", path.c_str());
    return std::nullopt;
  }
  // The file holds the Base64 text as received, so it is decoded on each call; nothing is cached
  // in memory.
  std::optional<std::string> text = dencode(*stored);
  if (!text) plat::logf("remote file %s does not decode", path.c_str());
  return text;
}

void GetCSSManager::downloadCSS() { download({"cssno", "cssurl"}, cssPath()); }
void GetCSSManager::downloadJS() { download({"jsno", "jsurl"}, jsPath()); }

void GetCSSManager::download(const Kind& kind, const std::string& path) {
  // The settings are read again here because downloadCSS and downloadJS arrive without having
  // looked at them; with no address there is nothing to fetch.
  const plat::Value settings = storedSettings();
  const plat::Value& url = settings.isDictionary() ? settings[kind.url] : plat::Value::null();
  if (!url.isString() || url.asString().empty()) return;
  const std::string address = url.asString();
  // `kind` refers to the caller's temporary, which is gone when the reply arrives, so the callback
  // carries its own copies of the key and the address.
  const std::string key = kind.url;
  downloadFileWithOption(
      plat::Value(), address, path,
      [key, address] {
        // The address is emptied only when the settings still name the one fetched.
        plat::Value now = storedSettings();
        // Example: address A is being fetched when the settings change to B. This test then fails
        // and B stays, so the next keptText call removes the file fetched from A and fetches B.
        // Emptying the key regardless would lose B and keep A's text.
        if (!now.isDictionary() || now[key].asString() != address) return;
        now[key] = "";
        plat::UserDefaults::standard().setObject(kSettingsKey, now);
      },
      [](const plat::HttpError&) {});
}

// The key is the target path, not the address: the style sheet and the script can be fetched side
// by side, but a second address for the same file has to wait.
bool GetCSSManager::isDownloading(const std::string& savedPath) const {
  return std::find(running_.begin(), running_.end(), savedPath) != running_.end();
}

void GetCSSManager::downloadFileWithOption(const plat::Value& parameters, const std::string& interface,
                                           const std::string& savedPath, DownloadSuccess downloadSuccess,
                                           DownloadFailure downloadFailure) {
  // Refusals found before sending are reported from within this call, so downloadFailure can run
  // before downloadFileWithOption returns.
  auto fail = [&](const char* why) {
    plat::logf("下载失败: %s: %s", interface.c_str(), why);
    if (downloadFailure) downloadFailure({"GetCSSManager", -1, why});
  };
  // Both tests come before the path enters running_. A refused call therefore leaves no entry
  // behind, and does not disturb the entry of a fetch already under way.
  if (!downloadAllowed(interface)) return fail("refused: not https or not the version server's or site's host");
  if (isDownloading(savedPath)) return fail("a fetch of this file is running");
  plat::HttpRequest request;
  request.method = "POST";
  request.url = interface;
  request.setFormBody(parameters.isDictionary() ? parameters : plat::Value::dictionary());
  // A redirect could lead to any host: it is not followed, and counts as a failure.
  request.maxRedirects = 0;
  // Entered before the send, so a getCSS or getJS call made while the request is out finds it and
  // does not start another.
  running_.push_back(savedPath);
  plat::HttpClient::send(std::move(request),
                         [this, interface, savedPath, downloadSuccess, downloadFailure](plat::HttpResult result) {
                           // Removed ahead of every return below. An entry left behind after a
                           // failure would make isDownloading true for good and block further
                           // fetches of this file.
                           std::erase(running_, savedPath);
                           auto fail = [&](const std::string& why) {
                             plat::logf("下载失败: %s: %s", interface.c_str(), why.c_str());
                             // A transport error is passed on as it came; for a bad status, an
                             // undecodable body or a failed write there is none, and one with code
                             // -1 and the reason is made.
                             if (downloadFailure)
                               downloadFailure(result.error.value_or(plat::HttpError{"GetCSSManager", -1, why}));
                           };
                           if (!result.ok()) return fail(result.error->message);
                           const plat::HttpResponse& response = result.response;
                           if (response.status < 200 || response.status > 299)
                             return fail("status " + std::to_string(response.status));
                           // Decoding serves only as a test here, and its result is dropped: the
                           // body is stored as sent. An empty body fails too.
                           if (!dencode(response.body)) return fail("not Base64 of UTF-8 text");
                           std::string error;
                           if (!plat::writeFileAtomically(savedPath, response.body, 0600, &error)) return fail(error);
                           // Runs only after the write has succeeded. The callback empties the
                           // address, and doing that without a file in place would leave later
                           // calls with nothing to read and no reason to fetch.
                           if (downloadSuccess) downloadSuccess();
                           plat::logf("下载成功: %s", interface.c_str());
                         });
}

void GetCSSManager::removePath(const std::string& path) {
  // Having no file is normal before the first fetch, so it is passed over without a log entry.
  if (!plat::fileExists(path)) return;
  if (std::remove(path.c_str()) != 0) plat::logf("cannot delete %s: %s", path.c_str(), std::strerror(errno));
}

std::optional<std::string> GetCSSManager::dencode(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Dropping other characters lets wrapped Base64 through: "YW", a line break and "Jj" become
  // "YWJj", which decodes to "abc".
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=') clean.push_back(c);
  // Groups without their padding decode as the padded form would.
  while (clean.size() % 4 != 0 && clean.find('=') == std::string::npos) clean.push_back('=');
  std::optional<plat::Bytes> bytes = plat::base64::decode(clean);
  if (!bytes) return std::nullopt;
  std::string out(bytes->begin(), bytes->end());
  if (!StringExtras::isValidUtf8(out)) return std::nullopt;
  return out;
}

bool GetCSSManager::downloadAllowed(const std::string& url) {
  std::optional<plat::UrlParts> parts = plat::parseUrl(url);
  if (!parts || parts->host.empty()) return false;
  const bool loopback = parts->host == "127.0.0.1" || parts->host == "localhost";
  // Plain http to a loopback host passes this line only; the host must still equal one of the two
  // below.
  if (parts->scheme != "https" && !(parts->scheme == "http" && loopback)) return false;
  const plat::Value& check = GetPlist::getObjectFormKey("CheckVersionURL");
  const std::string versionHost = hostOf(check.isString() ? std::optional(check.asString()) : std::nullopt);
  const std::string siteHost = hostOf(VersionCheck::homeAddress());
  // Hosts are compared whole, so a subdomain of an accepted host is refused. With neither host
  // configured, every address is refused.
  return (!versionHost.empty() && parts->host == versionHost) || (!siteHost.empty() && parts->host == siteHost);
}

std::optional<std::string> GetCSSManager::getResourcesStr() {
  const plat::Bundle& bundle = plat::Bundle::main();
  std::optional<std::string> jquery = bundle.contentsOfResource("zrq.jquery", "js");
  std::optional<std::string> axios = bundle.contentsOfResource("zrq.Axios", "js");
  // One missing library does not hold back the other; the text then consists of the one that was
  // found.
  if (!jquery && !axios) return std::nullopt;
  std::string text = jquery.value_or("");
  // A library that ends in a line comment must not swallow the next one.
  if (!text.empty() && text.back() != '\n' && axios) text.push_back('\n');
  return text + axios.value_or("");
}
