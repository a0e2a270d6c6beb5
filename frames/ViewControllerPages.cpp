// Local start page, failure page, saved cookies, the copyright or red-packet
// button, and the page's text operations.
#include <ctime>
#include <filesystem>
#include <functional>

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/StringExtras.h"
#include "frames/RedPacketRequest.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AlertController.h"

// ---- local pages ----

std::optional<plat::Value> ViewController::jsonStringToKeyValues(const std::string& text) {
  // Valid JSON of another kind, such as an array or a bare number, is refused just like unreadable
  // text, so a caller that gets a value can read it by key.
  std::optional<plat::Value> object = plat::Value::fromJson(text);
  if (!object || !object->isDictionary()) return std::nullopt;
  return object;
}

std::optional<LocalResourceMap> ViewController::readFile() {
  // The map is wanted when isReadResource is on, or when isNoNetworkToReplace is on and the
  // network is away. The network is asked about only if the first switch is off and the second is
  // on.
  const bool wanted =
      GetPlist::isOn("isReadResource") || (GetPlist::isOn("isNoNetworkToReplace") && !PWKWebView::isExistenceNetwork());
  return wanted ? LocalResourceMap::load() : std::nullopt;
}

std::optional<std::string> ViewController::getHtmlPathWithLocalHtml() const {
  std::optional<LocalResourceMap> map = readFile();
  if (!map) return std::nullopt;
  // keys and values run in parallel, so keys[i] belongs to values[i]. The match is exact, and the
  // first equal key decides even when filePath finds nothing for it.
  for (std::size_t i = 0; i < map->keys.size(); ++i)
    if (map->keys[i] == beginUrl_) return LocalResourceMap::filePath(map->values[i]);
  return std::nullopt;
}

// Does the whole lookup on each call, so the answer can change as the network comes and goes.
bool ViewController::getIsLocalHTML() { return getHtmlPathWithLocalHtml().has_value(); }

void ViewController::loadLocalStartPage() {
  std::optional<std::string> path = getHtmlPathWithLocalHtml();
  // The lookup is made afresh here, so it may fail although getIsLocalHTML said yes earlier; the
  // web view then keeps what it shows.
  if (!path) return;
  myWebView_->loadBundleFile(plat::URLRequest("file://" + *path));
}

// The map is loaded here without the switches that readFile checks, because a failure page is
// needed whatever they say.
std::optional<std::string> ViewController::readLoadFail() {
  if (std::optional<LocalResourceMap> map = LocalResourceMap::load()) {
    for (std::size_t i = 0; i < map->keys.size(); ++i)
      if (map->keys[i] == "loadFail") {
        // Only the first "loadFail" entry counts. If it leads to no file, the search stops and the
        // page in the app bundle is used.
        if (auto path = LocalResourceMap::filePath(map->values[i])) return path;
        break;
      }
  }
  return plat::Bundle::main().pathForResource("/LoadFail/index", "html");
}

std::optional<std::string> ViewController::writeToCache() const {
  plat::HttpRequest request;
  request.url = urlStr_;
  // The result is used as soon as perform returns, so the caller waits for the whole download.
  plat::HttpResult result = plat::HttpClient::perform(request);
  // A status outside 200 to 299, such as 404, counts as a failure, so an error page is not stored
  // as the page.
  if (!result.ok() || result.response.status < 200 || result.response.status > 299) return std::nullopt;
  const std::string folder = plat::AppFolders::caches() + "/Caches";
  std::error_code ec;
  // The error code overload does not throw for a file system error; a folder that could not be
  // made shows up as a failed write below.
  std::filesystem::create_directories(folder, ec);
  // The address may hold slashes and question marks, so its hash serves as the file name. Caching
  // the same address again in one run replaces the same file.
  const std::string path = folder + "/" + std::to_string(std::hash<std::string>{}(urlStr_)) + ".html";
  std::string error;
  if (!plat::writeFileAtomically(path, result.response.body, 0600, &error)) {
    plat::logf("ViewController: page not cached: %s", error.c_str());
    return std::nullopt;
  }
  plat::logf("ViewController: page cached at %s", path.c_str());
  return path;
}

// ---- saved cookies ----
// The archive is a binary property list: an array of one dictionary per cookie
// ("Name", "Value", "Domain", "Path", "Expires" in seconds since 1970 when it
// has one, "Secure", "HttpOnly"). Expiry as a number: a property list's dates
// end in 2069, and a cookie may outlive that.

void ViewController::saveCookies() {
  // The callback captures nothing of the page, so the save does not depend on the page still being
  // there when the cookies arrive.
  plat::WebsiteDataStore::defaultDataStore().httpCookieStore().getAllCookies([](std::vector<plat::HTTPCookie> cookies) {
    plat::Value list = plat::Value::array();
    for (const plat::HTTPCookie& c : cookies) {
      plat::Value d = plat::Value::dictionary();
      d["Name"] = c.name;
      d["Value"] = c.value;
      d["Domain"] = c.domain;
      d["Path"] = c.path;
      // A session cookie gets no "Expires" key, and loadSavedCookies then leaves its expiry unset
      // again.
      if (c.expires) d["Expires"] = c.expires->secondsSince1970;
      d["Secure"] = c.secure;
      d["HttpOnly"] = c.httpOnly;
      list.push_back(std::move(d));
    }
    const std::string archive = list.toBinaryPlist();
    plat::UserDefaults& defaults = plat::UserDefaults::standard();
    // The binary archive is stored as data, not text; loadSavedCookies accepts nothing else.
    defaults.setObject(kCookieSaveKey, plat::Bytes(archive.begin(), archive.end()));
  });
}

void ViewController::loadSavedCookies() {
  const plat::Value saved = plat::UserDefaults::standard().objectForKey(kCookieSaveKey);
  if (!saved.isData()) return;
  const plat::Bytes& bytes = saved.asData();
  std::optional<plat::Value> list = plat::Value::fromPlist(std::string(bytes.begin(), bytes.end()));
  if (!list || !list->isArray()) {
    plat::log("ViewController: the saved cookies do not decode");
    return;
  }
  // Seconds since 1970, the unit of "Expires". A cookie whose expiry equals this second already
  // counts as expired.
  const double now = static_cast<double>(std::time(nullptr));
  plat::HTTPCookieStore& store = plat::WebsiteDataStore::defaultDataStore().httpCookieStore();
  for (const plat::Value& d : list->asArray()) {
    // A broken entry is skipped alone; the cookies after it are still restored.
    if (!d.isDictionary() || !d["Name"].isString() || d["Name"].asString().empty()) continue;
    plat::HTTPCookie c;
    c.name = d["Name"].asString();
    c.value = d["Value"].asString();
    c.domain = d["Domain"].asString();
    c.path = d["Path"].isString() && !d["Path"].asString().empty() ? d["Path"].asString() : "/";
    // The number may come back as an integer or a real, so both are accepted.
    if (d["Expires"].isReal() || d["Expires"].isInteger()) c.expires = plat::Date{d["Expires"].asReal()};
    c.secure = d["Secure"].asBool();
    c.httpOnly = d["HttpOnly"].asBool();
    // An expired cookie stays gone.
    if (c.expires && c.expires->secondsSince1970 <= now) continue;
    store.setCookie(c);
  }
}

// ---- the copyright or red-packet button ----

void ViewController::setCopyrightBtn(const plat::Notification& n) {
  // With code version "3" the title comes from the configuration, and the red-packet fields keep
  // their values.
  if (GetPlist::isEqual("WebAppCodeVersion", "3")) {
    if (copyrightBtn_) copyrightBtn_->setTitle(GetPlist::enumText("copyrightTitle"));
    return;
  }
  // The title travels under "urlStr" and the address under "url"; swapping them would break the
  // button and jumpToPELK.
  hongbaoTitle = ConfigValue::enumText(n.object["urlStr"]);
  hongbaoURL = ConfigValue::enumText(n.object["url"]);
  redpacketID = ConfigValue::enumText(n.object["redpacketID"]);
  if (copyrightBtn_) copyrightBtn_->setTitle(hongbaoTitle);
}

void ViewController::getHongBao() {
  std::weak_ptr<ViewController> weak = weakSelf();
  // The reply replaces redpacketID, so the next request carries the id from the last reply. The
  // weak pointer lets the page go while the request is under way.
  RedPacketRequest::send(redpacketID, [weak](const ServerReply& r) {
    auto vc = weak.lock();
    if (!vc) return;
    if (GetPlist::isEqual("WebAppCodeVersion", "3")) {
      if (vc->copyrightBtn_) vc->copyrightBtn_->setTitle(GetPlist::enumText("copyrightTitle"));
      return;
    }
    vc->hongbaoURL = r.url();
    vc->hongbaoTitle = r.title();
    vc->redpacketID = r.redpacketId();
    if (vc->copyrightBtn_) vc->copyrightBtn_->setTitle(vc->hongbaoTitle);
  });
}

void ViewController::jumpToPELK() {
  if (GetPlist::isEqual("WebAppCodeVersion", "3")) {
    SliderViewController::sharedSliderController()->openUseBrowserWithUrl(GetPlist::enumText("copyrightUrl"));
    return;
  }
  if (!hongbaoURL.empty()) {
    // The current packet is opened before the next one is requested, because the reply overwrites
    // both fields.
    pushToQRCodeResultControllerWithUrl(hongbaoURL, hongbaoTitle);
    // A hook that is set takes the place of the built-in request; the two do not both run.
    if (hooks().getHongBao)
      hooks().getHongBao(*this);
    else
      getHongBao();
    return;
  }
  showPlainAlert("提示", "红包地址为空");
}

// ---- text operations ----

bool ViewController::isPureNumandCharacters(std::string_view text) {
  // Only the digits 0 to 9 pass: "120" is true, while "12a", "-1" and "1.5" are false. Empty text
  // is true, as no character fails.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::string> ViewController::decodeString(std::string_view text) {
  return StringExtras::URLDecodedString(text);
}
