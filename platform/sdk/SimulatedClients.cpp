/*
 * Implements the simulated chat and push clients and assembles the set of outside clients for the
 * run. The simulated clients record their calls and answer from local state: chat start answers
 * during the call, push results arrive on the main queue. The build setting's comma list is parsed
 * afresh for each question asked of it, and makeSet() uses the answers to pick a simulated or an
 * absent client for each slot. The resulting set is built on first use and kept in one static
 * object, which installClients() overwrites.
 */
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/device/Device.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/AbsentClients.h"
#include "platform/sdk/EspeakSpeechClient.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace plat::sdk {

// The call is recorded before the id is made, so the count includes it: a start as the first call
// on a new recorder gives "client-1". Other recorded calls raise the number too.
void SimulatedChatClient::start(const std::string& appKey, StartCompletion completion) {
  recorder.record({"start", appKey});
  if (!completion) return;
  if (appKey.empty())
    completion(false, "", "app key missing");
  else
    completion(true, "client-" + std::to_string(recorder.calls().size()), "");
}

namespace {
class StandInChatScreen : public ViewController {
 public:
  explicit StandInChatScreen(std::string id) : id_(std::move(id)) {}
  void loadView() override {
    auto root = View::make(Screen::main().bounds());
    root->setBackgroundColor(Color::white());
    setView(root);
    // Content starts below the status bar, since this view covers the whole screen.
    const double top = Screen::main().statusBarFrame().height();
    auto back = View::make<Button>(Rect(8, top, 60, 44));
    back->setTitle("返回");
    back->setTitleColor(Color::rgb(0x333333));
    // The button sits in the view the screen owns, so a strong reference in its action would keep
    // the screen alive for good.
    std::weak_ptr<ViewController> weak = weak_from_this();
    back->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
      auto self = weak.lock();
      if (!self) return;
      // The screen may have been pushed or presented, and leaves by the matching way.
      if (NavigationController* nav = self->navigationController())
        nav->popViewController(true);
      else
        self->dismissViewController(true);
    });
    root->addSubview(back);
    auto label = View::make<Label>(Rect(20, top + 64, root->frame().width() - 40, 120));
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    label->setText("Customer service chat (simulated)\n" + id_);
    root->addSubview(label);
  }

 private:
  std::string id_;
};
}  // namespace

std::shared_ptr<ViewController> SimulatedChatClient::chatViewController(const std::string& customizedId,
                                                                        const std::string& avatarImage) {
  // The avatar name is only recorded; the screen does not show it.
  recorder.record({"chatViewController", customizedId, avatarImage});
  auto screen = ViewController::make<StandInChatScreen>(customizedId);
  screen->setTitle("客服");
  return screen;
}

void SimulatedPushClient::registerForRemoteNotifications(unsigned types) {
  recorder.record({"registerForRemoteNotifications", std::to_string(types)});
  // The simulated user allows what the app asks for.
  Device::current().setAllowedNotificationTypes(types);
}

void SimulatedPushClient::setup(const Value& launchOptions, const std::string& appKey, const std::string& channel,
                                bool production, const std::string& advertisingId) {
  recorder.record({"setup", launchOptions.toJson(), appKey, channel, production ? "1" : "0", advertisingId});
  std::lock_guard lock(m_);
  // An id is given once: a second setup, or one after setRegistrationID() with a non-empty id,
  // leaves it alone. It ends in the length of the key, so a 24-character key gives "1a0018970a24"
  // and keys of equal length share an id.
  if (!appKey.empty() && registrationID_.empty()) registrationID_ = "1a0018970a" + std::to_string(appKey.size());
}

namespace {
// The set iterates in sorted order, so the recorded text does not depend on how the caller built
// it: b and a give "a,b".
std::string joinedTags(const std::set<std::string>& tags) {
  std::string out;
  bool first = true;
  for (const auto& t : tags) {
    out += (first ? "" : ",") + t;
    first = false;
  }
  return out;
}
bool anyEmpty(const std::set<std::string>& tags) { return tags.count(std::string()) > 0; }
}  // namespace

// One empty tag refuses the whole call: nothing is added and the completion gets kInvalidValue. On
// success it gets the tags of this call, not the merged set. The lock is released before the
// completion is queued.
void SimulatedPushClient::addTags(const std::set<std::string>& tags, TagsCompletion completion, long seq) {
  recorder.record({"addTags", joinedTags(tags), std::to_string(seq)});
  long code = kInvalidValue;
  if (!anyEmpty(tags)) {
    std::lock_guard lock(m_);
    tags_.insert(tags.begin(), tags.end());
    code = 0;
  }
  if (completion) plat::dispatchMain([completion, code, tags, seq] { completion(code, tags, seq); });
}

// An empty set holds no empty tag, so it is accepted and clears all the device's tags.
void SimulatedPushClient::setTags(const std::set<std::string>& tags, TagsCompletion completion, long seq) {
  recorder.record({"setTags", joinedTags(tags), std::to_string(seq)});
  long code = kInvalidValue;
  if (!anyEmpty(tags)) {
    std::lock_guard lock(m_);
    tags_ = tags;
    code = 0;
  }
  if (completion) plat::dispatchMain([completion, code, tags, seq] { completion(code, tags, seq); });
}

// An empty alias is refused and the old one stays, so this call cannot clear an alias.
void SimulatedPushClient::setAlias(const std::string& alias, AliasCompletion completion, long seq) {
  recorder.record({"setAlias", alias, std::to_string(seq)});
  long code = kInvalidValue;
  if (!alias.empty()) {
    std::lock_guard lock(m_);
    alias_ = alias;
    code = 0;
  }
  if (completion) plat::dispatchMain([completion, code, alias, seq] { completion(code, alias, seq); });
}

// The code is 0 even before there is an id; callers must check for an empty string. The id is the
// one held at the time of the call, not when the completion runs.
void SimulatedPushClient::registrationID(std::function<void(long, const std::string&)> completion) {
  recorder.record({"registrationID"});
  std::string id;
  {
    std::lock_guard lock(m_);
    id = registrationID_;
  }
  if (completion) plat::dispatchMain([completion, id] { completion(0, id); });
}

std::set<std::string> SimulatedPushClient::tags() const {
  std::lock_guard lock(m_);
  return tags_;
}

std::string SimulatedPushClient::alias() const {
  std::lock_guard lock(m_);
  return alias_;
}

void SimulatedPushClient::setRegistrationID(std::string id) {
  // Guards against a setup() or a query on another thread. Setting an empty id lets the next
  // setup() assign one again.
  std::lock_guard lock(m_);
  registrationID_ = std::move(id);
}

namespace {

// These spellings must match those makeSet() asks for. A name present only here would pass the
// check and change nothing.
constexpr std::string_view kSimulatedAppNames[] = {"wechat", "qq", "weibo", "apple", "carrier", "store", "ads", "chat"};

// The names of a comma list, blanks trimmed, empty entries left out.
std::vector<std::string> listedNames(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    // Without a comma, find() gives npos and substr() takes the rest. The step below drops the
    // name and its comma, capped for the last entry, which has none. So "qq, ,ads" yields "qq" and
    // "ads", the blank middle entry being trimmed to nothing.
    std::string_view name = list.substr(0, list.find(','));
    list.remove_prefix(std::min(list.size(), name.size() + 1));
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

bool isKnownApp(std::string_view name) {
  for (std::string_view known : kSimulatedAppNames)
    if (known == name) return true;
  return false;
}

}  // namespace

// Reports only the first unknown name. The comparison is exact, so "QQ" is unknown.
std::optional<std::string> simulatedAppsError(std::string_view list) {
  for (const std::string& name : listedNames(list)) {
    if (isKnownApp(name)) continue;
    std::string known;
    for (std::string_view k : kSimulatedAppNames) known += (known.empty() ? "" : ", ") + std::string(k);
    return "simulated_platform_apps: unknown app \"" + name + "\" (known: " + known + ")";
  }
  return std::nullopt;
}

bool isSimulated(std::string_view app) {
  for (const std::string& name : listedNames(BuildSettings::get("simulated_platform_apps")))
    if (name == app) return true;
  return false;
}

namespace {

// The simulated stand-in `Simulated` when `simulate`, else `Absent`.
template <class Interface, class Simulated, class Absent, class... Args>
std::shared_ptr<Interface> either(bool simulate, Args&&... args) {
  // The arguments reach only the simulated type; the absent one is built without any.
  if (simulate) return std::make_shared<Simulated>(std::forward<Args>(args)...);
  return std::make_shared<Absent>();
}

// A set whose outside apps are simulated where `simulate` says so.
SdkClients makeSet(const std::function<bool(std::string_view)>& simulate) {
  SdkClients c;
  c.chat = either<ChatClient, SimulatedChatClient, AbsentChatClient>(simulate("chat"));
  c.firstAdNetwork = either<AdNetworkClient, SimulatedAdNetworkClient, AbsentAdNetworkClient>(simulate("ads"));
  // Both networks follow the one name "ads" but are separate objects, each with its own
  // registration.
  c.secondAdNetwork = either<AdNetworkClient, SimulatedAdNetworkClient, AbsentAdNetworkClient>(simulate("ads"), false);
  // Push, speech and analytics do not consult `simulate`, so they are the same in both kinds of
  // set.
  c.push = std::make_shared<SimulatedPushClient>();
  // Each call makes a new client with its own copy of the configuration.
  c.makeSpeechClient = [](const CloudSpeechConfig& cfg) { return std::make_shared<EspeakSpeechClient>(cfg); };
  c.firstAnalytics = std::make_shared<SimulatedAnalyticsClient>();
  c.secondAnalytics = std::make_shared<SimulatedAnalyticsClient>();
  c.wechat = either<WeChatClient, SimulatedWeChatClient, AbsentWeChatClient>(simulate("wechat"));
  c.weibo = either<WeiboClient, SimulatedWeiboClient, AbsentWeiboClient>(simulate("weibo"));
  c.qq = either<QQClient, SimulatedQQClient, AbsentQQClient>(simulate("qq"));
  c.appleId = either<AppleIdClient, SimulatedAppleIdClient, AbsentAppleIdClient>(simulate("apple"));
  c.carrierLogin =
      either<CarrierLoginClient, SimulatedCarrierLoginClient, AbsentCarrierLoginClient>(simulate("carrier"));
  c.store = either<StoreClient, SimulatedStoreClient, AbsentStoreClient>(simulate("store"));
  return c;
}

}  // namespace

SdkClients SdkClients::simulated() {
  return makeSet([](std::string_view) { return true; });
}

SdkClients SdkClients::forBuild() {
  // A wrong name is logged and does not stop start-up; the good names in the same list still take
  // effect.
  if (auto error = simulatedAppsError(BuildSettings::get("simulated_platform_apps"))) plat::log(*error);
  return makeSet([](std::string_view app) { return isSimulated(app); });
}

namespace {
SdkClients& storage() {
  // Built on the first call, so the build settings must be in place by then. installClients()
  // comes through here too, and so builds this default set before replacing it if nothing has
  // asked for it yet.
  static SdkClients set = SdkClients::forBuild();
  return set;
}
}  // namespace

SdkClients& clients() { return storage(); }
// Overwrites the set in place: references from clients() see the new clients, while a shared_ptr
// copied out earlier keeps the old one. No lock is taken, so this must not run while another
// thread uses the set.
void installClients(SdkClients set) { storage() = std::move(set); }

}  // namespace plat::sdk
