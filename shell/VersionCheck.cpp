/*
 * Asks a configured server, and in one case the app store's lookup, whether a newer version
 * exists, and offers it in an alert. checkVersion() posts requestFields() and passes the reply to
 * handleReply(), which first stores the style settings and then either compares versions itself or
 * starts judgeAppVersion(), whose answer goes to connection(). Both routes end in
 * presentUpdateAlert() and share one flag, so together they show one alert per run. The stored
 * style settings feed the next request, which reports their numbers back.
 */
#include "shell/VersionCheck.h"

#include <algorithm>
#include <cctype>

#include "base/ConfigValue.h"
#include "base/DataRequest.h"
#include "base/GetPlist.h"
#include "base/ServerReply.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ExternalUrl.h"
#include "services/DeviceInfo.h"

namespace {

// Shared by the server route and the store route; set when an alert is about to be presented and
// cleared only by resetRun().
bool gAlertShown = false;

// A configured text trimmed of white space and line ends; the built-in text when that leaves nothing.
std::string configuredText(std::string_view key, const char* fallback) {
  // The backward search stops at begin, so a text of nothing but white space gives an empty range
  // and the fallback. For example, " OK\n" becomes "OK".
  const std::string text = GetPlist::enumText(key);
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), blank);
  auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), blank).base();
  return begin == end ? std::string(fallback) : std::string(begin, end);
}

// The stored style settings' version of a file, "-1" when there is none.
std::string storedNumber(const plat::Value& inject, std::string_view key) {
  const plat::Value& v = inject[key];
  // Only texts and numbers count as a version; a value of another type is reported like a missing
  // one.
  if (v.isNull() || (!v.isString() && !v.isNumber())) return "-1";
  return ConfigValue::enumText(v);
}

// The top of the presenter's stack of presented controllers.
plat::ViewController* topOf(plat::ViewController* vc) {
  while (vc && vc->presentedViewController()) vc = vc->presentedViewController();
  return vc;
}

void present(const VersionCheck::Presenter& presenter, const std::shared_ptr<plat::AlertController>& alert) {
  // The presenter is asked at the moment of showing, and the alert goes on the last controller of
  // the presentation chain, since those below it are already presenting.
  plat::ViewController* root = presenter ? topOf(presenter()) : nullptr;
  if (!root) return;
  alert->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  root->presentViewController(alert, true);
}

}  // namespace

VersionCheck::Hooks& VersionCheck::hooks() {
  // One instance for the whole process, made on first use; callers assign their hook through the
  // returned reference.
  static Hooks h;
  return h;
}

bool VersionCheck::alertShownThisRun() { return gAlertShown; }
void VersionCheck::resetRun() { gAlertShown = false; }

// Each round cuts one field off both texts, and an exhausted text keeps yielding 0. "1.10" against
// "1.9" ties on 1, then 10 > 9 gives 1; "1.2" against "1.2.0" compares 0 with 0 in the third round
// and gives 0.
int VersionCheck::compareVersions(std::string_view a, std::string_view b) {
  auto field = [](std::string_view& text) -> std::uint64_t {
    std::size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    std::uint64_t n = 0;
    for (char c : part) {
      if (!std::isdigit(static_cast<unsigned char>(c))) break;
      // The cap keeps a long run of digits from overflowing: n never exceeds 10^12, so n * 10 + 9
      // fits easily in 64 bits. Fields at or above the cap compare as equal.
      n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(c - '0'), 1'000'000'000'000ULL);
    }
    return n;
  };
  while (!a.empty() || !b.empty()) {
    const std::uint64_t x = field(a), y = field(b);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::optional<std::string> VersionCheck::homeAddress() {
  if (GetPlist::isOn("is_bottom_menu")) {
    const plat::Value& tabs = GetPlist::getObjectFormKey("Tabbar");
    const std::int64_t home = GetPlist::integerValue("HomePage");
    // The index comes from configuration, so it is checked against both ends of the array before
    // use. With the bottom menu on, a bad index gives no address; MainUrl is not used as a
    // substitute.
    if (!tabs.isArray() || home < 0 || static_cast<std::size_t>(home) >= tabs.size()) return std::nullopt;
    const plat::Value& url = tabs.at(static_cast<std::size_t>(home))["btn_url"];
    if (!url.isString()) return std::nullopt;
    return url.asString();
  }
  const plat::Value& main = GetPlist::getObjectFormKey("MainUrl");
  if (!main.isString()) return std::nullopt;
  return main.asString();
}

plat::Value VersionCheck::requestFields() {
  const plat::Value inject = plat::UserDefaults::standard().objectForKey("cssDic");
  plat::Value form = plat::Value::dictionary();
  auto add = [&](const char* key, const std::optional<std::string>& value) {
    if (value) form[key] = *value;
  };
  const std::string version = plat::Bundle::main().version();
  add("version", version.empty() ? std::nullopt : std::optional(version));
  add("mainurl", homeAddress());
  // These two fields are sent in every request, because storedNumber() supplies "-1" where nothing
  // is stored.
  add("jsno", storedNumber(inject, "jsno"));
  add("cssno", storedNumber(inject, "cssno"));
  add("osver", DeviceInfo::shareManager().getCurrentSystem());
  std::optional<std::string> model = DeviceInfo::shareManager().getDeviceName();
  // Spaces and slashes become underscores, so "A 6/6s" is sent as "A_6_6s".
  if (model)
    std::replace_if(
        model->begin(), model->end(), [](char c) { return c == ' ' || c == '/'; }, '_');
  add("model", model);
  return form;
}

void VersionCheck::checkVersion(Presenter presenter) {
  const plat::Value& url = GetPlist::getObjectFormKey("CheckVersionURL");
  if (!url.isString() || url.asString().empty()) return;
  // The reply arrives after this method has returned, so the callback keeps its own copy of the
  // presenter. A failed request is only logged; the store lookup is not tried in its place.
  DataRequest().PostForUrl(
      url.asString(), requestFields(),
      [presenter](const RequestOperation*, const plat::Value& reply) { handleReply(reply, presenter); },
      [](const RequestOperation*, const plat::HttpError& error) {
        plat::logf("version check failed: %s", error.message.c_str());
      });
}

void VersionCheck::handleReply(const plat::Value& reply, const Presenter& presenter) {
  if (!reply.isDictionary()) return;
  ServerReply r(reply);
  // With any other code nothing is taken from the reply, not even its style settings.
  if (r.code() != "200") return;
  // Style settings are stored before the version is judged, so they take effect even when no
  // update is offered. An empty dictionary leaves the earlier settings in place.
  if (r.inject().isDictionary() && r.inject().size() > 0) {
    plat::UserDefaults::standard().setObject("cssDic", r.inject());
    if (auto& stored = hooks().injectSettingsStored) stored();
  }
  const plat::Value& vno = r.datas()["v_no"];
  const std::int64_t v = ConfigValue::integer(vno);
  if (v == 0) {
    checkAppStoreVersion(presenter);
    return;
  }
  const std::string bundleVersion = plat::Bundle::main().version();
  const plat::Value& path = r.datas()["path"];
  if (bundleVersion.empty() || !path.isString() || path.asString().empty()) return;
  // The integer v only chooses the route; the comparison uses the text form of v_no, field by
  // field. An equal or older server version ends here.
  if (compareVersions(bundleVersion, ConfigValue::enumText(vno)) >= 0) return;
  const plat::Value& title = r.datas()["title"];
  // A "force" equal to "1" leaves out the cancel button, so the alert offers just the confirming
  // action.
  presentUpdateAlert(presenter, title.isString() ? title.asString() : "", r.msg(), path.asString(),
                     !ConfigValue::isEqual(r.datas()["force"], "1"));
}

void VersionCheck::presentUpdateAlert(const Presenter& presenter, const std::string& title, const std::string& message,
                                      const std::string& address, bool withCancel) {
  // The presenter is tried before the flag is set, so a check that finds no controller does not
  // use up the run's one alert.
  if (gAlertShown || !presenter || !presenter()) return;
  auto alert = plat::AlertController::make(title, message);
  if (withCancel)
    alert->addAction({configuredText("update_version_cancel_ios", "取消"), plat::AlertActionStyle::Cancel, {}});
  alert->addAction({configuredText("update_version_sure_ios", "确定"), plat::AlertActionStyle::Default,
                    [address](const plat::AlertAction&) {
                      // The address comes from a server reply: only a web page or another
                      // application (the store's scheme) goes to the desktop, never a file.
                      if (plat::isWebAddress(address) || plat::namesOtherApplication(address))
                        plat::openExternalUrl(address);
                      else
                        plat::log("VersionCheck: the update address names no web page or application; not opened");
                    }});
  gAlertShown = true;
  present(presenter, alert);
}

void VersionCheck::judgeAppVersion(Presenter presenter) {
  const std::string appId = GetPlist::enumText("AppleID");
  // Without the app's store id the lookup can name no app.
  if (appId.empty()) return;
  plat::HttpRequest request;
  // The id is percent-encoded so that characters with a meaning in a URL stay part of the
  // parameter's value.
  request.url = plat::BuildSettings::get("app_store_base_url") + "/lookup?id=" + plat::percentEncode(appId);
  plat::HttpClient::send(std::move(request), [presenter](plat::HttpResult result) {
    if (!result.ok()) {
      plat::logf("store lookup failed: %s", result.error->message.c_str());
      return;
    }
    connection(result.response.body, presenter);
  });
}

void VersionCheck::connection(const std::string& data, const Presenter& presenter) {
  std::optional<plat::Value> json = plat::Value::fromJson(data);
  if (!json || !json->isDictionary()) return;
  const plat::Value& results = (*json)["results"];
  if (!results.isArray() || results.size() == 0) return;
  // Only the first result is considered.
  const plat::Value& first = results.at(0);
  const std::string store = ConfigValue::enumText(first["version"]);
  const std::string page = ConfigValue::enumText(first["trackViewUrl"]);
  const std::string name = ConfigValue::enumText(first["trackCensoredName"]);
  const std::string current = plat::Bundle::main().shortVersion();
  plat::logf("商店的版本是%s", store.c_str());
  plat::logf("当前的版本是%s", current.c_str());
  // This route compares the bundle's short version, whereas handleReply() compares version(). A
  // lookup without a version text offers nothing.
  if (store.empty() || compareVersions(current, store) >= 0) return;
  plat::logf("有新版本");
  // The empty fallback marks "nothing configured"; then the message is put together from the
  // reply, for example "Demo有2.1版本了" for the name "Demo" and version "2.1". A configured text
  // replaces it entirely.
  std::string message = configuredText("update_version_message_ios", "");
  if (message.empty()) message = name + "有" + store + "版本了";
  // An update found through the store can always be declined, as the cancel button is requested
  // unconditionally.
  presentUpdateAlert(presenter, "提醒", message, page, true);
}
