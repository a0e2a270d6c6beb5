// The rows of speech, recording, advertising and the video player: "SpeechSynthesis" (its switch
// tested by the dispatch), the microphone permission, the recording's start and
// stop, the ads of both networks (no switch of their own), "playVideo" (its
// switch tested by the dispatch) and the page videos of "VideoIsPlaying".
#include "services/ChapinInterstitial.h"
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

  d.registerAction("openInterstitial", [](const BridgeRequest& r) {
    ChapinInterstitial::shareChapinInterstitial().ChapinInterstitialAdid(text(r.message, "adId").value_or(""),
                                                                         text(r.message, "width").value_or(""),
                                                                         text(r.message, "height").value_or(""));
  });
  d.registerAction("loadFullScreenVideoAd", [c](const BridgeRequest& r) {
    c->loadFullScreenVideoAdWithAdID(text(r.message, "adId").value_or(""));
  });
  d.registerAction("showFullVoideoAd", [c](const BridgeRequest&) { c->startFullScreenVideoAd(); });
  d.registerAction("loadRewardVideoAd", [c](const BridgeRequest& r) {
    c->bridgeState().saveCallback = r.callbackMethod();
    c->loadRewardVideoAdWithDatadic(r.message);
  });
  d.registerAction("showRewardVideoAd", [c](const BridgeRequest&) { c->showRewardVideoAd(); });
  d.registerAction("TXLoadRewardVideoAD", [c](const BridgeRequest& r) {
    c->bridgeState().saveCallback = r.callbackMethod();
    c->loadTXRewardVideoAdDatadic(r.message);
  });
  d.registerAction("TXShowRewardVideoAD", [c](const BridgeRequest&) { c->showTXRewardVideoAd(); });
  d.registerAction("TXLoadInsertScreenAD", [c](const BridgeRequest& r) {
    c->loadTXInterstitialAdPosid(text(r.message, "posID").value_or(""));
  });
  d.registerAction("playVideo", [c](const BridgeRequest& r) {
    c->playVideo(text(r.message, "videoUrl").value_or(""), text(r.message, "title").value_or(""));
  });
  d.setVideoHandler([c](const std::string& url) { c->videoIsPlaying(url); });
  d.registerAction("TXShowInsertScreenAD", [c](const BridgeRequest&) { c->showTXInterstitialAd(); });
}
