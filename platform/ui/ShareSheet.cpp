/*
 * Logs each share request and hands it to the installed presenter, if there is one.
 */
#include "platform/ui/ShareSheet.h"

namespace plat {
namespace {
ShareSheet::Presenter& presenter() {
  static ShareSheet::Presenter p;
  return p;
}
std::vector<ShareSheetRequest>& record() {
  static std::vector<ShareSheetRequest> r;
  return r;
}
}  // namespace

void ShareSheet::present(ViewController* from, ShareSheetRequest request) {
  // Recorded before the presenter runs, so a presenter that reads presented() already finds its
  // own request there.
  record().push_back(request);
  if (presenter()) presenter()(from, request);
}
void ShareSheet::setPresenter(Presenter p) { presenter() = std::move(p); }
const std::vector<ShareSheetRequest>& ShareSheet::presented() { return record(); }
void ShareSheet::clearPresented() { record().clear(); }

}  // namespace plat
