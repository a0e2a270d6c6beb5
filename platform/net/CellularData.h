// Whether the app may use cellular data, as the platform reports it to a status
// object's notifier. A desktop has no cellular restriction: it reports
// "not restricted"; tests of the headless backend may report another state.
#pragma once

#include <functional>

namespace plat {

enum class CellularDataRestrictedState { Unknown, Restricted, NotRestricted };

class CellularData {
 public:
  // The notifier runs on the worker pool, once for the current state.
  void setCellularDataRestrictionDidUpdateNotifier(std::function<void(CellularDataRestrictedState)> notifier);
  CellularDataRestrictedState restrictedState() const;

  // The state this process reports (headless tests).
  static void setPlatformState(CellularDataRestrictedState state);
};

}  // namespace plat
