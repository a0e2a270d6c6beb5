// The payment hand-offs' receivers. No payment client exists in this app, so
// the returns of payment apps are never claimed: both checks answer false and
// the WeChat payment delegate is none.
#pragma once

#include <string>

class AboutRm {
 public:
  // The Alipay return: true when the address was claimed.
  static bool apCallbackURL(const std::string& url);
  // The UnionPay return: true when the address was claimed.
  static bool UPPayCallbackURL(const std::string& url);
};
