/*
 * Simulates an app store whose queue lives in a JSON file rather than in memory. Calls that touch
 * the queue load it whole, and those that change it save it whole before any callback runs, so
 * callbacks see the stored result. Callbacks to observers go through one deferred step that drops
 * them once the store is gone. A payment is reported first as purchasing and then with its
 * outcome, and it stays in the unfinished list until the app finishes it. Purchases are kept in a
 * second list, which feeds both the app receipt and later restores.
 */
#include "platform/sdk/StoreClient.h"

#include <algorithm>
#include <ctime>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"

namespace plat::sdk {

namespace {

// These names are what queue.json holds, so changing one makes entries saved earlier read back as
// purchasing.
const char* stateName(TransactionState s) {
  switch (s) {
    case TransactionState::Purchasing:
      return "purchasing";
    case TransactionState::Purchased:
      return "purchased";
    case TransactionState::Failed:
      return "failed";
    case TransactionState::Restored:
      return "restored";
    case TransactionState::Deferred:
      return "deferred";
  }
  return "";
}

// The reverse of stateName, found by trying each listed state. A new state must be added to this
// list too. An unknown or empty name gives Purchasing.
TransactionState stateNamed(const std::string& name) {
  for (TransactionState s : {TransactionState::Purchasing, TransactionState::Purchased, TransactionState::Failed,
                             TransactionState::Restored, TransactionState::Deferred})
    if (name == stateName(s)) return s;
  return TransactionState::Purchasing;
}

// The error is not among the saved keys, so a transaction read back from the file has none.
Value toValue(const StoreTransaction& t) {
  Value v = Value::dictionary();
  v["id"] = t.transactionIdentifier;
  v["state"] = stateName(t.state);
  v["product"] = t.payment.productIdentifier;
  v["username"] = t.payment.applicationUsername;
  v["receipt"] = t.transactionReceipt;
  return v;
}

// A missing key or one of the wrong type gives an empty string, so a damaged entry still loads as
// a transaction.
StoreTransaction fromValue(const Value& v) {
  StoreTransaction t;
  t.transactionIdentifier = v["id"].isString() ? v["id"].asString() : "";
  t.state = stateNamed(v["state"].isString() ? v["state"].asString() : "");
  t.payment.productIdentifier = v["product"].isString() ? v["product"].asString() : "";
  t.payment.applicationUsername = v["username"].isString() ? v["username"].asString() : "";
  t.transactionReceipt = v["receipt"].isString() ? v["receipt"].asString() : "";
  return t;
}

}  // namespace

std::string SimulatedStoreClient::folder() const { return AppFolders::ensure("StoreKit"); }

// Must name the same file that writeReceipt writes through folder().
std::string SimulatedStoreClient::appStoreReceiptPath() { return AppFolders::root() + "/StoreKit/receipt"; }

// Gives an empty queue with the default first id when there is no file yet. A file that isn't a
// JSON dictionary is set aside first, because the next save would write over it.
SimulatedStoreClient::Queue SimulatedStoreClient::load() const {
  Queue q;
  const std::string path = folder() + "/queue.json";
  std::optional<std::string> text = readFile(path);
  if (!text) return q;
  std::optional<Value> v = Value::fromJson(*text);
  if (!v || !v->isDictionary()) {
    setAsideUnreadable(path, "store queue");
    return q;
  }
  for (const char* key : {"unfinished", "purchases"}) {
    if (!(*v)[key].isArray()) continue;
    // The first letter of the key picks the list: 'u' for "unfinished", anything else for
    // "purchases".
    for (const Value& t : (*v)[key].asArray()) (key[0] == 'u' ? q.unfinished : q.purchases).push_back(fromValue(t));
  }
  // Without a stored integer the default from Queue stays, and numbering starts at 1000000001.
  if ((*v)["nextId"].isInteger()) q.nextId = (*v)["nextId"].asInteger();
  return q;
}

// Replaces the whole file, so the caller must pass a queue that came from load(), or the entries
// it lacks are lost. A failed write is only logged, and the caller carries on as if it had worked.
void SimulatedStoreClient::save(const Queue& q) const {
  Value v = Value::dictionary();
  Value unfinished = Value::array(), purchases = Value::array();
  for (const auto& t : q.unfinished) unfinished.push_back(toValue(t));
  for (const auto& t : q.purchases) purchases.push_back(toValue(t));
  v["unfinished"] = unfinished;
  v["purchases"] = purchases;
  v["nextId"] = q.nextId;
  std::string error;
  if (!writeFileAtomically(folder() + "/queue.json", v.toJson(), 0600, &error))
    plat::logf("store queue: %s", error.c_str());
}

// The app receipt: a property list of the app's purchases (a real store signs
// its receipts; nothing here reads more than the bytes).
void SimulatedStoreClient::writeReceipt(const Queue& q) const {
  // Rebuilt from the full purchase list each time, so a product bought twice has two entries with
  // different transaction ids.
  Value receipt = Value::dictionary();
  receipt["receipt_type"] = sandbox ? "ProductionSandbox" : "Production";
  Value inApp = Value::array();
  for (const auto& t : q.purchases) {
    Value p = Value::dictionary();
    p["product_id"] = t.payment.productIdentifier;
    p["transaction_id"] = t.transactionIdentifier;
    inApp.push_back(p);
  }
  receipt["in_app"] = inApp;
  std::string error;
  if (!writeFileAtomically(folder() + "/receipt", receipt.toBinaryPlist(), 0600, &error))
    plat::logf("store receipt: %s", error.c_str());
}

std::string SimulatedStoreClient::transactionReceipt(const StoreTransaction& t) const {
  Value info = Value::dictionary();
  info["product-id"] = t.payment.productIdentifier;
  info["transaction-id"] = t.transactionIdentifier;
  // The cast comes before the multiplication, so the product is computed in long long whatever the
  // width of time_t: 5 seconds gives "5000".
  info["purchase-date-ms"] = std::to_string(static_cast<long long>(std::time(nullptr)) * 1000);
  // The signature is only the Base64 of a fixed text and the transaction id. The purchase details
  // are JSON inside Base64 inside the outer key and value text, so a reader has to decode twice.
  std::string text = "{\n\t\"signature\" = \"" + base64::encode("simulated signature of " + t.transactionIdentifier) +
                     "\";\n\t\"purchase-info\" = \"" + base64::encode(info.toJson()) + "\";\n";
  if (sandbox) text += "\t\"environment\" = \"Sandbox\";\n";
  text += "\t\"pod\" = \"100\";\n\t\"signing-status\" = \"0\";\n}";
  return text;
}

// Holds the store weakly while the task waits and strongly while it runs. The store must be owned
// by a shared_ptr: otherwise the weak pointer is empty and the task is silently dropped.
void SimulatedStoreClient::later(std::function<void(SimulatedStoreClient&)> task) {
  std::weak_ptr<SimulatedStoreClient> weak = weak_from_this();
  plat::dispatchMain([weak, task] {
    if (auto self = weak.lock()) task(*self);
  });
}

void SimulatedStoreClient::deliver(std::vector<StoreTransaction> transactions) {
  if (transactions.empty()) return;
  later([transactions](SimulatedStoreClient& s) {
    // Goes over a copy of the list, because an observer may add or remove observers from inside
    // its callback. The list is read when the task runs, so observers added since deliver() was
    // called are included.
    for (PaymentTransactionObserver* o : std::vector(s.observers_)) o->updatedTransactions(transactions);
  });
}

// Unknown and empty identifiers are left out without an error: with products {a}, a request for
// "", a and b finds only a. When productRequestError is set, the completion gets that error and no
// products. The completion captures copies and not the store, so it runs even if the store has
// gone.
void SimulatedStoreClient::requestProducts(const std::set<std::string>& identifiers, ProductsCompletion completion) {
  std::string joined;
  for (const auto& id : identifiers) joined += (joined.empty() ? "" : ",") + id;
  recorder.record({"requestProducts", joined});
  std::vector<StoreProduct> found;
  std::optional<StoreError> error = productRequestError;
  if (!error)
    for (const auto& id : identifiers)
      if (!id.empty() && (!products || products->count(id))) found.push_back({id, id, "6.00"});
  if (completion) plat::dispatchMain([completion, found, error] { completion(found, error); });
}

void SimulatedStoreClient::addTransactionObserver(PaymentTransactionObserver* observer) {
  recorder.record({"addTransactionObserver"});
  // Adding an observer twice must not make it hear each update twice, nor get the pending
  // transactions again.
  if (!observer || std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) return;
  observers_.push_back(observer);
  // What an earlier run left unfinished comes to the new observer.
  std::vector<StoreTransaction> pending = load().unfinished;
  if (pending.empty()) return;
  // Only the new observer gets these, as a snapshot taken when it was added. It is looked up again
  // before the call because it is not owned and may have been removed, and destroyed, in the
  // meantime.
  later([observer, pending](SimulatedStoreClient& s) {
    if (std::find(s.observers_.begin(), s.observers_.end(), observer) != s.observers_.end())
      observer->updatedTransactions(pending);
  });
}

void SimulatedStoreClient::removeTransactionObserver(PaymentTransactionObserver* observer) {
  std::erase(observers_, observer);
}

void SimulatedStoreClient::addPayment(const StorePayment& payment) {
  recorder.record({"addPayment", payment.productIdentifier});  // the user name is the app's order: not recorded
  Queue q = load();
  StoreTransaction t;
  // The id is used before the increment: the first payment gets 1000000001 and 1000000002 is saved
  // for the next.
  t.transactionIdentifier = std::to_string(q.nextId++);
  t.payment = payment;
  t.state = TransactionState::Purchasing;
  // The transaction is copied here, so the changes to t below don't alter this purchasing update.
  deliver({t});

  TransactionState outcome = TransactionState::Purchased;
  // A scripted outcome wins over the build setting and is used up by one payment. Any answer other
  // than "cancel" or "error", an empty one included, leaves the payment purchased.
  if (!nextOutcomes.empty()) {
    outcome = nextOutcomes.front();
    nextOutcomes.pop_front();
  } else {
    const std::string answer = BuildSettings::get("simulated_platform_answer");
    if (answer == "cancel" || answer == "error") outcome = TransactionState::Failed;
    if (answer == "cancel") t.error = StoreError{storeerror::PaymentCancelled, "Cannot connect to iTunes Store"};
  }
  t.state = outcome;
  // Covers a scripted failure and the "error" answer, neither of which has set an error by now.
  if (outcome == TransactionState::Failed && !t.error) t.error = StoreError{storeerror::Unknown, "Payment failed"};
  if (outcome == TransactionState::Purchased) {
    // The receipt has to be filled in before the copy goes into purchases, since a later restore
    // hands back that copy.
    t.transactionReceipt = transactionReceipt(t);
    q.purchases.push_back(t);
    if (writesAppReceipt) writeReceipt(q);
  }
  // A deferred payment is reported but there is nothing to finish. The queue is still saved below,
  // so that its id is not given out again.
  if (outcome != TransactionState::Deferred) q.unfinished.push_back(t);
  save(q);
  deliver({t});
}

void SimulatedStoreClient::finishTransaction(const StoreTransaction& transaction) {
  recorder.record({"finishTransaction", transaction.transactionIdentifier});
  Queue q = load();
  // The state must match as well as the id, because a restored transaction keeps the id of its
  // purchase: finishing the restored one leaves an unfinished purchase in place. Every matching
  // entry goes, and no match leaves the lists unchanged.
  std::erase_if(q.unfinished, [&](const StoreTransaction& t) {
    return t.transactionIdentifier == transaction.transactionIdentifier && t.state == transaction.state;
  });
  save(q);
}

void SimulatedStoreClient::restoreCompletedTransactions() {
  recorder.record({"restoreCompletedTransactions"});
  // A scripted failure leaves the queue untouched, and observers get only the failure call.
  if (restoreError) {
    StoreError e = *restoreError;
    later([e](SimulatedStoreClient& s) {
      for (PaymentTransactionObserver* o : std::vector(s.observers_)) o->restoreCompletedTransactionsFailed(e);
    });
    return;
  }
  Queue q = load();
  std::vector<StoreTransaction> restored;
  // The loop variable is a copy on purpose: the entries in purchases stay purchased, while the
  // restored copies must be finished like any other transaction.
  for (StoreTransaction t : q.purchases) {
    t.state = TransactionState::Restored;
    restored.push_back(t);
    q.unfinished.push_back(t);
  }
  save(q);
  deliver(restored);
  // Queued after the restored transactions. With no purchases deliver() sends nothing, and this
  // call alone tells observers that the restore has ended.
  later([](SimulatedStoreClient& s) {
    for (PaymentTransactionObserver* o : std::vector(s.observers_)) o->restoreCompletedTransactionsFinished();
  });
}

std::vector<StoreTransaction> SimulatedStoreClient::unfinishedTransactions() const { return load().unfinished; }

}  // namespace plat::sdk
