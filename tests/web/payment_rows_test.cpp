// "IAP", "RestoredIAP" and the payment hand-offs through a real container: the
// simulated store sells, the page's own server is a local https server on the
// page's host.
#include <gtest/gtest.h>

#include <regex>

#include "platform/foundation/Base64.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "services/AboutRm.h"
#include "tests/web/AccountRowsFixture.h"

namespace {

using plat::Value;

// Adds to the account rows fixture a page server that accepts orders, and helpers that buy, read
// the saved order records and decode what was posted.
class PaymentRowsTest : public AccountRowsTest {
 protected:
  // The base goes first because the server and the container used below come from it. The replies
  // set here are defaults, and a test may replace the one for /cb. Sandbox and production have
  // separate paths, so a test can tell from the path which one was asked.
  void SetUp() override {
    AccountRowsTest::SetUp();
    answer(site, "/cb", R"({"codeState":"0"})");
    answer(site, "/sandbox/verifyReceipt", R"({"status":0})");
    answer(site, "/production/verifyReceipt", R"({"status":0})");
    Value settings = Value::dictionary();
    settings["is_pay"] = "1";
    settings["isOpenUPPay"] = "1";
    show(settings);
  }
  // A purchase asked by the page; the answers it got once `count` came.
  std::vector<std::string> buy(const std::string& cbUrl, const char* order, const char* product,
                               std::size_t count = 1) {
    // answers() hands out each answer once, so the ones seen in every round of waiting are
    // gathered here. The result of the wait is not passed on: after a timeout the caller gets
    // fewer than `count` and has to compare what it got.
    post("IAP", {{"CBUrl", cbUrl}, {"orderId", order}, {"productId", product}});
    std::vector<std::string> got;
    waitFor([&] {
      for (const std::string& a : answers()) got.push_back(a);
      return got.size() >= count;
    });
    return got;
  }
  // Read anew at each call, since a purchase can change the file. A missing file gives empty text,
  // so a test that relies on a receipt also checks that it isn't empty.
  std::string receipt() const {
    return plat::base64::encode(plat::readFile(store().appStoreReceiptPath()).value_or(""));
  }
  static Value orders() { return plat::UserDefaults::standard().objectForKey(IAPManager::kOrderArray); }
  // The form fields of a posted record.
  static std::map<std::string, std::string> form(const testsupport::RecordedRequest& r) {
    // Parsing undoes the URL encoding, so the + and / of a base64 receipt compare equal to
    // receipt(). Looking up an absent field with [] gives empty text and adds it, so absence is
    // tested with count().
    std::map<std::string, std::string> fields;
    httplib::Params params;
    httplib::detail::parse_query_text(r.body, params);
    for (const auto& [k, v] : params) fields[k] = v;
    return fields;
  }
};

TEST_F(PaymentRowsTest, AnAcceptedPurchaseAnswersOneAndItsRecordIsGone) {
  const std::vector<std::string> got = buy(site.url("/cb"), "order-1", "gold.10");
  // An answer is the accepted flag, the order, the product and the receipt, joined by commas.
  EXPECT_EQ(got, std::vector<std::string>{"1,order-1,gold.10," + receipt()});
  EXPECT_FALSE(receipt().empty());
  EXPECT_EQ(orders().size(), 0u);
  EXPECT_TRUE(store().unfinishedTransactions().empty());

  const auto posts = requestsTo(site, "/cb");
  // The first post is indexed below, so a wrong number has to end the test here.
  ASSERT_EQ(posts.size(), 1u);
  auto fields = form(posts[0]);
  EXPECT_EQ(fields["environment"], "1");  // a sandbox receipt
  EXPECT_EQ(fields["orderId"], "order-1");
  EXPECT_EQ(fields["productId"], "gold.10");
  EXPECT_EQ(fields["receipt-data"], receipt());
  // The whole text must match: digits, a point and exactly six more digits. "12.500000" would
  // pass, "12.5" would not.
  EXPECT_TRUE(std::regex_match(fields["completeDate"], std::regex("[0-9]+\\.[0-9]{6}"))) << fields["completeDate"];
  // The record keeps the address it is to be posted to, but that address is not sent along as a
  // field.
  EXPECT_EQ(fields.count("cburl"), 0u);

  // The check of the receipt is a separate request that buy() does not wait for, so it may come in
  // after the page has its answer.
  ASSERT_TRUE(waitFor([&] { return !requestsTo(site, "/sandbox/verifyReceipt").empty(); }));
  // Compared as text, not as parsed JSON, so the spaces around the colon count too.
  EXPECT_EQ(requestsTo(site, "/sandbox/verifyReceipt")[0].body, "{\"receipt-data\" : \"" + receipt() + "\"}");
  EXPECT_TRUE(requestsTo(site, "/production/verifyReceipt").empty());
}

TEST_F(PaymentRowsTest, OnlyAReplyWithCodeStateSettlesTheRecordAndOnlyTextZeroAccepts) {
  struct Case {
    const char* reply;
    const char* accepted;
    bool kept;
  };
  // Whether the record is settled and whether the purchase is accepted are separate questions. The
  // number 0 has a codeState, so the record goes, but it isn't the text "0", so the page hears 0.
  // Without the key, or with an array as reply, the page hears 0 as well and the record stays for
  // another try.
  const std::vector<Case> cases = {
      {R"({"codeState":"1"})", "0", false},
      {R"({"codeState":0})", "0", false},
      {R"({"msg":"no such order"})", "0", true},
      {R"([1])", "0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // The third case leaves its record behind, which would otherwise be counted in the fourth.
    plat::UserDefaults::standard().removeObjectForKey(IAPManager::kOrderArray);
    answer(site, "/cb", c.reply);
    const std::vector<std::string> got = buy(site.url("/cb"), "o", "p");
    ASSERT_EQ(got.size(), 1u);
    // "0,o,p," is six characters long, so the comparison stops just before the receipt.
    EXPECT_EQ(got[0].substr(0, 6), std::string(c.accepted) + ",o,p,");
    EXPECT_EQ(orders().size(), c.kept ? 1u : 0u);
  }
}

TEST_F(PaymentRowsTest, ARecordWhoseServerFailedIsPostedAgainWithTheNextPurchaseToItsOwnAddress) {
  // The first server does not answer yet.
  std::vector<std::string> got = buy(site.url("/first"), "o1", "p1");
  EXPECT_EQ(got, std::vector<std::string>{"0,o1,p1," + receipt()});
  ASSERT_EQ(orders().size(), 1u);
  // The address is saved with the record, so a later retry does not depend on the address of the
  // purchase that sets it off.
  EXPECT_EQ(orders().at(0)["cburl"].asString(), site.url("/first"));

  answer(site, "/first", R"({"codeState":"0"})");
  answer(site, "/second", R"({"codeState":"0"})");
  got = buy(site.url("/second"), "o2", "p2");
  EXPECT_EQ(got, std::vector<std::string>{"1,o2,p2," + receipt()});
  // /first has then been asked twice: once in vain with its own purchase and once more with the
  // second purchase. The retry may finish after the page has its answer, hence the wait.
  ASSERT_TRUE(waitFor([&] { return requestsTo(site, "/first").size() == 2 && orders().size() == 0; }));
  EXPECT_EQ(form(requestsTo(site, "/first")[1])["orderId"], "o1");
  EXPECT_EQ(form(requestsTo(site, "/second")[0])["orderId"], "o2");
  EXPECT_TRUE(answers().empty());  // the page hears only of its own purchase
}

TEST_F(PaymentRowsTest, ACallbackAddressOffThePagesHostOrNotHttpsStartsNoPurchase) {
  const std::string port = std::to_string(site.port());
  // In turn: the right host and port without https, another host, a host that merely begins with
  // the page's, a path without a host, and empty text. The third would pass a check that compares
  // only the start of the address.
  const std::vector<std::string> refused = {"http://127.0.0.1:" + port + "/cb", "https://other.example/cb",
                                            "https://127.0.0.1.other.example/cb", "/cb", ""};
  for (const std::string& cbUrl : refused) {
    SCOPED_TRACE(cbUrl);
    post("IAP", {{"CBUrl", cbUrl}, {"orderId", "o"}, {"productId", "p"}});
    // The refusal comes without a wait, and its receipt part is empty.
    EXPECT_EQ(answers(), std::vector<std::string>{"0,o,p,"});
  }
  // A missing address is treated like an empty one.
  post("IAP", {{"orderId", "o"}, {"productId", "p"}});
  EXPECT_EQ(answers(), std::vector<std::string>{"0,o,p,"});
  // The address is checked before the store is asked for the product, so a refused purchase leaves
  // no trace in the store, the saved orders or the server.
  EXPECT_FALSE(store().recorder.called("requestProducts"));
  EXPECT_EQ(orders().size(), 0u);
  EXPECT_EQ(site.requestCount(), 0u);
}

TEST_F(PaymentRowsTest, AProductionPurchaseWithoutAppReceipt) {
  // The store's mode decides both the environment field and which verify path is asked. The
  // missing receipt shows up in two ways: as (null) in the answer to the page, and as a field left
  // out of the post.
  store().sandbox = false;
  store().writesAppReceipt = false;
  const std::vector<std::string> got = buy(site.url("/cb"), "o", "p");
  EXPECT_EQ(got, std::vector<std::string>{"1,o,p,(null)"});
  auto fields = form(requestsTo(site, "/cb").at(0));
  EXPECT_EQ(fields["environment"], "0");
  EXPECT_EQ(fields.count("receipt-data"), 0u);
  ASSERT_TRUE(waitFor([&] { return !requestsTo(site, "/production/verifyReceipt").empty(); }));
  EXPECT_TRUE(requestsTo(site, "/sandbox/verifyReceipt").empty());
}

TEST_F(PaymentRowsTest, FailedCancelledAndRefusedPaymentsAnswerNothing) {
  // Four ways to fail, one after the other: the payment fails, the product is unknown to the
  // store, the user cancels, and payments are not allowed. The product list is reset before the
  // third, so that it gets past the product lookup.
  store().nextOutcomes = {plat::sdk::TransactionState::Failed};
  post("IAP", {{"CBUrl", site.url("/cb")}, {"orderId", "o"}, {"productId", "p"}});
  store().products = std::set<std::string>{"other"};
  post("IAP", {{"CBUrl", site.url("/cb")}, {"orderId", "o"}, {"productId", "p"}});
  store().products.reset();
  plat::BuildSettings::override("simulated_platform_answer", "cancel");
  post("IAP", {{"CBUrl", site.url("/cb")}, {"orderId", "o"}, {"productId", "p"}});
  store().paymentsAllowed = false;
  post("IAP", {{"CBUrl", site.url("/cb")}, {"orderId", "o"}, {"productId", "other"}});
  EXPECT_TRUE(answers().empty());
  EXPECT_EQ(site.requestCount(), 0u);
  EXPECT_TRUE(store().unfinishedTransactions().empty());  // the failed one is finished
}

TEST_F(PaymentRowsTest, ARestoreAnswersTheReceiptOnceAndNothingWhenNothingWasBought) {
  // Nothing has been bought yet, so there is no receipt to hand over and the page hears nothing.
  post("RestoredIAP");
  EXPECT_TRUE(answers().empty());

  buy(site.url("/cb"), "o1", "p1");
  buy(site.url("/cb"), "o2", "p2");
  post("RestoredIAP");
  // Two purchases still give one answer, and it is the bare receipt without the flag, order and
  // product that a purchase answer carries.
  EXPECT_EQ(answers(), std::vector<std::string>{receipt()});
  EXPECT_TRUE(store().unfinishedTransactions().empty());
}

// A purchase that an earlier run left unfinished reaches the manager once it is
// made, with the order that the page asks for then.
TEST_F(PaymentRowsTest, AnUnfinishedPurchaseOfAnEarlierRunArrivesWithTheFirstPurchaseOfThisOne) {
  // Paid straight at the store, past the manager, so no record is saved for it and the order "o0"
  // is not what the page's server gets to see.
  store().addPayment({"p0", "o0"});  // nobody observes: it stays unfinished
  loop_->runUntilIdle();
  ASSERT_EQ(store().unfinishedTransactions().size(), 1u);
  std::vector<std::string> got = buy(site.url("/cb"), "o1", "p1");
  // buy() returns at the first answer, while the other purchase may still be under way. Its
  // answer, if one comes, is added below.
  ASSERT_TRUE(waitFor([&] { return store().unfinishedTransactions().empty() && orders().size() == 0; }));
  for (const std::string& a : answers()) got.push_back(a);
  // Both purchases are recorded with this run's order; the page hears of the one
  // completed last (and of the earlier one only if its post came back first).
  ASSERT_FALSE(got.empty());
  for (const std::string& a : got) EXPECT_EQ(a, "1,o1,p1," + receipt());
  std::set<std::string> dates;
  for (const auto& r : requestsTo(site, "/cb")) {
    EXPECT_EQ(form(r)["orderId"], "o1");
    dates.insert(form(r)["completeDate"]);
  }
  // Both posts carry the same order, so the completion dates are what tells the two purchases
  // apart. A record posted twice would still count once in the set.
  EXPECT_EQ(dates.size(), 2u);
  EXPECT_TRUE(store().unfinishedTransactions().empty());
}

TEST_F(PaymentRowsTest, HandOffsCheckTheirParametersAndNeverAnswer) {
  struct Case {
    const char* row;
    Value params;
    const char* alert;  // none: no alert
  };
  auto params = [](std::initializer_list<std::pair<const char*, Value>> kv) {
    Value v = Value::dictionary();
    for (const auto& [k, x] : kv) v[k] = x;
    return v;
  };
  // The WXPay text names just the missing parameters, in a fixed order. An empty price counts as
  // missing, while the number 0 counts as given. An unknown paytype such as "card" passes without
  // an alert.
  const std::vector<Case> cases = {
      {"pay", params({{"order", "x"}}), "缺少支付平台信息，无法支付"},
      {"pay", params({{"paytype", "alipay"}}), "订单信息为空，无法支付"},
      {"pay", params({{"paytype", "alipay"}, {"order", "a=1"}}), nullptr},
      {"pay", params({{"paytype", "WEIXIN"}, {"order", R"({"prepayid":"1"})"}}), nullptr},
      {"pay", params({{"paytype", "card"}, {"order", "x"}}), nullptr},
      {"WXPay", params({{"outtradeNo", "n1"}}), "缺少productName,price参数,无法完成交易"},
      {"WXPay", params({{"productName", "a"}, {"price", ""}}), "缺少price,outtradeNo参数,无法完成交易"},
      {"WXPay", params({{"productName", "a"}, {"price", 0}, {"outtradeNo", "n1"}}), nullptr},
      {"SetUPPay", params({{"tn", "201"}}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.params.toJson());
    // Alerts add up over the cases, so each case is measured against the count before it.
    const std::size_t before = alerts.presented().size();
    // The case is const, so the row name and the callback go into a copy.
    Value m = c.params;
    m["methodName"] = c.row;
    m["callbackMethod"] = "cb";
    headless(container->myWebView()).postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), m, kPageOrigin);
    loop_->drain(5);
    if (c.alert) {
      ASSERT_EQ(alerts.presented().size(), before + 1);
      EXPECT_EQ(alertTexts().back(), std::string("提示/") + c.alert);
      // Closed before the next case, so that its alert does not meet one still on screen.
      alerts.visibleAlert()->dismissViewController(false);
      loop_->runUntilIdle();
    } else {
      EXPECT_EQ(alerts.presented().size(), before);
    }
  }
  // Checked once for all rows: each message named a callback, and none of them was called.
  EXPECT_TRUE(answers().empty());
  EXPECT_TRUE(AboutRm::sharedwap().hasSharedwapFinish());
  EXPECT_TRUE(AboutRm::sharedwap().hasUPPayFinish());
  EXPECT_FALSE(AboutRm::apCallbackURL("alipay://pay?x=1"));
  EXPECT_FALSE(AboutRm::UPPayCallbackURL("uppay://return"));
}

TEST_F(PaymentRowsTest, PayResultSendsItsStatusToTheLastPayCallback) {
  // The pay message has to come first, because it names the callback that the later notification
  // answers to. The status then arrives bare, without an order or product.
  post("pay", {{"paytype", "other"}, {"callbackMethod", "cb"}});
  plat::NotificationCenter::defaultCenter().post("payResult", Value(Value::Dictionary{{"resultStatus", "9000"}}));
  EXPECT_EQ(answers(), std::vector<std::string>{"9000"});
}

}  // namespace
