/*
 * Keeps one process-wide state in an atomic, so it can be set and read from different threads
 * without a lock.
 */
#include "platform/net/CellularData.h"

#include <atomic>

#include "platform/foundation/EventLoop.h"

namespace plat {

namespace {
std::atomic<CellularDataRestrictedState> gState{CellularDataRestrictedState::NotRestricted};
}

void CellularData::setPlatformState(CellularDataRestrictedState state) { gState = state; }

CellularDataRestrictedState CellularData::restrictedState() const { return gState.load(); }

void CellularData::setCellularDataRestrictionDidUpdateNotifier(
    std::function<void(CellularDataRestrictedState)> notifier) {
  if (!notifier) return;
  // The state is read now and not when the worker runs, so a later change does not alter what this
  // notifier receives.
  const CellularDataRestrictedState state = restrictedState();
  dispatchBackground([notifier = std::move(notifier), state] { notifier(state); });
}

}  // namespace plat
