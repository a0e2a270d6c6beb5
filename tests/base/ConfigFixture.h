// A temporary app bundle whose Setting.txt is encrypted with the build's key and
// IV, on top of the usual test data root and headless loop.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/GetPlist.h"
#include "base/SettingCipher.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Value.h"
#include "tests/support/TestSupport.h"

class ConfigTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    GetPlist::reset();
    bundle_ = data_->path() + "/bundle";
    writeInfo(true);
  }
  void TearDown() override {
    GetPlist::reset();
    AppTest::TearDown();
  }
  void writeInfo(bool portrait) {
    plat::Value info = plat::Value::dictionary();
    info["CFBundleIdentifier"] = "com.appshell.test";
    plat::Value orientations = plat::Value::array();
    if (portrait) orientations.push_back("UIInterfaceOrientationPortrait");
    orientations.push_back("UIInterfaceOrientationLandscapeLeft");
    info["UISupportedInterfaceOrientations"] = orientations;
    testsupport::writeText(bundle_ + "/Info.plist", info.toXmlPlist());
    ASSERT_TRUE(plat::Bundle::setMain(bundle_));
  }
  // Declares URL types (name and its one scheme) in the bundle's Info.plist,
  // keeping its other keys.
  void writeUrlTypes(const std::vector<std::pair<std::string, std::string>>& declared) {
    plat::Value info = plat::Bundle::main().info();
    plat::Value types = plat::Value::array();
    for (const auto& [name, scheme] : declared) {
      plat::Value type = plat::Value::dictionary();
      type["CFBundleURLName"] = name;
      plat::Value schemes = plat::Value::array();
      schemes.push_back(scheme);
      type["CFBundleURLSchemes"] = schemes;
      types.push_back(type);
    }
    info["CFBundleURLTypes"] = types;
    testsupport::writeText(bundle_ + "/Info.plist", info.toXmlPlist());
    ASSERT_TRUE(plat::Bundle::setMain(bundle_));
  }
  static std::string encrypted(const std::string& plain) {
    return *SettingCipher::encrypt(plain, plat::BuildSettings::get("setting_key"),
                                   plat::BuildSettings::get("setting_iv"));
  }
  void writeSettingText(const std::string& text) { testsupport::writeText(bundle_ + "/Setting.txt", text); }
  void writeSetting(const plat::Value& dict) { writeSettingText(encrypted(dict.toXmlPlist())); }
  // A new run of the app in this process: the next read loads again.
  static void newRun() { GetPlist::reset(); }
  std::string copyPath() const { return plat::AppFolders::documents() + "/setting.plist"; }

  std::string bundle_;
};
