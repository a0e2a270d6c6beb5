// In-app purchase through the store. A page names its order, a product and its
// own server's address; the manager buys the product, keeps a purchase record
// in the user defaults ("orderArray") until a post of it to that server gets an
// answer, and tells the page whether the server accepted the purchase. A page
// may also restore earlier purchases and receive the app receipt. One manager
// for the run; it observes the store's payment queue from the moment it is made.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/Value.h"
#include "platform/sdk/StoreClient.h"

class IAPManager : public plat::sdk::PaymentTransactionObserver {
 public:
  // (accepted by the page's server, product id, order id, Base64 app receipt).
  using Complete =
      std::function<void(bool accepted, const std::optional<std::string>& productId,
                         const std::optional<std::string>& orderId, const std::optional<std::string>& receipt)>;
  using TransactionComplete = std::function<void(const std::string& receipt)>;

  static constexpr const char* kOrderArray = "orderArray";
  static constexpr double kReceiptCheckTimeout = 50;

  static IAPManager& shareManager();
  ~IAPManager() override;
  // Forgets the manager (tests: the next shareManager() makes a new one, which
  // observes the store installed then).
  static void resetShared();

  void setCbUrl(std::optional<std::string> url) { cbUrl_ = std::move(url); }
  void setComplete(Complete block) { complete_ = std::move(block); }
  void setTransactionComplete(TransactionComplete block) { transactionComplete_ = std::move(block); }

  // Buys one product for the page's order (nothing when payments are not allowed).
  // An id the page did not give stays absent from the record.
  void payForOrderId(const std::optional<std::string>& orderId, const std::optional<std::string>& productId);
  // Asks the store for the completed purchases; the restore completion gets the
  // app receipt once, when the store has handed them back (none: no answer).
  void restoreCompletedTransactions();

  // The store's answers.
  void updatedTransactions(const std::vector<plat::sdk::StoreTransaction>& transactions) override;
  void restoreCompletedTransactionsFinished() override;
  void restoreCompletedTransactionsFailed(const plat::sdk::StoreError& error) override;

  void completeTransaction(const plat::sdk::StoreTransaction& transaction);
  void completeRestored(const plat::sdk::StoreTransaction& transaction);
  // Posts every stored record to its own server.
  void getApplePayDataToServerRequset();
  // The third ";" part of a transaction receipt with its blanks and quotes
  // removed ("environment=Sandbox" for a sandbox receipt); empty when it has
  // fewer parts.
  static std::string environmentForReceipt(std::string text);
  // The app receipt as Base64 without line breaks; none without a receipt file.
  std::optional<std::string> appReceipt() const;

  const std::optional<std::string>& orderIdentifier() const { return orderIdentifier_; }
  const std::optional<std::string>& productIdentifier() const { return productIdentifier_; }
  const std::optional<std::string>& transactionStr() const { return transactionStr_; }
  const std::string& completeDate() const { return completeDate_; }

 private:
  IAPManager();
  static plat::SharedInstance<IAPManager>& storage();
  void receiptCheck(const std::string& environment);
  void recordAnswered(const plat::Value& record, const plat::Value* reply);

  std::optional<std::string> orderIdentifier_;
  std::optional<std::string> productIdentifier_;
  std::string completeDate_;
  std::optional<std::string> transactionStr_;
  std::optional<std::string> cbUrl_;
  Complete complete_;
  TransactionComplete transactionComplete_;
  bool restoredAny_ = false;
  // The store observed since the manager was made.
  std::shared_ptr<plat::sdk::StoreClient> store_;
  // Answers that arrive after the manager is gone (tests forget it) find this expired.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
