// The version and style check: asks the maker's version server (configuration
// `CheckVersionURL`) whether a newer build exists and which remote style sheet
// and script the pages get. The reply's style settings are stored under the
// user default "cssDic" for the web containers; a newer build is offered in an
// alert, once per run; when the server names no build number, the store's
// public lookup (build setting `app_store_base_url`) is asked instead.
//
// The root container runs it once per run and every web container after each
// load; each passes where its alerts go. Everything runs on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

class VersionCheck {
 public:
  struct Hooks {
    // Runs after a reply's style settings were stored: starts the downloads of
    // the files they name. Unset: nothing is fetched.
    std::function<void()> injectSettingsStored;
  };
  static Hooks& hooks();

  // The controller that presents the alerts (the window's root); none: no alert.
  using Presenter = std::function<plat::ViewController*()>;

  // The form of the request: "version", "mainurl", "jsno", "cssno", "osver",
  // "model", in this order; a field without a value is left out.
  static plat::Value requestFields();
  // The address of the home page ("mainurl"): with a tab bar the home tab's
  // address, else `MainUrl`; none when there is none.
  static std::optional<std::string> homeAddress();

  // Posts the form to `CheckVersionURL` (nothing without one) and handles the reply.
  static void checkVersion(Presenter presenter);
  static void handleReply(const plat::Value& reply, const Presenter& presenter);
  // The store's public lookup and its reply.
  static void checkAppStoreVersion(Presenter presenter) { judgeAppVersion(std::move(presenter)); }
  static void judgeAppVersion(Presenter presenter);
  static void connection(const std::string& data, const Presenter& presenter);

  // Compares two version texts field by field as numbers ("1.10" > "1.9",
  // "1.2" == "1.2.0"); a field's value is its leading digits (0 without).
  // Negative, 0 or positive as a is older, equal or newer than b.
  static int compareVersions(std::string_view a, std::string_view b);

  // Whether an update alert was shown in this run (it is shown once).
  static bool alertShownThisRun();
  // A new run (tests that start the app again in one process).
  static void resetRun();

 private:
  // Presents an update alert unless one was shown in this run.
  static void presentUpdateAlert(const Presenter& presenter, const std::string& title, const std::string& message,
                                 const std::string& address, bool withCancel);
};
