// The request helper against a real local server.
#include <gtest/gtest.h>

#include "accounts/UserManager.h"
#include "base/DataRequest.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/headless/HeadlessNetworkMonitor.h"
#include "platform/net/Url.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

using plat::Value;
using testsupport::LocalHttpServer;

namespace {

// What one request's callbacks saw.
struct Outcome {
  int successes = 0;
  int failures = 0;
  // Starts true and is only ever and-ed, so a single callback off the main thread leaves it false.
  // It is also true when nothing was called, so it means something only together with calls().
  bool allOnMain = true;
  // Stays false when the callback receives a null operation, as happens when there is no network.
  bool hadOperation = false;
  int status = 0;
  Value reply;
  plat::HttpError error;
  int calls() const { return successes + failures; }
};

// Runs each request against an in-process HTTP server and gathers the callbacks in an Outcome. A
// test calls get() or post(), which wait for the main loop to drain, and then checks the Outcome
// and what the server recorded.
class DataRequestTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The cookie source is shared by all DataRequest objects, so TearDown has to take it back out.
    DataRequest::setLoginCookieSource(&UserManager::shareInstance());
    auto& s = server_.server();
    // /typed?type=T answers a JSON object labelled T.
    s.Get("/typed", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(R"({"code":"200","msg":"ok","datas":{"n":1}})", req.get_param_value("type"));
    });
    s.Post("/typed", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(R"({"code":200,"datas":[1,2]})", req.get_param_value("type"));
    });
    // Sends back what arrived as JSON, labelled text/html because that type passes the check for
    // POST.
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      Value v = Value::Dictionary{{"body", req.body},
                                  {"type", req.get_header_value("Content-Type")},
                                  {"agent", req.get_header_value("User-Agent")},
                                  {"length", req.get_header_value("Content-Length")}};
      res.set_content(v.toJson(), "text/html");
    });
    // The query picks both the status and the body, so one route serves the failure cases and the
    // unusual successes.
    s.Get("/raw", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::atoi(req.get_param_value("status").c_str());
      res.set_content(req.get_param_value("body"), "text/html");
    });
    // Holds the reply far longer than the 0.3 timeout the test sets, and the wait ends early when
    // the server stops.
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server_.sleepUnlessStopped(5);
      res.set_content("{}", "text/html");
    });
    s.Get("/to-other-host", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(server_.url("/typed?type=text/html", "localhost"));
    });
    server_.start();
  }
  // Undoes the process-wide state a test may have set (network monitor, cookies, cookie source)
  // before the base class tears down, so that nothing leaks into the next test.
  void TearDown() override {
    plat::NetworkMonitor::install(nullptr);
    UserManager::shareInstance().setCookieString({});
    DataRequest::setLoginCookieSource(nullptr);
    AppTest::TearDown();
  }

  // Both callbacks hold the Outcome by reference, so it must stay alive and in place until the
  // loop has drained.
  std::pair<DataRequest::Success, DataRequest::Failure> record(Outcome& o) {
    auto success = [this, &o](const RequestOperation* op, const Value& reply) {
      ++o.successes;
      o.allOnMain = o.allOnMain && loop_->isMainThread();
      o.hadOperation = op != nullptr;
      o.status = op ? op->response.status : 0;
      o.reply = reply;
    };
    auto failure = [this, &o](const RequestOperation* op, const plat::HttpError& e) {
      ++o.failures;
      o.allOnMain = o.allOnMain && loop_->isMainThread();
      o.hadOperation = op != nullptr;
      o.status = op ? op->response.status : 0;
      o.error = e;
    };
    return {success, failure};
  }

  Outcome get(const std::string& url) {
    Outcome o;
    auto [s, f] = record(o);
    // The DataRequest is a temporary that is gone at the end of this statement, before the answer
    // comes, so a request in flight must not depend on the object that started it.
    DataRequest().getForUrl(url, s, f);
    EXPECT_EQ(o.calls(), 0);  // never answers inside the call
    EXPECT_TRUE(loop_->drain(10));
    return o;
  }
  // With an empty agent the request goes out with the client's default user agent; a null dic
  // gives an empty body.
  Outcome post(const std::string& url, const Value& dic, const std::string& agent = {}) {
    Outcome o;
    auto [s, f] = record(o);
    DataRequest r;
    r.setUserAgent(agent);
    r.PostForUrl(url, dic, s, f);
    EXPECT_EQ(o.calls(), 0);
    EXPECT_TRUE(loop_->drain(10));
    return o;
  }

  LocalHttpServer server_;
};

// The route echoes the wanted type as its label, so the same valid JSON passes or fails by its
// Content-Type alone. GET takes only text/html of the types tried here, while POST takes four and
// refuses text/xml.
TEST_F(DataRequestTest, AcceptsExactlyTheContentTypesOfEachMethod) {
  struct Case {
    std::string method, type;
    bool accepted;
  };
  const Case cases[] = {
      {"POST", "application/json", true}, {"POST", "text/json", true},  {"POST", "text/plain", true},
      {"POST", "text/html", true},        {"POST", "text/xml", false},  {"GET", "text/html", true},
      {"GET", "application/json", false}, {"GET", "text/plain", false}, {"GET", "text/json", false},
  };
  for (const Case& c : cases) {
    std::string url = server_.url("/typed?type=" + c.type);
    Outcome o = c.method == "GET" ? get(url) : post(url, Value());
    SCOPED_TRACE(c.method + " " + c.type);
    EXPECT_EQ(o.calls(), 1);
    EXPECT_TRUE(o.allOnMain);
    EXPECT_TRUE(o.hadOperation);
    // A refused type still reports the real status 200, since the reply did arrive.
    EXPECT_EQ(o.status, 200);
    if (c.accepted) {
      EXPECT_EQ(o.successes, 1) << o.error.message;
      EXPECT_TRUE(o.reply.isDictionary());
    } else {
      EXPECT_EQ(o.failures, 1);
      EXPECT_EQ(o.error.code, plat::replyerror::UnacceptableContentType);
      EXPECT_NE(o.error.message.find(c.type), std::string::npos);
    }
  }
  // Parameters after the media type do not count, so a charset is accepted. The type is
  // percent-encoded because it holds a semicolon and a space.
  EXPECT_EQ(get(server_.url("/typed?type=" + plat::percentEncode("text/html; charset=utf-8"))).reply["datas"]["n"],
            Value(1));
}

// The first row has a valid JSON body and still fails with BadStatus, so the status outranks the
// body. With status 200 a body that is not complete JSON gives NotJson.
TEST_F(DataRequestTest, BadRepliesEndInOneFailure) {
  struct Case {
    std::string status, body;
    long code;
  };
  const Case cases[] = {
      {"500", R"({"code":200})", plat::replyerror::BadStatus},
      {"404", "", plat::replyerror::BadStatus},
      {"200", "<html><body>Hello</body></html>", plat::replyerror::NotJson},
      {"200", "{\"code\":", plat::replyerror::NotJson},
  };
  for (const Case& c : cases) {
    Outcome o = get(server_.url("/raw?status=" + c.status + "&body=" + plat::percentEncode(c.body)));
    SCOPED_TRACE(c.status + " " + c.body);
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.successes, 0);
    EXPECT_TRUE(o.allOnMain);
    EXPECT_EQ(o.status, std::atoi(c.status.c_str()));  // the operation lets a caller read the status
    EXPECT_EQ(o.error.domain, plat::kReplyErrorDomain);
    EXPECT_EQ(o.error.code, c.code);
  }
  // Any JSON is a success, and so is an empty body (carrying nothing); reading
  // "code" is the caller's business.
  const std::pair<std::string, std::string> successes[] = {
      {R"({"other":1})", R"({"other":1})"}, {"", "null"}, {"[{\"code\":200}]", "[{\"code\":200}]"}, {"200", "200"}};
  // Each pair holds the body sent and the JSON text of the reply expected; the empty body becomes
  // a null value, written "null".
  for (const auto& [body, json] : successes) {
    Outcome o = get(server_.url("/raw?status=200&body=" + plat::percentEncode(body)));
    SCOPED_TRACE(body);
    EXPECT_EQ(o.successes, 1);
    EXPECT_EQ(o.failures, 0);
    EXPECT_TRUE(o.allOnMain);
    EXPECT_EQ(o.reply.toJson(), json);
  }
}

TEST_F(DataRequestTest, TransportFailuresEndInOneFailure) {
  // Kept far below the 5 that /slow waits, so the timeout is sure to come first.
  plat::BuildSettings::override("http_timeout", "0.3");
  Outcome slow = get(server_.url("/slow"));
  EXPECT_EQ(slow.failures, 1);
  EXPECT_EQ(slow.calls(), 1);
  EXPECT_TRUE(slow.allOnMain);
  EXPECT_EQ(slow.error.code, plat::urlerror::TimedOut);

  // Nothing listens on this port, so the connection is refused. The failure still carries an
  // operation, whose status stays 0 because no reply came.
  Outcome refused = post("http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort()) + "/", Value());
  EXPECT_EQ(refused.failures, 1);
  EXPECT_EQ(refused.calls(), 1);
  EXPECT_TRUE(refused.hadOperation);
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.error.domain, plat::kUrlErrorDomain);
  EXPECT_EQ(refused.error.code, plat::urlerror::CannotConnectToHost);
}

// Without a network the request fails before anything is sent. The failure still arrives later
// through the main loop, as get() and post() check, and its operation is null.
TEST_F(DataRequestTest, WithoutANetworkNothingIsSent) {
  auto monitor = plat::headless::HeadlessNetworkMonitor::install();
  monitor->setStatus(plat::NetworkStatus::NotReachable);
  EXPECT_FALSE(DataRequest::isExistenceNetwork());
  for (bool isGet : {true, false}) {
    Outcome o = isGet ? get(server_.url("/typed?type=text/html")) : post(server_.url("/echo"), Value());
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.calls(), 1);
    EXPECT_TRUE(o.allOnMain);
    EXPECT_FALSE(o.hadOperation);
    EXPECT_EQ(o.error.domain, "NetWorkWrong");
    EXPECT_EQ(o.error.code, -1);
    EXPECT_EQ(o.error.message, "网络已断开");
  }
  // Shows that neither the GET nor the POST reached the server.
  EXPECT_EQ(server_.requestCount(), 0u);

  // The probe asks for the configured host.
  monitor->setStatus(plat::NetworkStatus::ViaWiFi);
  plat::BuildSettings::override("reachability_host", "probe.example");
  // The network itself is up here, yet the host alone decides the answer. Once it is reachable
  // again, requests go through without further setup.
  monitor->setHostReachable("probe.example", false);
  EXPECT_FALSE(DataRequest::isExistenceNetwork());
  monitor->setHostReachable("probe.example", true);
  EXPECT_TRUE(DataRequest::isExistenceNetwork());
  EXPECT_EQ(get(server_.url("/typed?type=text/html")).successes, 1);
}

TEST_F(DataRequestTest, PostsAFormBodyAndTheUserAgentWhenSet) {
  // The dictionary becomes key=value pairs joined by &, here "inid=7&type=98".
  Outcome withForm = post(server_.url("/echo"), Value::Dictionary{{"inid", "7"}, {"type", "98"}}, "Agent/1.0 zrq/1.0");
  ASSERT_EQ(withForm.successes, 1) << withForm.error.message;
  EXPECT_EQ(withForm.reply["body"], Value("inid=7&type=98"));
  EXPECT_EQ(withForm.reply["type"], Value("application/x-www-form-urlencoded"));
  EXPECT_EQ(withForm.reply["agent"], Value("Agent/1.0 zrq/1.0"));

  Outcome empty = post(server_.url("/echo"), Value());
  ASSERT_EQ(empty.successes, 1);
  EXPECT_EQ(empty.reply["body"], Value(""));
  // An empty POST still states a Content-Length of 0 rather than leaving the header out.
  EXPECT_EQ(empty.reply["length"], Value("0"));
  EXPECT_EQ(empty.reply["agent"], Value(plat::HttpClient::defaultUserAgent()));
}

TEST_F(DataRequestTest, LoginCookiesGoOnlyToTheirOwnHost) {
  UserManager::shareInstance().setCookieString({{"sid", "s3cret", "127.0.0.1"}, {"lang", "zh", ".other.example"}});

  EXPECT_EQ(get(server_.url("/typed?type=text/html")).successes, 1);
  EXPECT_EQ(server_.requests().back().header("Cookie"), "sid=s3cret;");

  // The same server under another host name is another host.
  EXPECT_EQ(get(server_.url("/typed?type=text/html", "localhost")).successes, 1);
  EXPECT_FALSE(server_.requests().back().headers.count("Cookie"));

  // Nor does a redirect carry the cookie to another host.
  EXPECT_EQ(get(server_.url("/to-other-host")).successes, 1);
  auto seen = server_.requests();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[seen.size() - 2].header("Cookie"), "sid=s3cret;");
  EXPECT_EQ(seen.back().path, "/typed");
  EXPECT_FALSE(seen.back().headers.count("Cookie"));

  // POSTs carry no login cookie.
  post(server_.url("/echo"), Value());
  EXPECT_FALSE(server_.requests().back().headers.count("Cookie"));
}

TEST_F(DataRequestTest, ManyRequestsInFlightEachAnswerOnce) {
  // Sized up front and never grown, because the callbacks keep references to its elements.
  std::vector<Outcome> outcomes(12);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    auto [s, f] = record(outcomes[i]);
    // GET refuses application/json, so requests 0, 3, 6 and 9 fail and the other eight POSTs
    // succeed. Mixing the two shows that answers do not cross over between requests.
    if (i % 3 == 0) {
      DataRequest().getForUrl(server_.url("/typed?type=application/json"), s, f);
    } else {
      DataRequest().PostForUrl(server_.url("/typed?type=text/json"), Value(), s, f);
    }
  }
  ASSERT_TRUE(loop_->drain(10));
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_EQ(outcomes[i].calls(), 1);
    EXPECT_EQ(outcomes[i].successes, i % 3 == 0 ? 0 : 1);
    EXPECT_TRUE(outcomes[i].allOnMain);
  }
}

}  // namespace
