// The first configuration read of a run and its steps (the bundle's Setting.txt
// decrypted, the copy of the last run compared or written, the property list
// parsed), and the key reads that every screen makes afterwards.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/GetPlist.h"
#include "base/SettingCipher.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Value.h"

namespace {

// The built bundle and a data root of this run's own.
struct Setup {
  std::string root;
  Setup() {
    char dir[] = "/tmp/appshell-bench-XXXXXX";
    root = mkdtemp(dir) ? dir : "/tmp";
    plat::AppFolders::setRoot(root + "/data");
    plat::Bundle::setMain(APPSHELL_BUNDLE);
  }
  ~Setup() { std::system(("rm -rf '" + root + "'").c_str()); }
};

Setup& setup() {
  static Setup s;
  return s;
}

std::string settingText() { return *plat::Bundle::main().contentsOfResource("Setting", "txt"); }

std::string decrypted() {
  return *SettingCipher::decrypt(settingText(), plat::BuildSettings::get("setting_key"),
                                 plat::BuildSettings::get("setting_iv"));
}

}  // namespace

// A new run's first key read: the whole load (the copy of an earlier run is there).
static void BM_ConfigurationFirstRead(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    GetPlist::reset();
    benchmark::DoNotOptimize(GetPlist::getObjectFormKey("MainUrl"));
  }
}
BENCHMARK(BM_ConfigurationFirstRead)->Unit(benchmark::kMicrosecond);

static void BM_ConfigurationStepDecrypt(benchmark::State& state) {
  setup();
  const std::string text = settingText();
  const std::string key = plat::BuildSettings::get("setting_key"), iv = plat::BuildSettings::get("setting_iv");
  for (auto _ : state) benchmark::DoNotOptimize(SettingCipher::decrypt(text, key, iv));
}
BENCHMARK(BM_ConfigurationStepDecrypt)->Unit(benchmark::kMicrosecond);

// What the load does with an unchanged copy: read it and compare.
static void BM_ConfigurationStepCompareCopy(benchmark::State& state) {
  setup();
  const std::string plain = decrypted();
  const std::string path = plat::AppFolders::documents() + "/setting-bench.plist";
  plat::writeFileAtomically(path, plain, 0600);
  for (auto _ : state) benchmark::DoNotOptimize(plat::readFile(path) == plain);
}
BENCHMARK(BM_ConfigurationStepCompareCopy)->Unit(benchmark::kMicrosecond);

// What it did on every run before: a synced, atomic rewrite of the copy.
static void BM_ConfigurationStepRewriteCopy(benchmark::State& state) {
  setup();
  const std::string plain = decrypted();
  const std::string path = plat::AppFolders::documents() + "/setting-bench.plist";
  for (auto _ : state) benchmark::DoNotOptimize(plat::writeFileAtomically(path, plain, 0600));
}
BENCHMARK(BM_ConfigurationStepRewriteCopy)->Unit(benchmark::kMicrosecond);

static void BM_ConfigurationStepParse(benchmark::State& state) {
  setup();
  const std::string plain = decrypted();
  for (auto _ : state) benchmark::DoNotOptimize(plat::Value::fromPlist(plain));
}
BENCHMARK(BM_ConfigurationStepParse)->Unit(benchmark::kMicrosecond);

static void BM_ConfigurationKeyReads(benchmark::State& state) {
  setup();
  GetPlist::reset();
  GetPlist::getObjectFormKey("MainUrl");
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetPlist::isOn("is_share"));
    benchmark::DoNotOptimize(GetPlist::getObjectFormKey("MainUrl"));
    benchmark::DoNotOptimize(GetPlist::enumText("NavBarTitleColor"));
    benchmark::DoNotOptimize(GetPlist::isOn("no_such_key"));
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ConfigurationKeyReads);
