// The scripted web view of the headless backend. It records what the app asks
// of it (loads, scripts) and lets a test act as the page and the network: post
// script messages, start navigations, commit, finish or fail loads, answer
// responses, raise panels and new-window requests, scroll, set title and progress.
// Policy checks and script answers come on the main queue, as the engine's do.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/WebView.h"

namespace plat::headless {

class HeadlessWebsiteDataStore : public WebsiteDataStore, public HTTPCookieStore {
 public:
  HTTPCookieStore& httpCookieStore() override { return *this; }
  void getAllCookies(std::function<void(std::vector<HTTPCookie>)> completion) override;
  void setCookie(const HTTPCookie& cookie, std::function<void()> completion) override;
  void deleteCookie(const HTTPCookie& cookie, std::function<void()> completion) override;
  void fetchDataRecords(WebsiteDataTypes types,
                        std::function<void(std::vector<WebsiteDataRecord>)> completion) override;
  void removeData(WebsiteDataTypes types, const std::vector<WebsiteDataRecord>& records,
                  std::function<void()> completion) override;
  void removeDataModifiedSince(WebsiteDataTypes types, Date since, std::function<void()> completion) override;

  // Test side: the cookies as they are now, and data that a site left.
  const std::vector<HTTPCookie>& cookies() const { return cookies_; }
  void addRecord(const std::string& displayName, WebsiteDataTypes types);
  const std::map<std::string, WebsiteDataTypes>& records() const { return records_; }

 private:
  std::vector<HTTPCookie> cookies_;
  std::map<std::string, WebsiteDataTypes> records_;
};

class HeadlessWebView;

class HeadlessWebBackend : public WebBackend {
 public:
  // Installs a new backend as the process's web backend and returns it.
  static std::shared_ptr<HeadlessWebBackend> install();
  std::shared_ptr<WebView> createWebView(Rect frame, const WebViewConfiguration& configuration) override;
  WebsiteDataStore& defaultDataStore() override { return store_; }
  HeadlessWebsiteDataStore& store() { return store_; }
  // Every web view made through this backend that is still alive, oldest first.
  std::vector<std::shared_ptr<HeadlessWebView>> webViews() const;
  // How many web views this backend has made, gone ones included.
  std::size_t webViewsMade() const { return madeCount_; }
  std::string defaultUserAgent() override;

 private:
  HeadlessWebsiteDataStore store_;
  std::vector<std::weak_ptr<HeadlessWebView>> made_;
  std::size_t madeCount_ = 0;
};

class HeadlessWebView : public WebView {
 public:
  HeadlessWebView(Rect frame, const WebViewConfiguration& configuration);
  static std::shared_ptr<HeadlessWebView> make(Rect frame, const WebViewConfiguration& configuration = {});

  // WebView.
  void load(const URLRequest& request) override;
  void loadHTMLString(const std::string& html, const std::string& baseUrl) override;
  void reload() override;
  void stopLoading() override;
  bool canGoBack() const override { return historyIndex_ > 0; }
  bool canGoForward() const override { return historyIndex_ + 1 < static_cast<int>(history_.size()); }
  void goBack() override;
  void goForward() override;
  BackForwardList backForwardList() const override;
  void goToBackForwardItem(const BackForwardItem& item) override;
  std::string url() const override { return url_; }
  std::string title() const override { return title_; }
  double estimatedProgress() const override { return progress_; }
  bool isLoading() const override { return loading_; }
  void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override;
  std::string customUserAgent() const override { return customUserAgent_; }
  void setCustomUserAgent(const std::string& userAgent) override { customUserAgent_ = userAgent; }
  std::string defaultUserAgent() const override { return kDefaultUserAgent; }
  void takeSnapshot(std::function<void(std::optional<Bytes>, std::optional<WebError>)> completion) override;

  static constexpr const char* kDefaultUserAgent =
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148";

  // What the app asked for.
  struct LoadRecord {
    enum class Kind { Request, HTMLString, Reload, BackForward };
    Kind kind = Kind::Request;
    URLRequest request;
    std::string html;
    std::string baseUrl;
  };
  const std::vector<LoadRecord>& loads() const { return loads_; }
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
  std::string userAgent() const { return customUserAgent_.empty() ? defaultUserAgent() : customUserAgent_; }

  // How scripts answer. The default answers "navigator.userAgent" and
  // "document.title" and null to anything else.
  using ScriptResponder = std::function<std::pair<Value, std::optional<WebError>>(const std::string& script)>;
  void setScriptResponder(ScriptResponder responder) { responder_ = std::move(responder); }

  // The page starts a navigation (a link, a form, a script). The policy delegate
  // decides; when it allows, the load starts (provisional) in this view.
  void navigate(const NavigationAction& action);
  // Shorthand: a link activated in the main frame.
  void clickLink(const std::string& url);
  // Every decision made, in order (the test reads what the delegate answered).
  struct Decision {
    NavigationAction action;
    PolicyDecision decision;
  };
  const std::vector<Decision>& decisions() const { return decisions_; }
  // Decisions still held by the delegate.
  int pendingDecisions() const { return pendingDecisions_; }

  // The network side of the load in progress.
  void commitLoad();
  // Commits when needed, then finishes with progress 1.
  void finishLoad();
  // Fails before or after commit, as the load stands.
  void failLoad(const WebError& error);
  // A response arrives: the response policy decides; the answer is handed to `done`.
  void receiveResponse(const NavigationResponse& response, std::function<void(PolicyDecision)> done = {});
  void setTitle(const std::string& title);
  void setEstimatedProgress(double progress);

  // The page posts to a handler: false when no handler of that name is registered.
  bool postScriptMessage(const std::string& name, const Value& body, const std::string& origin, bool mainFrame = true,
                         const std::string& frameUrl = {});

  // The page asks for a new window; answers what the UI delegate made.
  std::shared_ptr<WebView> requestNewWindow(const NavigationAction& action);
  // Script panels, answered by the UI delegate.
  void runAlert(const std::string& message, std::function<void()> done = {});
  void runConfirm(const std::string& message, std::function<void(bool)> done);
  void runPrompt(const std::string& prompt, const std::string& defaultText,
                 std::function<void(std::optional<std::string>)> done);

  // The page requests a resource of an app scheme; the configuration's handler answers.
  bool requestSchemeResource(const std::string& url, std::function<void(URLSchemeResponse)> done);

  // The user scrolls: a drag from the current offset to `offset`.
  void dragScroll(Point offset, bool decelerate = false);

 protected:
  Point pageOffset() const override { return offset_; }
  void setPageOffset(Point offset) override;

 private:
  struct HistoryEntry {
    std::string url;
    std::string title;
    std::shared_ptr<int> handle;
  };
  void startProvisional(const NavigationAction& action, int historyTarget);
  FrameInfo mainFrameInfo() const;

  std::vector<LoadRecord> loads_;
  std::vector<std::string> scripts_;
  std::vector<Decision> decisions_;
  int pendingDecisions_ = 0;
  ScriptResponder responder_;
  std::string url_, title_, customUserAgent_;
  double progress_ = 0;
  bool loading_ = false;
  bool committed_ = false;
  std::string provisionalUrl_;
  int provisionalHistoryTarget_ = -1;  // a back/forward load's entry
  std::vector<HistoryEntry> history_;
  int historyIndex_ = -1;
  Point offset_;
};

}  // namespace plat::headless
