// The payment hand-offs (Alipay, WeChat pay, UnionPay) and the receivers of the
// payment apps' returns. This app contains no payment client: a hand-off logs
// that no client takes it (never the order) and does nothing more, the stored
// result callbacks are never called, the returns of payment apps are never
// claimed (both checks answer false) and the WeChat payment delegate is none.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"

namespace plat {
class ViewController;
}

class AboutRm {
 public:
  using Finish = std::function<void(const std::string& value)>;

  static AboutRm& sharedwap();

  // Alipay: the order text; `sucessBlock` would get the result.
  static void jsap(const std::string& order, Finish sucessBlock);
  // WeChat pay: the order as a dictionary, or the page's whole "WXPay" message.
  void jswap(const plat::Value& order);
  void wwPost(const plat::Value& message);
  // UnionPay: the transaction number and the controller that would present it.
  void jsUPPayWithTn(const std::string& tn, plat::ViewController* withViewController);

  void setSharedwapFinish(Finish block) { SharedwapFinish_ = std::move(block); }
  void setUPPayFinish(Finish block) { UPPayFinish_ = std::move(block); }
  bool hasSharedwapFinish() const { return static_cast<bool>(SharedwapFinish_); }
  bool hasUPPayFinish() const { return static_cast<bool>(UPPayFinish_); }

  // The WeChat payment's response delegate: none.
  static void* omg() { return nullptr; }
  // The Alipay return: true when the address was claimed.
  static bool apCallbackURL(const std::string& url);
  // The UnionPay return: true when the address was claimed.
  static bool UPPayCallbackURL(const std::string& url);

 private:
  AboutRm() = default;
  Finish SharedwapFinish_;
  Finish UPPayFinish_;
};
