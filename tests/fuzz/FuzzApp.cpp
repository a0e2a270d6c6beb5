/*
 * Builds a throwaway app installation in a temporary folder and puts the headless run loop, web
 * backend and URL recorder in place of the real platform. The steps of setUpApp() depend on their
 * order: the files of the bundle are written before the bundle is made the main one, and the
 * bridge actions are installed last, over the finished app. The shared pointers live as long as
 * the process, and the small functions after the setup work through them. A broken property ends
 * the process through require().
 */
#include "tests/fuzz/FuzzApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/GetPlist.h"
#include "base/SettingCipher.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/headless/ExternalUrlRecorder.h"
#include "platform/headless/HeadlessNetworkMonitor.h"
#include "platform/headless/HeadlessRunLoop.h"
#include "platform/headless/HeadlessWebView.h"
#include "web/BridgeActions.h"
#include "web/BridgeMethodTable.h"

namespace fuzz {

namespace {

// Also the mark that setup has run: setUpApp() returns at once when this is set.
std::shared_ptr<plat::headless::HeadlessRunLoop> gLoop;
std::shared_ptr<plat::headless::HeadlessWebBackend> gBackend;
std::shared_ptr<plat::headless::ExternalUrlRecorder> gOpener;
std::string gRoot;

void writeText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Registered with atexit() after gRoot was constructed, so it runs before that string is
// destroyed. The error_code form keeps a failed removal from throwing during exit. abort() skips
// exit handlers, so a run that ends in require() leaves its folder behind.
void removeRoot() {
  std::error_code ec;
  if (!gRoot.empty()) std::filesystem::remove_all(gRoot, ec);
}

}  // namespace

void setUpApp() {
  if (gLoop) return;
  std::string tmpl = (std::filesystem::temp_directory_path() / "appshell-fuzz-XXXXXX").string();
  // mkdtemp() replaces the X characters in place, so gRoot may take the path only after this call.
  if (!::mkdtemp(tmpl.data())) std::abort();
  gRoot = tmpl;
  std::atexit(removeRoot);
  plat::AppFolders::setRoot(gRoot + "/data");
  const std::string bundle = gRoot + "/bundle";
  plat::Value info = plat::Value::dictionary();
  info["CFBundleIdentifier"] = "com.appshell.fuzz";
  info["CFBundleVersion"] = "1";
  info["CFBundleShortVersionString"] = "1.0";
  writeText(bundle + "/Info.plist", info.toXmlPlist());
  for (const char* script : {"plz.js", "video_play_messenger.js", "add_js_css.js"}) {
    // Read from the source tree, so the pages run the scripts as they stand there.
    std::ifstream in(std::string(APPSHELL_SOURCE_DIR) + "/resources/" + script, std::ios::binary);
    writeText(bundle + "/" + script, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // Every switch a bridge row tests is on.
  plat::Value settings = plat::Value::dictionary();
  for (const BridgeMethodRow& row : BridgeMethodTable::rows()) {
    if (row.dispatchSwitch.isSet()) settings[row.dispatchSwitch.key] = "1";
    // An operation switch with any other source has no entry in Setting.txt, so only the
    // Configuration ones are written.
    if (row.operationSwitch.isSet() && row.operationSource == SwitchSource::Configuration)
      settings[row.operationSwitch.key] = "1";
  }
  // The same host that the bridge and navigation targets load their start page from.
  settings["MainUrl"] = "https://site.example/";
  settings["nativeMainMatchUrl"] = "https://site.example/main*";
  settings["nativeListMatchUrl"] = "https://site.example/list/*.html";
  settings["nativeMemberMatchUrl"] = "https://site.example/member";
  settings["nativeLinkageMatchUrl"] = "*category*";
  writeText(bundle + "/Setting.txt",
            *SettingCipher::encrypt(settings.toXmlPlist(), plat::BuildSettings::get("setting_key"),
                                    plat::BuildSettings::get("setting_iv")));
  if (!plat::Bundle::setMain(bundle)) std::abort();
  GetPlist::reset();
  gLoop = plat::headless::HeadlessRunLoop::install();
  gBackend = plat::headless::HeadlessWebBackend::install();
  gOpener = plat::headless::ExternalUrlRecorder::install();
  // The app's bridge rows, as appshell registers them on every container.
  BridgeActions::install();
  // Nothing a page asks for may leave the machine while fuzzing: the requests
  // that ask whether the network is there hear no, and every other one goes to
  // a closed local port.
  plat::headless::HeadlessNetworkMonitor::install()->setStatus(plat::NetworkStatus::NotReachable);
  // The last argument of setenv() overwrites a value inherited from the shell. The no_proxy
  // variables are removed below because a host listed there would bypass the proxy.
  for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    ::setenv(proxy, "http://127.0.0.1:9", 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
}

// Call setUpApp() first: gOpener is null until then.
const std::vector<std::string>& openedOutside() { return gOpener->opened(); }
void clearOpenedOutside() { gOpener->clear(); }

void runMainLoop() {
  if (gLoop) gLoop->drain(5);
}

// The views need not end in NUL, hence the explicit length for the message. The input is printed
// byte by byte as hex, so "a" and a newline come out as \x61\x0a; reading the bytes as unsigned
// keeps 0xE2 from printing as ffffffe2.
void require(bool holds, std::string_view what, std::string_view input) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %.*s\ninput (%zu bytes): ", static_cast<int>(what.size()), what.data(),
               input.size());
  for (unsigned char c : input) std::fprintf(stderr, "\\x%02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace fuzz
