/*
 * Checks what the app knows about itself and its surroundings: platform ids from the bundle's URL
 * types, the device identifier, keychain values, the first launch flag and the network type texts.
 * The fixture writes a temporary bundle and makes it the main one, and the readers under test then
 * take their values from there. Relaunches are played by dropping the stores held in memory, so
 * whatever is read afterwards must have come from their files.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "base/DeviceInfo2.h"
#include "base/KeyChainStore.h"
#include "base/NetWorkState.h"
#include "base/ReadUrlScheme.h"
#include "base/UUID.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/KeychainStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkMonitor.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::Value;

class AppIdentity : public testsupport::AppTest {
 protected:
  // A bundle whose Info.plist declares the given URL types, as (name, schemes).
  void useBundle(const std::vector<std::pair<std::string, std::vector<std::string>>>& types) {
    Value info = Value::dictionary();
    info["CFBundleIdentifier"] = "com.test.identity";
    Value list = Value::array();
    for (const auto& [name, schemes] : types) {
      Value type = Value::dictionary();
      type["CFBundleURLName"] = name;
      Value s = Value::array();
      for (const auto& scheme : schemes) s.push_back(scheme);
      type["CFBundleURLSchemes"] = s;
      list.push_back(type);
    }
    info["CFBundleURLTypes"] = list;
    // Each call gets a new directory, and assigning it deletes the previous one. Info.plist must
    // be written before setMain, which is checked to succeed.
    bundle_ = std::make_unique<testsupport::TempDir>();
    testsupport::writeText(bundle_->file("Info.plist"), info.toXmlPlist());
    ASSERT_TRUE(plat::Bundle::setMain(bundle_->path()));
  }
  // A new run of the app: stores are read again from their files.
  void relaunch() {
    // Only the copies in memory are dropped; the files stay. A test that wants data to be lost has
    // to remove the file as well.
    plat::UserDefaults::resetStandard();
    plat::KeychainStore::resetShared();
  }
  std::unique_ptr<testsupport::TempDir> bundle_;
};

TEST_F(AppIdentity, UrlSchemesWithPrefixesAndPlaceholders) {
  using Reader = std::optional<std::string> (*)();
  struct Case {
    const char* name;
    std::vector<std::string> schemes;
    Reader read;
    std::optional<std::string> expected;
  };
  // The readers clean differently. QQ drops the "tencent" prefix and spaces, Weibo drops each "wb"
  // (wb12wb34 gives 1234), and both treat "0" as not set. WeChat keeps its prefix, but a bare "WX"
  // gives nothing. The payment scheme's placeholder gives an empty text, not an empty optional,
  // and ZRQUrlScheme returns the first scheme with its space.
  const Case cases[] = {
      {"tencentId", {"tencent1105"}, ReadUrlScheme::getQQID, "1105"},
      {"tencentId", {"tencent 0"}, ReadUrlScheme::getQQID, std::nullopt},
      {"tencentId", {"0"}, ReadUrlScheme::getQQID, std::nullopt},
      {"weiboId", {"wb12wb34"}, ReadUrlScheme::getWBID, "1234"},
      {"weiboId", {"0"}, ReadUrlScheme::getWBID, std::nullopt},
      {"wxId", {"wx 12 34"}, ReadUrlScheme::getWXID, "wx1234"},
      {"wxId", {"WX"}, ReadUrlScheme::getWXID, std::nullopt},
      {"H5WXPayScheme", {"ZRQWEBWXPayScheme"}, ReadUrlScheme::getmyUrlScheme, ""},
      {"H5WXPayScheme", {" shop pay "}, ReadUrlScheme::getmyUrlScheme, "shoppay"},
      {"ZRQUrlScheme", {"my app", "second"}, ReadUrlScheme::getZRQUrlScheme, "my app"},
      {"BundleUrlScheme", {"com.test.identity"}, ReadUrlScheme::getBundleUrlScheme, "com.test.identity"},
  };
  for (const auto& c : cases) {
    // The unrelated type comes first, so a reader that took the first entry without checking its
    // name would fail.
    useBundle({{"other", {"x"}}, {c.name, c.schemes}});
    EXPECT_EQ(c.read(), c.expected) << c.name << " " << c.schemes[0];
  }
  // A type without schemes is passed over; a name no type carries gives nothing.
  useBundle({{"wxId", {}}, {"wxId", {"wx1"}}, {"wxId", {"wx2"}}});
  EXPECT_EQ(ReadUrlScheme::getWXID(), "wx1");
  for (auto read : {ReadUrlScheme::getQQID, ReadUrlScheme::getWBID, ReadUrlScheme::getmyUrlScheme,
                    ReadUrlScheme::getZRQUrlScheme, ReadUrlScheme::getBundleUrlScheme})
    EXPECT_EQ(read(), std::nullopt);
}

TEST_F(AppIdentity, DemoBundleUrlTypes) {
  ASSERT_TRUE(plat::Bundle::setMain(testsupport::sourceDir() + "/resources"));
  EXPECT_EQ(ReadUrlScheme::getQQID(), "100000000");
  EXPECT_EQ(ReadUrlScheme::getWBID(), "1000000000");
  EXPECT_EQ(ReadUrlScheme::getWXID(), "wx0000000000000000");
  EXPECT_EQ(ReadUrlScheme::getZRQUrlScheme(), "demoshop");
  EXPECT_EQ(ReadUrlScheme::getBundleUrlScheme(), "com.appshell.demo");
  EXPECT_EQ(ReadUrlScheme::getmyUrlScheme(), "demoshoppay");
}

TEST_F(AppIdentity, DeviceIdentifierIsMadeOnceAndRemadeWithoutTheKeychain) {
  useBundle({});
  const std::string id = UUID::getUUID();
  // 32 upper case hex digits and four hyphens, at positions 8, 13, 18 and 23.
  ASSERT_EQ(id.size(), 36u);
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23)
      EXPECT_EQ(id[i], '-');
    else
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) && !std::islower(static_cast<unsigned char>(id[i])))
          << id;
  }
  // The identifier is kept under the bundle identifier with "Quillon" appended, so changing either
  // one loses the stored value.
  EXPECT_EQ(KeyChainStore::load("com.test.identityQuillon"), Value(id));
  relaunch();
  EXPECT_EQ(UUID::getUUID(), id);

  // Removing the file is not enough, as the loaded store would still hold the identifier; the
  // relaunch makes it read again. The renewed one must then survive a relaunch of its own.
  std::filesystem::remove(plat::KeychainStore::sharedPath());
  relaunch();
  const std::string renewed = UUID::getUUID();
  EXPECT_NE(renewed, id);
  relaunch();
  EXPECT_EQ(UUID::getUUID(), renewed);

  // An empty stored identifier counts as none.
  KeyChainStore::save("com.test.identityQuillon", "");
  EXPECT_NE(UUID::getUUID(), "");
}

TEST_F(AppIdentity, KeychainValuesRoundTrip) {
  Value dict = *Value::fromJson(R"({"uid":"42","level":3})");
  // Covers a text, a number, a dictionary and an array. The relaunch between save and load makes
  // each value pass through the stored file.
  for (const Value& v : {Value("text"), Value(7), dict, Value(Value::Array{Value(1.5)})}) {
    KeyChainStore::save("item", v);
    relaunch();
    EXPECT_EQ(KeyChainStore::load("item"), v);
  }
  KeyChainStore::deleteKeyData("item");
  EXPECT_EQ(KeyChainStore::load("item"), std::nullopt);
  EXPECT_EQ(KeyChainStore::load("never"), std::nullopt);
  // Data that does not unarchive reads as nothing.
  plat::KeychainStore::shared().set("raw", "raw", plat::Bytes{'n', 'o'});
  EXPECT_EQ(KeyChainStore::load("raw"), std::nullopt);

  Value query = KeyChainStore::getKeychainQuery("k");
  EXPECT_EQ(query["service"], Value("k"));
  EXPECT_EQ(query["account"], Value("k"));
  EXPECT_EQ(query.size(), 4u);
}

TEST_F(AppIdentity, FirstLaunchFlagOverThreeLaunches) {
  EXPECT_EQ(KeyChainStore::getFirstLoad(), std::nullopt);
  // The first save writes "1" and the next turns it into "0", where it stays. The relaunch comes
  // after the check, so each later round starts from the stored flag.
  for (const char* expected : {"1", "0", "0"}) {
    KeyChainStore::saveFirstLoad();
    EXPECT_EQ(KeyChainStore::getFirstLoad(), expected);
    relaunch();
  }
  plat::UserDefaults::standard().setString("firstOpen", "2");
  // A value other than the expected ones is left as it is.
  KeyChainStore::saveFirstLoad();
  EXPECT_EQ(KeyChainStore::getFirstLoad(), "2");
}

// A network monitor with fixed answers. It notes the host it was asked about, in a mutable field
// because the query is const, and reports no host as reachable when the status itself is
// NotReachable.
class SwitchedNetwork : public plat::NetworkMonitor {
 public:
  SwitchedNetwork(plat::NetworkStatus s, plat::RadioTechnology r, bool hostReachable = true)
      : status_(s), radio_(r), host_(hostReachable) {}
  plat::NetworkStatus status() const override { return status_; }
  plat::RadioTechnology radioTechnology() const override { return radio_; }
  bool isHostReachable(const std::string& host) const override {
    asked = host;
    return host_ && status_ != plat::NetworkStatus::NotReachable;
  }
  void setChangeHandler(std::function<void(plat::NetworkStatus)>) override {}
  mutable std::string asked;

 private:
  plat::NetworkStatus status_;
  plat::RadioTechnology radio_;
  bool host_;
};

TEST_F(AppIdentity, NetworkTypeTexts) {
  using S = plat::NetworkStatus;
  using R = plat::RadioTechnology;
  // The state text depends on the host probe too: Wi-Fi with an unreachable host reads as not
  // connected. The WWAN text follows the radio alone.
  struct Case {
    S status;
    R radio;
    bool hostReachable;
    const char* state;
    const char* wwan;
  };
  const Case cases[] = {
      {S::ViaWiFi, R::Unknown, true, "Wifi", "未知网络"},
      {S::NotReachable, R::Unknown, true, "未连接", "未知网络"},
      {S::ViaWiFi, R::Unknown, false, "未连接", "未知网络"},
      {S::ViaCellular, R::G4, true, "4G", "4G"},
      {S::ViaCellular, R::G3, true, "3G", "3G"},
      {S::ViaCellular, R::G2, true, "2G", "2G"},
      // A radio the platform cannot name (a 5G one, or any on a desktop).
      {S::ViaCellular, R::Unknown, true, "未知网络", "未知网络"},
  };
  plat::BuildSettings::override("reachability_host", "probe.test");
  for (const auto& c : cases) {
    // A new monitor per case starts with an empty asked field, so the check below proves that this
    // case probed the configured host.
    auto monitor = std::make_shared<SwitchedNetwork>(c.status, c.radio, c.hostReachable);
    plat::NetworkMonitor::install(monitor);
    EXPECT_EQ(NetWorkState::getNetWorkState(), c.state);
    EXPECT_EQ(NetWorkState::getWWANType(), c.wwan);
    EXPECT_EQ(monitor->asked, "probe.test");
  }
  plat::NetworkMonitor::install(nullptr);
}

TEST(DeviceInfo2, NoAdvertisingOrVendorIdentifier) {
  EXPECT_EQ(DeviceInfo2::getIDFA(), std::nullopt);
  EXPECT_EQ(DeviceInfo2::getIDFV(), std::nullopt);
}

}  // namespace
