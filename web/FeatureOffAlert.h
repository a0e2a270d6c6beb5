// The alert a switched-off bridge action shows: title "提示", the action's own
// message, one button "确定", and nothing else happens.
#pragma once

#include <string>
#include <string_view>

#include "web/BridgeMethodTable.h"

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
