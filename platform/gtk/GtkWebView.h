// A web view of the desktop backend: one real WebKitWebView. The window places
// its widget over the view's frame. Script messages reach the app through each
// frame's native entry in the web process extension (or, without one, through
// a private script world), so the origin, address and top-frame flag of the
// posting frame are the frame's own and cannot be forged by a page.
#pragma once

#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "platform/gtk/GLibOwned.h"
#include "platform/gtk/GtkWebGestures.h"
#include "platform/web/WebView.h"

namespace plat::gtk {

class GtkWebBackend;

class GtkWebView : public WebView {
 public:
  GtkWebView(Rect frame, const WebViewConfiguration& configuration, GtkWebBackend& backend);
  ~GtkWebView() override;
  static std::shared_ptr<GtkWebView> make(Rect frame, const WebViewConfiguration& configuration,
                                          GtkWebBackend& backend);

  void load(const URLRequest& request) override;
  void loadHTMLString(const std::string& html, const std::string& baseUrl) override;
  void reload() override;
  void stopLoading() override;
  bool canGoBack() const override;
  bool canGoForward() const override;
  void goBack() override;
  void goForward() override;
  BackForwardList backForwardList() const override;
  void goToBackForwardItem(const BackForwardItem& item) override;
  std::string url() const override;
  std::string title() const override;
  double estimatedProgress() const override;
  bool isLoading() const override;
  void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override;
  std::string customUserAgent() const override { return customUserAgent_; }
  void setCustomUserAgent(const std::string& userAgent) override;
  std::string defaultUserAgent() const override;
  void takeSnapshot(std::function<void(std::optional<Bytes>, std::optional<WebError>)> completion) override;
  void setAllowsBackForwardNavigationGestures(bool allows) override;

  // The engine's widget (owned by this view).
  GtkWidget* widget() const { return GTK_WIDGET(web_.get()); }
  WebKitWebView* webKitView() const { return web_.get(); }
  // The current press no longer belongs to the page (GtkWebGestures::cancelPress).
  void cancelPagePress() { gestures_->cancelPress(); }

  // The script world that carries messages; pages never see it.
  static constexpr const char* kWorld = "appshell-bridge";

  // The web process is watched. A load that has not started after
  // kLoadStartSeconds (its process never came up, or hangs) gets a new web
  // process and is made again, at most kRestarts times; after that it fails
  // before commit with a time-out (the host shows its failure page). A web
  // process that ends under a page (a crash, the memory limit) is replaced:
  // the page loads again, kRestarts times until a load finishes, then the
  // load fails the same way.
  static constexpr double kLoadStartSeconds = 6;
  static constexpr int kRestarts = 2;

 protected:
  Point pageOffset() const override { return offset_; }
  void setPageOffset(Point offset) override;

 private:
  void connectSignals();
  void installUserContent();
  FrameInfo mainFrameInfo() const;
  NavigationAction actionFrom(WebKitNavigationAction* action, bool newWindow) const;
  void receiveBridgeMessage(JSCValue* value);
  void receiveEntryMessage(GVariant* parameters);
  void scrolled(Point offset);
  // The page's content height: reported by the private world, measured on load.
  void measured(double height);
  void measureContentHeight();
  std::weak_ptr<GtkWebView> weakSelf();

  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
  static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*, gpointer);
  static void onNotify(GObject*, GParamSpec*, gpointer);
  static void onHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer);
  static void onBridgeMessage(WebKitUserContentManager*, JSCValue*, gpointer);
  static gboolean onUserMessage(WebKitWebView*, WebKitUserMessage*, gpointer);
  static void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);

  void reloadPage();
  // The watch on the web process: `again` makes the last load once more.
  void watchLoadStart(std::function<void()> again);
  void endLoadWatch();
  void loadDidNotStart();
  void webProcessEnded(const char* why);
  void failWithoutProcess(const char* why);
  std::function<void()> again_;  // the last load, to make again
  guint startWatch_ = 0;
  int restarts_ = 0;          // new processes since the last finished load
  bool terminating_ = false;  // this view ended its process itself

  GtkWebBackend& backend_;
  GOwned<WebKitWebView> web_;
  GOwned<WebKitUserContentManager> content_;
  int contentObserver_ = 0;
  std::string customUserAgent_;
  Point offset_;
  bool failed_ = false;
  bool couldGoBack_ = false, couldGoForward_ = false;
  guint scrollIdle_ = 0;
  bool dragging_ = false;
  std::unique_ptr<GtkWebGestures> gestures_;  // tells the user's scrolling from the page's
  unsigned document_ = 0;                     // counts committed documents, to drop stale measures
  // The engine can report a load finished before it hands the UI process the
  // document's title; the title is read from the page first, so a host that
  // reads it at "finished" (as the phone's web view allows) gets it.
  void finishWithTitle();
  std::string documentTitle_;
  unsigned load_ = 0;  // counts started loads, so a late end of an older one is dropped
};

}  // namespace plat::gtk
