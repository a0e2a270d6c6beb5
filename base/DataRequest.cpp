/*
 * Sends form POSTs and cookie-bearing GETs and reports each through a success or failure callback.
 * Both entry points fill a Pending and hand it to run, which does the blocking work on the
 * background queue and then posts the outcome to the main queue. The Pending holds everything the
 * task needs, so the DataRequest itself may go away once the call returns. The login cookie source
 * is the one piece of state shared by all requests.
 */
#include "base/DataRequest.h"

#include <atomic>
#include <memory>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/net/NetworkMonitor.h"

namespace {

// Atomic because background tasks read it while another thread may set it. It is a plain pointer
// and owns nothing.
std::atomic<const LoginCookieSource*> cookieSource{nullptr};

// Shared by the closures on both queues, so it lives until the callback has run.
struct Pending {
  plat::HttpRequest request;
  std::vector<std::string> accepted;
  bool withLoginCookie = false;
  DataRequest::Success success;
  DataRequest::Failure failure;
};

// One task on the background queue: probe, send, read; then exactly one callback
// on the main queue.
void run(std::shared_ptr<Pending> p) {
  plat::dispatchBackground([p] {
    // Probed here rather than in the caller, because the name look-up can block.
    if (!DataRequest::isExistenceNetwork()) {
      plat::dispatchMain([p] {
        if (p->failure) p->failure(nullptr, DataRequest::NoNetworkError());
      });
      return;
    }
    // Filled before the try block, so a failure callback learns the method and address even when
    // sending throws.
    auto operation = std::make_shared<RequestOperation>();
    operation->method = p->request.method;
    operation->url = p->request.url;
    std::optional<plat::HttpError> error;
    plat::Value reply;
    try {
      if (p->withLoginCookie) {
        // Loaded once when the task runs, not when it is queued, so the null test and the call use
        // the same source.
        const LoginCookieSource* source = cookieSource.load();
        std::string cookie = source ? source->cookieStringForUrl(p->request.url) : std::string();
        if (!cookie.empty()) p->request.setHeader("Cookie", cookie);
      }
      plat::HttpResult result = plat::HttpClient::perform(p->request);
      operation->response = std::move(result.response);
      // A transport error takes precedence and the body is then not parsed. The response was moved
      // into the operation beforehand, so a callback for an unacceptable reply can still inspect
      // it.
      error = result.error ? result.error : plat::readJsonReply(operation->response, p->accepted, &reply);
    } catch (...) {
      // An exception from the cookie source, the transfer or the parsing becomes an ordinary
      // failure; otherwise it would leave the task and no callback would run.
      error = plat::HttpError{plat::kUrlErrorDomain, plat::urlerror::Unknown, "The request failed."};
    }
    plat::dispatchMain([p, operation, error = std::move(error), reply = std::move(reply)] {
      if (error) {
        // The callbacks get a borrowed pointer: the closure owns the operation, so a callback that
        // needs it later must copy it.
        if (p->failure) p->failure(operation.get(), *error);
      } else if (p->success) {
        p->success(operation.get(), reply);
      }
    });
  });
}

}  // namespace

const std::vector<std::string>& DataRequest::postAcceptedContentTypes() {
  static const std::vector<std::string> types{"application/json", "text/json", "text/plain", "text/html"};
  return types;
}

const std::vector<std::string>& DataRequest::getAcceptedContentTypes() {
  static const std::vector<std::string> types{"text/html"};
  return types;
}

plat::HttpError DataRequest::NoNetworkError() { return {"NetWorkWrong", -1, "网络已断开"}; }

bool DataRequest::isExistenceNetwork() {
  return plat::NetworkMonitor::current()->isHostReachable(plat::BuildSettings::get("reachability_host"));
}

void DataRequest::PostForUrl(const std::string& url, const plat::Value& dic, Success success, Failure failure) const {
  auto p = std::make_shared<Pending>();
  p->request.method = "POST";
  p->request.url = url;
  p->request.setFormBody(dic);
  // The user agent is copied into the request now, so a later setUserAgent does not affect it.
  if (!userAgent_.empty()) p->request.setHeader("User-Agent", userAgent_);
  p->accepted = postAcceptedContentTypes();
  p->success = std::move(success);
  p->failure = std::move(failure);
  run(std::move(p));
}

void DataRequest::getForUrl(const std::string& url, Success success, Failure failure) const {
  auto p = std::make_shared<Pending>();
  p->request.method = "GET";
  p->request.url = url;
  // Only a flag is set here; the cookie text is fetched in run, on the background queue.
  p->withLoginCookie = true;
  p->accepted = getAcceptedContentTypes();
  p->success = std::move(success);
  p->failure = std::move(failure);
  run(std::move(p));
}

void DataRequest::setLoginCookieSource(const LoginCookieSource* source) { cookieSource.store(source); }
