/*
 * Buys products, keeps a record of each completed purchase in the user defaults and posts the
 * records until a server settles them. payForOrderId remembers the order and product and queues a
 * payment; the store reports back through updatedTransactions, which sends a purchased transaction
 * to completeTransaction. That stores a record, finishes the transaction and posts the stored
 * records, and recordAnswered removes a settled one and reports on the newest. Restoring is a
 * separate path that only raises a flag and reports once at its end.
 */
#include "services/IAPManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "base/DataRequest.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/SdkClients.h"

namespace {

using plat::sdk::StoreTransaction;
using plat::sdk::TransactionState;

plat::Value storedOrders() {
  // A missing entry, or one that is not a list, becomes an empty list, so callers can append and
  // loop without checks.
  plat::Value orders = plat::UserDefaults::standard().objectForKey(IAPManager::kOrderArray);
  return orders.isArray() ? orders : plat::Value::array();
}

void storeOrders(plat::Value orders) {
  plat::UserDefaults::standard().setObject(IAPManager::kOrderArray, std::move(orders));
}

// The reference may point to the fallback. For a literal that is a temporary which ends with the
// full expression, so use or copy the result at once.
const std::string& textOr(const plat::Value& v, const std::string& fallback) {
  return v.isString() ? v.asString() : fallback;
}

// Seconds since 1970 with six decimals. The text doubles as the key by which recordAnswered finds
// a record.
std::string nowText() {
  const double seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  char text[64];
  std::snprintf(text, sizeof text, "%f", seconds);
  return text;
}

}  // namespace

plat::SharedInstance<IAPManager>& IAPManager::storage() {
  // Lives for the whole run.
  static auto* manager =
      new plat::SharedInstance<IAPManager>([] { return std::shared_ptr<IAPManager>(new IAPManager()); });
  return *manager;
}

IAPManager& IAPManager::shareManager() { return storage().get(); }

void IAPManager::resetShared() { storage().reset(); }

IAPManager::IAPManager() : store_(plat::sdk::clients().store) {
  // Observing from here on: what an earlier run left unfinished comes now.
  if (store_) store_->addTransactionObserver(this);
}

IAPManager::~IAPManager() {
  if (store_) store_->removeTransactionObserver(this);
}

void IAPManager::payForOrderId(const std::optional<std::string>& orderId, const std::optional<std::string>& productId) {
  plat::sdk::StoreClient* s = store_.get();
  if (!s || !s->canMakePayments()) {
    plat::log("not");
    return;
  }
  orderIdentifier_ = orderId;
  productIdentifier_ = productId;
  // The callback holds a bare this, so the token is what tells it that the manager is gone; it
  // must be tested before any member is used.
  std::weak_ptr<int> life = life_;
  s->requestProducts({productId.value_or("")}, [this, life](const std::vector<plat::sdk::StoreProduct>& products,
                                                            const std::optional<plat::sdk::StoreError>& error) {
    if (life.expired()) return;
    if (error) {
      plat::logf("error:%s", error->description.c_str());
      return;
    }
    if (products.empty()) {
      plat::log("nothing");
      return;
    }
    const plat::sdk::StoreProduct* chosen = nullptr;
    for (const auto& p : products)
      if (productIdentifier_ && p.productIdentifier == *productIdentifier_) chosen = &p;  // the last that matches
    // Without a product id nothing matches, and no payment is made even if products came back.
    if (!chosen || !store_.get()) return;
    store_.get()->addPayment({chosen->productIdentifier, orderIdentifier_.value_or("")});
  });
}

void IAPManager::restoreCompletedTransactions() {
  // Cleared so that the end of this restore reports only what it brought back itself.
  restoredAny_ = false;
  if (auto* s = store_.get()) s->restoreCompletedTransactions();
}

void IAPManager::updatedTransactions(const std::vector<StoreTransaction>& transactions) {
  for (const StoreTransaction& t : transactions) {
    // Purchasing and Deferred are still open, so they are not finished. Purchased is finished
    // inside completeTransaction, after its record is stored.
    switch (t.state) {
      case TransactionState::Purchasing:
        plat::log("商品添加进列表");
        break;
      case TransactionState::Purchased:
        completeTransaction(t);
        break;
      case TransactionState::Failed:
        if (auto* s = store_.get()) s->finishTransaction(t);
        break;
      case TransactionState::Restored:
        if (auto* s = store_.get()) s->finishTransaction(t);
        completeRestored(t);
        break;
      case TransactionState::Deferred:
        break;
    }
  }
}

std::optional<std::string> IAPManager::appReceipt() const {
  plat::sdk::StoreClient* s = store_.get();
  // No value when the store or the receipt file is missing; the record then goes out without
  // "receipt-data".
  if (!s) return std::nullopt;
  std::optional<std::string> bytes = plat::readFile(s->appStoreReceiptPath());
  if (!bytes) return std::nullopt;
  return plat::base64::encode(*bytes);
}

std::string IAPManager::environmentForReceipt(std::string text) {
  auto removeAll = [&text](std::string_view what) {
    // Ends because each erase shortens the text; an empty `what` would loop forever.
    for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
  };
  removeAll("\r\n");
  for (const char* c : {"\n", "\t", " ", "\""}) removeAll(c);
  std::size_t start = 0;
  // Skips two fields to reach the third: {a=1;b=2;environment=Sandbox;} gives
  // "environment=Sandbox". Fewer than two semicolons give an empty text, which completeTransaction
  // treats as production.
  for (int part = 0; part < 2; ++part) {
    start = text.find(';', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  const std::size_t end = text.find(';', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void IAPManager::completeTransaction(const StoreTransaction& transaction) {
  transactionStr_ = appReceipt();
  const std::string environment = environmentForReceipt(transaction.transactionReceipt);
  const bool sandbox = environment == "environment=Sandbox";

  plat::Value record = plat::Value::dictionary();
  // "1" marks a sandbox receipt, so the page's server knows where to check it.
  record["environment"] = sandbox ? "1" : "0";
  if (cbUrl_) record["cburl"] = *cbUrl_;
  if (orderIdentifier_) record["orderId"] = *orderIdentifier_;
  if (productIdentifier_) record["productId"] = *productIdentifier_;
  if (transactionStr_) record["receipt-data"] = *transactionStr_;
  // Kept as a member too, so recordAnswered can tell this purchase from older records.
  completeDate_ = nowText();
  record["completeDate"] = completeDate_;
  plat::Value orders = storedOrders();
  orders.push_back(record);
  storeOrders(orders);

  // Comes after the record is stored: a finished transaction is not delivered again, so finishing
  // first could lose the purchase if the app stopped in between.
  if (auto* s = store_.get()) s->finishTransaction(transaction);
  getApplePayDataToServerRequset();
  receiptCheck(sandbox ? plat::BuildSettings::get("receipt_check_sandbox_url")
                       : plat::BuildSettings::get("receipt_check_production_url"));
}

// The outcome is only logged; neither the stored records nor complete_ depend on it.
void IAPManager::receiptCheck(const std::string& url) {
  plat::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.timeout = kReceiptCheckTimeout;
  // Base64 has no character that JSON needs escaped, so the receipt can be joined in directly.
  request.body = "{\"receipt-data\" : \"" + transactionStr_.value_or("(null)") + "\"}";
  plat::HttpClient::send(std::move(request), [](plat::HttpResult result) {
    if (result.error) {
      plat::logf("验证购买过程中发生错误，错误信息：%s", result.error->message.c_str());
      return;
    }
    // Only the status: the reply carries the receipt and its purchases.
    std::optional<plat::Value> reply = plat::Value::fromJson(result.response.body);
    const std::string status = reply ? (*reply)["status"].toJson() : std::string("(not JSON)");
    plat::logf("receipt check status %s", status.c_str());
  });
}

void IAPManager::getApplePayDataToServerRequset() {
  // A copy, since answers change the stored list. Records left from earlier purchases are posted
  // again along with the new one.
  const plat::Value orders = storedOrders();
  std::weak_ptr<int> life = life_;
  for (const plat::Value& record : orders.asArray()) {
    if (!record.isDictionary()) continue;
    plat::Value form = record;
    // This is the address the form goes to, not part of what is sent.
    form.erase("cburl");
    DataRequest().PostForUrl(
        textOr(record["cburl"], ""), form,
        [this, life, record](const RequestOperation*, const plat::Value& reply) {
          if (!life.expired()) recordAnswered(record, &reply);
        },
        [this, life, record](const RequestOperation*, const plat::HttpError&) {
          if (!life.expired()) recordAnswered(record, nullptr);
        });
  }
}

// A reply that carries "codeState" settles the record; a failed post or a reply
// without it (an error page, another server's answer) keeps it for the next time.
void IAPManager::recordAnswered(const plat::Value& record, const plat::Value* reply) {
  const plat::Value* codeState =
      reply && reply->isDictionary() && reply->contains("codeState") ? &(*reply)["codeState"] : nullptr;
  const std::string date = textOr(record["completeDate"], "");
  if (codeState) {
    // Read again here, because other answers or purchases may have changed the list since the post
    // went out.
    plat::Value orders = storedOrders();
    auto& list = orders.mutableArray();
    std::erase_if(list,
                  [&date](const plat::Value& r) { return r.isDictionary() && textOr(r["completeDate"], "") == date; });
    storeOrders(orders);
  }
  // Older records are settled silently; complete_ hears only about the latest purchase, whether
  // its post was answered or failed.
  if (date != completeDate_ || !complete_) return;
  // Only the text "0" counts as accepted. Another codeState, even the number 0, removes the record
  // but reports false.
  const bool accepted = codeState && codeState->isString() && codeState->asString() == "0";
  complete_(accepted, productIdentifier_, orderIdentifier_, transactionStr_);
}

void IAPManager::completeRestored(const StoreTransaction&) { restoredAny_ = true; }

void IAPManager::restoreCompletedTransactionsFinished() {
  // Takes and clears the flag in one step: a restore that brought nothing back stays silent, and
  // several restored transactions give one report.
  if (!std::exchange(restoredAny_, false)) return;
  std::optional<std::string> receipt = appReceipt();
  if (transactionComplete_) transactionComplete_(receipt.value_or(""));
}

void IAPManager::restoreCompletedTransactionsFailed(const plat::sdk::StoreError& error) {
  restoredAny_ = false;
  plat::logf("restore failed: %s", error.description.c_str());
}
