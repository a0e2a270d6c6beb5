// The payment rows: in-app purchase and its restore through the store, and the
// hand-offs to outside payment clients ("pay", "WXPay", "SetUPPay"), which this
// app does not contain: their checks, alerts and saved names run, and no answer
// ever comes.
#include <algorithm>
#include <cctype>

#include "base/ConfigValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Url.h"
#include "services/AboutRm.h"
#include "services/IAPManager.h"
#include "web/BridgeActions.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace {

// Only a missing value becomes "(null)"; an empty string stays empty, so the page can tell the two
// apart.
std::string orNull(const std::optional<std::string>& text) { return text.value_or("(null)"); }

// "<accepted>,<orderId>,<productId>,<receipt>".
std::string purchaseResult(bool accepted, const std::optional<std::string>& orderId,
                           const std::optional<std::string>& productId, const std::optional<std::string>& receipt) {
  // The four parts keep their places even when values are missing: a refusal for order "A1" with
  // no product and an empty receipt gives "0,A1,(null),".
  return std::string(accepted ? "1" : "0") + "," + orNull(orderId) + "," + orNull(productId) + "," + orNull(receipt);
}

// The purchase record goes to "CBUrl": only an https address on the host of the
// page that asked, so that a page cannot send another site's buyers' receipts
// anywhere, nor over plain http.
bool acceptableCallbackUrl(const std::optional<std::string>& cbUrl, std::string_view pageOrigin) {
  if (!cbUrl) return false;
  std::optional<plat::UrlParts> target = plat::parseUrl(*cbUrl);
  // The origin gets a closing slash so that it is parsed as an address with a path.
  std::optional<plat::UrlParts> page = plat::parseUrl(std::string(pageOrigin) + "/");
  // Either address failing to parse, or a target without a host, refuses the purchase; this also
  // guards the dereferences below.
  if (!target || !page || target->host.empty()) return false;
  // Scheme and host are compared in lower case, so "HTTPS" passes. The whole host must match: a
  // subdomain of the page's host is refused.
  return plat::asciiLower(target->scheme) == "https" && plat::asciiLower(target->host) == plat::asciiLower(page->host);
}

// Works on its own copy. The characters go in as unsigned char because toupper is undefined for
// negative values, which bytes outside ASCII can have.
std::string upperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::toupper(ch); });
  return text;
}

}  // namespace

void BridgeActions::registerPaymentRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long

  d.registerAction("IAP", [c](const BridgeRequest& r) {
    const std::optional<std::string> cbUrl = text(r.message, "CBUrl");
    const std::optional<std::string> orderId = text(r.message, "orderId");
    const std::optional<std::string> productId = text(r.message, "productId");
    // Checked before the shared manager is touched, so a refused request leaves the callback and
    // address of an earlier purchase in place.
    if (!acceptableCallbackUrl(cbUrl, r.origin)) {
      plat::log("IAP: the callback address must be https on the page's own host; no purchase started");
      // The receipt is passed as empty text, not as missing, so the answer ends with a bare comma
      // instead of "(null)".
      answer(*c, r, purchaseResult(false, orderId, productId, std::string()));
      return;
    }
    IAPManager& manager = IAPManager::shareManager();
    auto send = answerLater(*c, r.callbackMethod());
    // The manager reports the product before the order, while purchaseResult takes the order
    // first. The lambda swaps them; as both are optional strings, the compiler would not notice a
    // mix-up.
    manager.setComplete(
        [send](bool accepted, const std::optional<std::string>& product, const std::optional<std::string>& order,
               const std::optional<std::string>& receipt) { send(purchaseResult(accepted, order, product, receipt)); });
    // The callback and the address must both be set before payForOrderId starts the purchase that
    // uses them.
    manager.setCbUrl(cbUrl);
    manager.payForOrderId(orderId, productId);
  });

  d.registerAction("RestoredIAP", [c](const BridgeRequest& r) {
    IAPManager& manager = IAPManager::shareManager();
    manager.restoreCompletedTransactions();
    auto send = answerLater(*c, r.callbackMethod());
    manager.setTransactionComplete([send](const std::string& receipt) {
      // Trims blanks and line ends from the receipt. In "  abc " the first kept index is 2 and the
      // last 4, so 4 - 2 + 1 = 3 characters are sent. A receipt of blanks only is sent as empty
      // text.
      const auto first = receipt.find_first_not_of(" \t\r\n");
      const auto last = receipt.find_last_not_of(" \t\r\n");
      send(first == std::string::npos ? std::string() : receipt.substr(first, last - first + 1));
    });
  });

  d.registerAction("pay", [c](const BridgeRequest& r) {
    // Upper-cased so that the page may write "alipay" or "AliPay". A platform other than the two
    // tested below passes the checks but starts nothing.
    const std::string paytype = upperCased(text(r.message, "paytype").value_or(""));
    if (paytype.empty()) {
      c->presentTipAlert("缺少支付平台信息，无法支付");
      return;
    }
    // Saved before the order is checked, so it changes even when the empty-order alert ends the
    // row. payResult reads it later.
    c->bridgeState().apResultCallback = r.callbackMethod();
    const std::string order = text(r.message, "order").value_or("");
    if (order.empty()) {
      c->presentTipAlert("订单信息为空，无法支付");
      return;
    }
    if (paytype == "ALIPAY") {
      c->jsrm(order, r.callbackMethod());
    } else if (paytype == "WEIXIN") {
      AboutRm::sharedwap().jswap(PWKWebView::dictionaryWithJsonString(order).value_or(plat::Value()));
      std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(c->shared_from_this());
      // The callback name is read from the container's state when a value arrives, not captured
      // now, so it would be the one saved by the latest "pay" request.
      AboutRm::sharedwap().setSharedwapFinish([weak](const std::string& value) {
        if (auto container = weak.lock()) answer(*container, container->bridgeState().apResultCallback, value);
      });
    }
  });

  d.registerAction("WXPay", [c](const BridgeRequest& r) {
    // Gathers all the missing names so that one alert can list them: without a price and a trade
    // number the text reads "price,outtradeNo". The comma is added only from the second name on.
    std::string missing;
    auto need = [&missing](bool absent, const char* name) {
      if (absent) missing += (missing.empty() ? "" : ",") + std::string(name);
    };
    need(text(r.message, "productName").value_or("").empty(), "productName");
    need(text(r.message, "price").value_or("").empty(), "price");
    need(text(r.message, "outtradeNo").value_or("").empty(), "outtradeNo");
    if (!missing.empty()) {
      c->presentTipAlert("缺少" + missing + "参数,无法完成交易");
      return;
    }
    AboutRm::sharedwap().wwPost(r.message);
    AboutRm::sharedwap().setSharedwapFinish(answerLater(*c, r.callbackMethod()));
  });

  d.registerAction("SetUPPay", [c](const BridgeRequest& r) {
    // The finish callback is set before the hand-off, so it is in place whenever the client
    // reports.
    AboutRm::sharedwap().setUPPayFinish(answerLater(*c, r.callbackMethod()));
    c->uppayWithTn(ConfigValue::formatted(r.message["tn"]));
  });
}

// Wraps the callback name in a deferred answer, so the call can return before there is a result.
void PWKWebView::jsrm(const std::string& order, const std::string& callback) {
  AboutRm::jsap(order, BridgeActions::answerLater(*this, callback));
}

// Passes the container's view controller along with the number.
void PWKWebView::uppayWithTn(const std::string& tn) { AboutRm::sharedwap().jsUPPayWithTn(tn, viewController()); }

// Takes only "resultStatus" from the notification's object and sends it to the function that the
// last "pay" request saved, since the notification names none.
void PWKWebView::payResult(const plat::Notification& notification) {
  plat::log("payResult");  // the payment's result itself stays out of the log
  const plat::Value& status = notification.object["resultStatus"];
  JSSDKManager::callBackWebView(myWebView(), bridge_.apResultCallback, ConfigValue::formatted(status));
}

// Shows a message through the container's own alert queue object, in the presented form; the
// payment rows use it for requests they turn down.
void PWKWebView::presentTipAlert(const std::string& message) {
  FeatureOffAlert alert;
  alert.form = AlertForm::Presented;
  alert.message = message;
  alerts_.show(alert);
}
