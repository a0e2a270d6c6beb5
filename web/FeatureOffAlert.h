// The alert a switched-off bridge action shows: title "提示", the action's own
// message, one button "确定", and nothing else happens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "web/BridgeMethodTable.h"

namespace plat {
class View;
}

struct FeatureOffAlert {
  static constexpr std::string_view kTitle = "提示";
  static constexpr std::string_view kButton = "确定";

  AlertForm form = AlertForm::Presented;  // Standalone or Presented
  std::string title{kTitle};
  std::string message;
  std::string button{kButton};

  static FeatureOffAlert forSwitch(const FeatureSwitch& s) {
    FeatureOffAlert a;
    a.form = s.form;
    a.message = std::string(s.message);
    return a;
  }
};

// Shows alerts for the dispatch. The container provides one: the standalone form
// is a system alert shown by itself; the presented form is an alert controller
// presented, animated, by the root view controller of the window that shows the
// container (nothing when the container is in no window).
class FeatureOffAlertPresenter {
 public:
  virtual ~FeatureOffAlertPresenter() = default;
  virtual void show(const FeatureOffAlert& alert) = 0;
};

// The presenter of the app's own alerts. The standalone form lies in a window of
// its own above every other and goes with it when its button is tapped; the
// presented form is presented by the root view controller of the window that
// shows `container` (nothing when the container is in no window, or when that
// controller already presents something).
class PlatformFeatureOffAlertPresenter : public FeatureOffAlertPresenter {
 public:
  // `container` answers the view of the web container, or none.
  explicit PlatformFeatureOffAlertPresenter(std::function<plat::View*()> container)
      : container_(std::move(container)) {}
  void show(const FeatureOffAlert& alert) override;

 private:
  std::function<plat::View*()> container_;
};
