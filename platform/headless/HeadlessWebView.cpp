/*
 * Plays a web view, its data store and its backend in memory, without fetching or rendering a
 * page. Loads, reloads, history steps and clicked links become a NavigationAction, which
 * navigate() puts to the delegate on the main queue. If it is allowed for the main frame,
 * startProvisional() moves the view to the new address, and the load then waits for the caller.
 * commitLoad() enters it in the history, and finishLoad() or failLoad() ends it. All of these act
 * on the same loading, committed and history fields, so calls made outside a load do nothing.
 */
#include "platform/headless/HeadlessWebView.h"

#include <cairo.h>

#include <algorithm>

#include "platform/foundation/EventLoop.h"

namespace plat::headless {

// ---- data store ----

void HeadlessWebsiteDataStore::getAllCookies(std::function<void(std::vector<HTTPCookie>)> completion) {
  // The copy is taken at the call, so cookies changed before the completion runs do not show in
  // it.
  auto copy = cookies_;
  dispatchMain([copy, completion = std::move(completion)] {
    if (completion) completion(copy);
  });
}

void HeadlessWebsiteDataStore::setCookie(const HTTPCookie& cookie, std::function<void()> completion) {
  // A cookie that counts as the same is replaced, not doubled, and the new one goes to the end.
  std::erase_if(cookies_, [&](const HTTPCookie& c) { return c.sameCookie(cookie); });
  cookies_.push_back(cookie);
  // The record is named by the domain without its leading dot, so ".example.com" and "example.com"
  // share one. Other data types already in the record stay.
  records_[cookie.domain.starts_with(".") ? cookie.domain.substr(1) : cookie.domain] |= WebsiteDataCookies;
  if (completion) dispatchMain(std::move(completion));
}

void HeadlessWebsiteDataStore::deleteCookie(const HTTPCookie& cookie, std::function<void()> completion) {
  std::erase_if(cookies_, [&](const HTTPCookie& c) { return c.sameCookie(cookie); });
  if (completion) dispatchMain(std::move(completion));
}

void HeadlessWebsiteDataStore::addRecord(const std::string& displayName, WebsiteDataTypes types) {
  records_[displayName] |= types;
}

void HeadlessWebsiteDataStore::fetchDataRecords(WebsiteDataTypes types,
                                                std::function<void(std::vector<WebsiteDataRecord>)> completion) {
  std::vector<WebsiteDataRecord> out;
  // A record comes back with just the types asked for: one that holds cookies and something else,
  // asked for cookies, carries the cookie bit alone.
  for (const auto& [name, t] : records_)
    if (t & types) out.push_back({name, t & types});
  dispatchMain([out, completion = std::move(completion)] {
    if (completion) completion(out);
  });
}

namespace {
bool cookieOfSite(const HTTPCookie& c, const std::string& site) {
  std::string d = c.domain.starts_with(".") ? c.domain.substr(1) : c.domain;
  return d == site || d.ends_with("." + site);
}
}  // namespace

void HeadlessWebsiteDataStore::removeData(WebsiteDataTypes types, const std::vector<WebsiteDataRecord>& records,
                                          std::function<void()> completion) {
  for (const auto& r : records) {
    auto it = records_.find(r.displayName);
    // A name without a record is skipped before the cookies are looked at, so its cookies stay as
    // well.
    if (it == records_.end()) continue;
    if (types & WebsiteDataCookies)
      std::erase_if(cookies_, [&](const HTTPCookie& c) { return cookieOfSite(c, r.displayName); });
    it->second &= ~types;
    // A record goes once its last type is removed; until then it stays with the types that are
    // left.
    if (it->second == 0) records_.erase(it);
  }
  if (completion) dispatchMain(std::move(completion));
}

void HeadlessWebsiteDataStore::removeDataModifiedSince(WebsiteDataTypes types, Date, std::function<void()> completion) {
  // Everything here counts as modified recently.
  if (types & WebsiteDataCookies) cookies_.clear();
  for (auto it = records_.begin(); it != records_.end();) {
    it->second &= ~types;
    // erase() gives the next entry, as the erased iterator can no longer be stepped.
    it = it->second == 0 ? records_.erase(it) : std::next(it);
  }
  if (completion) dispatchMain(std::move(completion));
}

// ---- backend ----

std::shared_ptr<HeadlessWebBackend> HeadlessWebBackend::install() {
  auto b = std::make_shared<HeadlessWebBackend>();
  setWebBackend(b);
  return b;
}

std::shared_ptr<WebView> HeadlessWebBackend::createWebView(Rect frame, const WebViewConfiguration& configuration) {
  auto w = HeadlessWebView::make(frame, configuration);
  // The backend holds its views weakly, so views that are gone are cleared out here, while
  // madeCount_ goes on counting them.
  std::erase_if(made_, [](const auto& p) { return p.expired(); });
  made_.push_back(w);
  ++madeCount_;
  return w;
}

std::string HeadlessWebBackend::defaultUserAgent() { return HeadlessWebView::kDefaultUserAgent; }

std::vector<std::shared_ptr<HeadlessWebView>> HeadlessWebBackend::webViews() const {
  std::vector<std::shared_ptr<HeadlessWebView>> out;
  for (const auto& w : made_)
    if (auto s = w.lock()) out.push_back(s);
  return out;
}

// ---- web view ----

HeadlessWebView::HeadlessWebView(Rect frame, const WebViewConfiguration& configuration)
    : WebView(frame, configuration) {}

std::shared_ptr<HeadlessWebView> HeadlessWebView::make(Rect frame, const WebViewConfiguration& configuration) {
  return std::make_shared<HeadlessWebView>(frame, configuration);
}

FrameInfo HeadlessWebView::mainFrameInfo() const {
  FrameInfo f;
  f.mainFrame = true;
  f.request = URLRequest(url_);
  f.origin = urlOrigin(url_);
  return f;
}

void HeadlessWebView::load(const URLRequest& request) {
  // Recorded before the delegate is asked, so a load that is later refused is in the list too.
  loads_.push_back({LoadRecord::Kind::Request, request, {}, {}});
  NavigationAction a;
  a.request = request;
  a.request.setHeader("User-Agent", userAgent());
  a.type = NavigationType::Other;
  // The source is the page the view is at now; the target already carries the new address and its
  // origin.
  a.sourceFrame = mainFrameInfo();
  a.targetFrame = FrameInfo{true, a.request, urlOrigin(request.url)};
  navigate(a);
}

void HeadlessWebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
  loads_.push_back({LoadRecord::Kind::HTMLString, URLRequest(baseUrl), html, baseUrl});
  NavigationAction a;
  // Without a base address the page is entered as about:blank. The markup itself is kept in the
  // load record and goes no further.
  a.request = URLRequest(baseUrl.empty() ? std::string("about:blank") : baseUrl);
  a.request.setHeader("User-Agent", userAgent());
  a.sourceFrame = mainFrameInfo();
  a.targetFrame = FrameInfo{true, a.request, urlOrigin(baseUrl)};
  navigate(a);
}

void HeadlessWebView::reload() {
  if (url_.empty()) return;
  loads_.push_back({LoadRecord::Kind::Reload, URLRequest(url_), {}, {}});
  NavigationAction a;
  a.request = URLRequest(url_);
  a.type = NavigationType::Reload;
  a.sourceFrame = mainFrameInfo();
  a.targetFrame = mainFrameInfo();
  navigate(a);
}

void HeadlessWebView::stopLoading() {
  if (!loading_) return;
  // With loading_ off, a later commitLoad(), finishLoad() or failLoad() has no effect. The
  // navigation delegate is not told of the stop.
  loading_ = false;
  provisionalUrl_.clear();
  notify(WebViewProperty::Loading);
}

void HeadlessWebView::goToBackForwardItem(const BackForwardItem& item) {
  for (std::size_t i = 0; i < history_.size(); ++i) {
    // Entries are matched by handle, so two visits to one address stay distinct. The current entry
    // is passed over, and going to it starts no load.
    if (history_[i].handle != item.handle || static_cast<int>(i) == historyIndex_) continue;
    loads_.push_back({LoadRecord::Kind::BackForward, URLRequest(history_[i].url), {}, {}});
    NavigationAction a;
    a.request = URLRequest(history_[i].url);
    a.type = NavigationType::BackForward;
    a.sourceFrame = mainFrameInfo();
    a.targetFrame = FrameInfo{true, a.request, urlOrigin(a.request.url)};
    // Has to be set before navigate(), which takes the index from this field.
    provisionalHistoryTarget_ = static_cast<int>(i);
    navigate(a);
    return;
  }
}

void HeadlessWebView::goBack() {
  if (!canGoBack()) return;
  auto list = backForwardList();
  goToBackForwardItem(*list.backItem());
}

void HeadlessWebView::goForward() {
  if (!canGoForward()) return;
  auto list = backForwardList();
  goToBackForwardItem(*list.forwardItem());
}

BackForwardList HeadlessWebView::backForwardList() const {
  BackForwardList list;
  auto item = [](const HistoryEntry& e) { return BackForwardItem{e.url, e.url, e.title, e.handle}; };
  // With three entries and the index at 1, entry 0 is the back list, entry 1 the current item and
  // entry 2 the forward list.
  for (int i = 0; i < static_cast<int>(history_.size()); ++i) {
    if (i < historyIndex_)
      list.backList.push_back(item(history_[i]));
    else if (i == historyIndex_)
      list.currentItem = item(history_[i]);
    else
      list.forwardList.push_back(item(history_[i]));
  }
  return list;
}

void HeadlessWebView::navigate(const NavigationAction& action) {
  // The index moves from the field into the posted task, so a later navigation cannot pick it up
  // by mistake. -1 stands for a load that is not a history step.
  int target = action.type == NavigationType::BackForward ? provisionalHistoryTarget_ : -1;
  provisionalHistoryTarget_ = -1;
  auto weak = std::weak_ptr<HeadlessWebView>(std::static_pointer_cast<HeadlessWebView>(shared_from_this()));
  // The engine asks its delegate after the call that started the load returns.
  dispatchMain([weak, action, target] {
    auto self = weak.lock();
    if (!self) return;
    // Raised when the delegate is asked and lowered when it answers, so it is above zero while a
    // decision is open. The delegate may answer at once or later; if the view is gone by then, the
    // answer is dropped.
    ++self->pendingDecisions_;
    self->decideAction(action, onceDecision([weak, action, target](PolicyDecision d) {
                         auto self = weak.lock();
                         if (!self) return;
                         --self->pendingDecisions_;
                         // Every answer is recorded, but just an allowed action aimed at the main
                         // frame goes on to load.
                         self->decisions_.push_back({action, d});
                         if (d == PolicyDecision::Allow && action.targetIsMainFrame())
                           self->startProvisional(action, target);
                       }));
  });
}

void HeadlessWebView::clickLink(const std::string& url) {
  NavigationAction a;
  a.request = URLRequest(url);
  a.type = NavigationType::LinkActivated;
  a.sourceFrame = mainFrameInfo();
  a.targetFrame = FrameInfo{true, a.request, urlOrigin(url)};
  navigate(a);
}

void HeadlessWebView::startProvisional(const NavigationAction& action, int historyTarget) {
  // All fields are set before the first notification, so an observer that reads the view sees the
  // new load as a whole. The address changes already here, ahead of the commit, and failLoad()
  // puts it back if need be.
  provisionalUrl_ = action.request.url;
  provisionalHistoryTarget_ = historyTarget;
  committed_ = false;
  loading_ = true;
  progress_ = 0.1;
  url_ = provisionalUrl_;
  notify(WebViewProperty::Loading);
  notify(WebViewProperty::URL);
  notify(WebViewProperty::EstimatedProgress);
  if (auto d = navigationDelegate()) d->didStartProvisionalNavigation(*this);
}

void HeadlessWebView::commitLoad() {
  // A load commits once. This also lets finishLoad() call here whether or not the caller has
  // committed already.
  if (!loading_ || committed_) return;
  committed_ = true;
  // Read before the history changes, so that the two notifications below go out just for a real
  // change.
  bool couldBack = canGoBack(), couldForward = canGoForward();
  if (provisionalHistoryTarget_ >= 0 && provisionalHistoryTarget_ < static_cast<int>(history_.size())) {
    // A history step moves the index and leaves the list alone, so the entries ahead of it can
    // still be reached.
    historyIndex_ = provisionalHistoryTarget_;
  } else if (historyIndex_ >= 0 && history_[historyIndex_].url == provisionalUrl_ && !loads_.empty() &&
             loads_.back().kind == LoadRecord::Kind::Reload) {
    // A reload keeps its entry.
  } else {
    // A new page drops the entries ahead of the current one. With four entries and the index at 1,
    // two are kept, the new one becomes the third and the index is 2. On an empty history the
    // index goes from -1 to 0. The fresh handle is what tells the new entry from others with the
    // same address.
    history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
    history_.push_back({provisionalUrl_, {}, std::make_shared<int>(0)});
    historyIndex_ = static_cast<int>(history_.size()) - 1;
  }
  provisionalHistoryTarget_ = -1;
  if (!title_.empty()) {
    // Cleared directly and not through setTitle(), which would also blank the title kept in the
    // history entry of a reloaded or revisited page.
    title_.clear();
    notify(WebViewProperty::Title);
  }
  // Raises the progress to one half, but never lowers a value that is already higher.
  if (progress_ < 0.5) setEstimatedProgress(0.5);
  if (couldBack != canGoBack()) notify(WebViewProperty::CanGoBack);
  if (couldForward != canGoForward()) notify(WebViewProperty::CanGoForward);
  if (auto d = navigationDelegate()) d->didCommitNavigation(*this);
}

void HeadlessWebView::finishLoad() {
  if (!loading_) return;
  // Must come while loading_ is still set, as commitLoad() does nothing otherwise. So the delegate
  // hears of the commit before the finish even when the caller skipped that step.
  commitLoad();
  loading_ = false;
  setEstimatedProgress(1.0);
  notify(WebViewProperty::Loading);
  if (auto d = navigationDelegate()) d->didFinishNavigation(*this);
}

void HeadlessWebView::failLoad(const WebError& error) {
  if (!loading_) return;
  // Decides both whether the address is rolled back and which of the two failure calls the
  // delegate gets.
  bool wasCommitted = committed_;
  loading_ = false;
  // A failed history step is forgotten, and the index stays on the entry it was at.
  provisionalHistoryTarget_ = -1;
  if (!wasCommitted && historyIndex_ >= 0) {
    // The address goes back to the page still shown.
    url_ = history_[historyIndex_].url;
    notify(WebViewProperty::URL);
  }
  setEstimatedProgress(1.0);
  notify(WebViewProperty::Loading);
  if (auto d = navigationDelegate()) {
    if (wasCommitted)
      d->didFailNavigation(*this, error);
    else
      d->didFailProvisionalNavigation(*this, error);
  }
}

void HeadlessWebView::receiveResponse(const NavigationResponse& response, std::function<void(PolicyDecision)> done) {
  decideResponse(response, onceDecision([done = std::move(done)](PolicyDecision d) {
                   if (done) done(d);
                 }));
}

void HeadlessWebView::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  // Kept in the entry too, so that the back and forward lists can show it. Before the first commit
  // the index is -1 and there is no entry to write to.
  if (historyIndex_ >= 0) history_[historyIndex_].title = title;
  notify(WebViewProperty::Title);
}

void HeadlessWebView::setEstimatedProgress(double progress) {
  if (progress == progress_) return;
  progress_ = progress;
  notify(WebViewProperty::EstimatedProgress);
}

void HeadlessWebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
  // Scripts are recorded, not run. A responder, when set, answers every script; without one, two
  // fixed scripts have answers and the others give an empty value and no error.
  scripts_.push_back(script);
  std::pair<Value, std::optional<WebError>> answer;
  if (responder_) {
    answer = responder_(script);
  } else if (script == "navigator.userAgent") {
    answer.first = userAgent();
  } else if (script == "document.title") {
    answer.first = title_;
  }
  if (!completion) return;
  // The answer is worked out during the call but delivered later on the main queue, so the
  // completion does not run inside evaluateJavaScript().
  dispatchMain([completion = std::move(completion), answer] { completion(answer.first, answer.second); });
}

bool HeadlessWebView::postScriptMessage(const std::string& name, const Value& body, const std::string& origin,
                                        bool mainFrame, const std::string& frameUrl) {
  ScriptMessage m;
  m.name = name;
  m.body = body;
  m.frame.mainFrame = mainFrame;
  m.frame.origin = origin;
  // Without a frame address, the main frame takes the view's address and a subframe the root of
  // its origin.
  m.frame.request = URLRequest(frameUrl.empty() ? (mainFrame ? url_ : origin + "/") : frameUrl);
  return deliverScriptMessage(std::move(m));
}

std::shared_ptr<WebView> HeadlessWebView::requestNewWindow(const NavigationAction& action) {
  auto d = uiDelegate();
  if (!d) return nullptr;
  WebViewConfiguration config = configuration();
  return d->createWebView(*this, config, action);
}

void HeadlessWebView::runAlert(const std::string& message, std::function<void()> done) {
  // Accepts an empty done, and serves both as the delegate's completion and as the direct answer
  // when there is no delegate.
  auto finish = [done = std::move(done)] {
    if (done) done();
  };
  if (auto d = uiDelegate())
    d->runJavaScriptAlertPanel(*this, message, mainFrameInfo(), finish);
  else
    finish();
}

void HeadlessWebView::runConfirm(const std::string& message, std::function<void(bool)> done) {
  if (auto d = uiDelegate())
    d->runJavaScriptConfirmPanel(*this, message, mainFrameInfo(), std::move(done));
  else
    done(false);
}

void HeadlessWebView::runPrompt(const std::string& prompt, const std::string& defaultText,
                                std::function<void(std::optional<std::string>)> done) {
  if (auto d = uiDelegate())
    d->runJavaScriptTextInputPanel(*this, prompt, defaultText, mainFrameInfo(), std::move(done));
  else
    done(std::nullopt);
}

bool HeadlessWebView::requestSchemeResource(const std::string& url, std::function<void(URLSchemeResponse)> done) {
  auto handler = configuration().urlSchemeHandler(urlScheme(url));
  // When no handler is registered for the scheme, done is not called and the return value is the
  // sole answer.
  if (!handler) return false;
  handler->startTask(*this, URLRequest(url), std::move(done));
  return true;
}

void HeadlessWebView::setPageOffset(Point offset) {
  if (offset == offset_) return;
  offset_ = offset;
  if (auto d = scrollDelegate()) d->scrollViewDidScroll(*this);
}

void HeadlessWebView::dragScroll(Point offset, bool decelerate) {
  // One delegate is kept for the whole drag, so its begin and end calls go to the same object.
  auto d = scrollDelegate();
  if (d) d->scrollViewWillBeginDragging(*this);
  setContentOffset(offset);
  if (d) d->scrollViewDidEndDragging(*this, decelerate);
  // No further movement is played: the end of the deceleration follows the end of the drag at
  // once.
  if (d && decelerate) d->scrollViewDidEndDecelerating(*this);
}

void HeadlessWebView::takeSnapshot(std::function<void(std::optional<Bytes>, std::optional<WebError>)> completion) {
  // A view smaller than one pixel, or with no size yet, still gives an image of at least 1 by 1.
  int w = std::max(1, static_cast<int>(frame().width()));
  int h = std::max(1, static_cast<int>(frame().height()));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // The picture is one flat colour, the view's background, or white when that is fully
  // transparent.
  Color c = backgroundColor().a > 0 ? backgroundColor() : Color::white();
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_paint(cr);
  cairo_destroy(cr);
  Bytes png;
  // The PNG is handed over in pieces, which the callback appends to png. The call returns after
  // the last piece, so the pointer to the local stays valid throughout.
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<Bytes*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(s);
  dispatchMain([completion = std::move(completion), png = std::move(png)] {
    if (completion) completion(png, std::nullopt);
  });
}

}  // namespace plat::headless
