#include "services/AboutRm.h"

#include "platform/foundation/Log.h"

namespace {
// The order stays out of the log: it may name the buyer and the amount.
void noClient(const char* payment) { plat::logf("%s: this app contains no payment client; nothing is paid", payment); }
}  // namespace

AboutRm& AboutRm::sharedwap() {
  static AboutRm* rm = new AboutRm();  // lives for the whole run
  return *rm;
}

void AboutRm::jsap(const std::string&, Finish) { noClient("Alipay"); }

void AboutRm::jswap(const plat::Value&) { noClient("WeChat pay"); }

void AboutRm::wwPost(const plat::Value&) { noClient("WeChat pay"); }

void AboutRm::jsUPPayWithTn(const std::string&, plat::ViewController*) { noClient("UnionPay"); }

bool AboutRm::apCallbackURL(const std::string&) { return false; }

bool AboutRm::UPPayCallbackURL(const std::string&) { return false; }
