// The rows of speech and recording: "SpeechSynthesis" (its switch tested by the
// dispatch), the microphone permission and the recording's start and stop.
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

void BridgeActions::registerMediaRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long

  d.registerAction("SpeechSynthesis", [c](const BridgeRequest& r) { c->jsStartIflyMSCwithData(r.message); });
  d.registerAction("SetJsPermission", [c](const BridgeRequest& r) {
    if (text(r.message, "permission") == "RECORD_AUDIO") c->getMyMicroPhoneStatus();
  });
  d.registerAction("StartRecord", [c](const BridgeRequest& r) {
    c->bridgeState().startRecordCallback = r.callbackMethod();
    c->jsStartRecord();
  });
  d.registerAction("StopRecord", [c](const BridgeRequest& r) {
    c->bridgeState().stopRecordCallback = r.callbackMethod();
    c->jsStopRecord();
  });
}
