// The app store: product requests, the default payment queue with its
// observers, and the app receipt file.
//
// The simulated store keeps its state in the data root, as the platform keeps a
// store's state beside the app: the app receipt ("StoreKit/receipt", rewritten
// after each purchase) and the queue ("StoreKit/queue.json": transactions not
// yet finished, and the purchases a restore hands back). Transactions left
// unfinished are delivered again to the first observer of a later run. Every
// callback comes on the main queue, after the call that caused it. A payment
// ends as the test scripts it, else as the build setting
// `simulated_platform_answer` says: "success" purchased, "cancel" failed with
// the cancel code, "error" failed.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

enum class TransactionState { Purchasing, Purchased, Failed, Restored, Deferred };

namespace storeerror {
inline constexpr long Unknown = 0;
inline constexpr long PaymentCancelled = 2;
}  // namespace storeerror

struct StoreError {
  long code = storeerror::Unknown;
  std::string description;
};

struct StoreProduct {
  std::string productIdentifier;
  std::string localizedTitle;
  std::string price;
};

struct StorePayment {
  std::string productIdentifier;
  std::string applicationUsername;
};

struct StoreTransaction {
  std::string transactionIdentifier;
  TransactionState state = TransactionState::Purchasing;
  StorePayment payment;
  // The transaction's own receipt: a text of "key" = "value"; pairs.
  std::string transactionReceipt;
  std::optional<StoreError> error;  // a failed transaction's
};

class PaymentTransactionObserver {
 public:
  virtual ~PaymentTransactionObserver() = default;
  virtual void updatedTransactions(const std::vector<StoreTransaction>& transactions) = 0;
  virtual void restoreCompletedTransactionsFinished() {}
  virtual void restoreCompletedTransactionsFailed(const StoreError&) {}
};

class StoreClient {
 public:
  using ProductsCompletion =
      std::function<void(const std::vector<StoreProduct>& products, const std::optional<StoreError>& error)>;
  virtual ~StoreClient() = default;
  virtual bool canMakePayments() = 0;
  virtual void requestProducts(const std::set<std::string>& identifiers, ProductsCompletion completion) = 0;
  // Observers are kept, not owned, until removed.
  virtual void addTransactionObserver(PaymentTransactionObserver* observer) = 0;
  virtual void removeTransactionObserver(PaymentTransactionObserver* observer) = 0;
  virtual void addPayment(const StorePayment& payment) = 0;
  virtual void finishTransaction(const StoreTransaction& transaction) = 0;
  virtual void restoreCompletedTransactions() = 0;
  // Where the app receipt lies (the file may be missing).
  virtual std::string appStoreReceiptPath() = 0;
};

class SimulatedStoreClient : public StoreClient, public std::enable_shared_from_this<SimulatedStoreClient> {
 public:
  bool canMakePayments() override { return paymentsAllowed; }
  void requestProducts(const std::set<std::string>& identifiers, ProductsCompletion completion) override;
  void addTransactionObserver(PaymentTransactionObserver* observer) override;
  void removeTransactionObserver(PaymentTransactionObserver* observer) override;
  void addPayment(const StorePayment& payment) override;
  void finishTransaction(const StoreTransaction& transaction) override;
  void restoreCompletedTransactions() override;
  std::string appStoreReceiptPath() override;

  // The transactions of the queue that nobody finished yet.
  std::vector<StoreTransaction> unfinishedTransactions() const;

  bool paymentsAllowed = true;
  // Products the store sells; none given: every non-empty identifier is one.
  std::optional<std::set<std::string>> products;
  std::optional<StoreError> productRequestError;
  // How the next payments end (used in order); empty: the build setting decides.
  std::deque<TransactionState> nextOutcomes;
  // Receipts of the sandbox (a development store) or of production.
  bool sandbox = true;
  // Whether a purchase writes the app receipt file.
  bool writesAppReceipt = true;
  std::optional<StoreError> restoreError;
  CallRecorder recorder;

 private:
  struct Queue {
    std::vector<StoreTransaction> unfinished;
    std::vector<StoreTransaction> purchases;  // what a restore hands back
    long nextId = 1000000001;
  };
  std::string folder() const;
  Queue load() const;
  void save(const Queue& queue) const;
  void writeReceipt(const Queue& queue) const;
  std::string transactionReceipt(const StoreTransaction& t) const;
  void deliver(std::vector<StoreTransaction> transactions);
  // Runs `task` on the main queue while this store still exists.
  void later(std::function<void(SimulatedStoreClient&)> task);
  std::vector<PaymentTransactionObserver*> observers_;
};

}  // namespace plat::sdk
