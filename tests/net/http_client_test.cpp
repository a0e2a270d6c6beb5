// The HTTP client against real local servers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/foundation/BuildSettings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/TestSupport.h"

using plat::HttpClient;
using plat::HttpRequest;
using plat::HttpResult;
using plat::Value;
using testsupport::LocalHttpServer;

namespace {

class HttpClientTest : public testsupport::AppTest {
 protected:
  // The routes are registered before start(), so no handler is added while the server's thread is
  // already answering requests.
  void SetUp() override {
    AppTest::SetUp();
    auto& s = server_.server();
    // Six megabytes is far more than one socket read usually returns, so the size check in the
    // test shows that the pieces of a body are joined to the end.
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(6 * 1024 * 1024, 'x'), "application/octet-stream");
    });
    // The odd capitals and the charset are deliberate input: the client has to hand on the bare
    // lower-case media type, and has to find the header whatever the case of the name asked for.
    s.Get("/typed", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Answer", "42");
      res.set_content("{}", "Text/HTML; charset=UTF-8");
    });
    s.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/typed"); });
    // Redirects to itself, so only the client's own limit can end the chain.
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // The target has a GET handler only. A client that repeated the POST there would not get the
    // 200 the test expects.
    s.Post("/see-other", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/typed", 303); });
    // Joins the received type and body with a bar, so that one string comparison checks both.
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    // The five seconds must outlast the 0.3-second limits used below, otherwise those tests would
    // receive "late" instead of a time-out.
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server_.sleepUnlessStopped(5);
      res.set_content("late", "text/plain");
    });
    server_.start();
  }
  LocalHttpServer server_;
};

// Fills in the address alone. Callers change the method, body or time limit afterwards, and
// whatever they leave keeps the default of HttpRequest.
HttpRequest get(const std::string& url) {
  HttpRequest r;
  r.url = url;
  return r;
}

TEST_F(HttpClientTest, ReadsWholeBodyStatusHeadersAndMediaType) {
  HttpResult big = HttpClient::perform(get(server_.url("/big")));
  // The text after << is evaluated only when the assertion fails, so error is read only when there
  // is one.
  ASSERT_TRUE(big.ok()) << big.error->message;
  EXPECT_EQ(big.response.status, 200);
  EXPECT_EQ(big.response.body.size(), 6u * 1024 * 1024);

  HttpResult typed = HttpClient::perform(get(server_.url("/typed")));
  ASSERT_TRUE(typed.ok());
  EXPECT_EQ(typed.response.contentType, "text/html");
  EXPECT_EQ(typed.response.header("x-answer"), "42");
}

TEST_F(HttpClientTest, FollowsRedirectsUpToALimit) {
  HttpResult hop = HttpClient::perform(get(server_.url("/hop")));
  ASSERT_TRUE(hop.ok());
  EXPECT_EQ(hop.response.status, 200);
  // The result names the address that finally answered, not the one asked for.
  EXPECT_EQ(hop.response.url, server_.url("/typed"));
  EXPECT_EQ(hop.response.header("X-Answer"), "42");  // headers of the final reply only

  HttpResult loop = HttpClient::perform(get(server_.url("/loop")));
  ASSERT_FALSE(loop.ok());
  EXPECT_EQ(loop.error->domain, plat::kUrlErrorDomain);
  EXPECT_EQ(loop.error->code, plat::urlerror::TooManyRedirects);
  // The first call cost two requests, /hop and /typed. That leaves at most six for /loop: the
  // first one and five followed redirects.
  EXPECT_LE(server_.requestCount(), 2u + 6u);

  // A POST answered with 303 continues as a GET, as browsers do.
  HttpRequest post = get(server_.url("/see-other"));
  post.method = "POST";
  post.setFormBody(Value::Dictionary{{"a", "1"}});
  HttpResult seeOther = HttpClient::perform(post);
  ASSERT_TRUE(seeOther.ok());
  EXPECT_EQ(seeOther.response.status, 200);
  EXPECT_EQ(server_.requests().back().method, "GET");
}

TEST_F(HttpClientTest, SendsFormAndJsonBodies) {
  HttpRequest form = get(server_.url("/echo"));
  form.method = "POST";
  // The pairs are sent in key order (list, n, name), not as written here. An array repeats its key
  // with encoded brackets, a space becomes %20 rather than a plus, and each Chinese character
  // becomes its three UTF-8 bytes.
  form.setFormBody(Value::Dictionary{{"name", "张 三&"}, {"n", 3}, {"list", Value::Array{"a", "b"}}});
  EXPECT_EQ(HttpClient::perform(form).response.body,
            "application/x-www-form-urlencoded|list%5B%5D=a&list%5B%5D=b&n=3&name=%E5%BC%A0%20%E4%B8%89%26");

  HttpRequest json = get(server_.url("/echo"));
  json.method = "POST";
  json.setJsonBody(Value::Dictionary{{"k", "v"}});
  EXPECT_EQ(HttpClient::perform(json).response.body, "application/json|{\"k\":\"v\"}");
}

TEST_F(HttpClientTest, TransportFailuresEndInOneErrorOnTheMainQueue) {
  struct Case {
    std::string url;
    // In seconds. Only /slow needs a limit of its own; the cases with 0 fail without waiting for a
    // reply.
    double timeout;
    long code;
  };
  // The last two cases keep two codes apart: a well-formed address with a scheme the client does
  // not speak is UnsupportedUrl, while text that is no address at all is BadUrl.
  const Case cases[] = {
      {server_.url("/slow"), 0.3, plat::urlerror::TimedOut},
      {"http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort()) + "/", 0,
       plat::urlerror::CannotConnectToHost},
      {"ftp://127.0.0.1/file", 0, plat::urlerror::UnsupportedUrl},
      {"not an address", 0, plat::urlerror::BadUrl},
  };
  for (const Case& c : cases) {
    HttpRequest r = get(c.url);
    r.timeout = c.timeout;
    int calls = 0;
    bool onMain = false;
    HttpResult got;
    // The callback writes to variables of this round by reference, so it has to run before the
    // round ends. The drain below sees to that, and its ten seconds leave ample room for the
    // 0.3-second time-out.
    HttpClient::send(r, [&](HttpResult result) {
      ++calls;
      onMain = loop_->isMainThread();
      got = std::move(result);
    });
    ASSERT_TRUE(loop_->drain(10));
    EXPECT_EQ(calls, 1) << c.url;
    EXPECT_TRUE(onMain);
    ASSERT_FALSE(got.ok()) << c.url;
    EXPECT_EQ(got.error->code, c.code) << c.url << ": " << got.error->message;
    // Status 0 tells a failed transport from a server's error reply, which would carry its own
    // status.
    EXPECT_EQ(got.response.status, 0);
  }
}

TEST_F(HttpClientTest, TimeOutDefaultsComeFromTheBuildSetting) {
  EXPECT_DOUBLE_EQ(HttpClient::defaultTimeout(), 60);
  // The request sets no limit itself, so the setting applies. With the usual 60 seconds /slow
  // would have answered after five and the call would have succeeded.
  plat::BuildSettings::override("http_timeout", "0.3");
  HttpResult r = HttpClient::perform(get(server_.url("/slow")));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->code, plat::urlerror::TimedOut);
  // A text that holds no number falls back to the built-in 60 instead of giving a limit of zero.
  plat::BuildSettings::override("http_timeout", "nonsense");
  EXPECT_DOUBLE_EQ(HttpClient::defaultTimeout(), 60);
}

// A server whose certificate no authority signed is refused; nothing turns the
// check off.
TEST_F(HttpClientTest, RefusesAnUntrustedCertificate) {
  testsupport::TempDir dir;
  // Makes a self-signed certificate with the openssl command, which must be on the path. The key
  // is left without a passphrase (-nodes) so that the server can load it unattended.
  std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                    dir.file("key.pem") + " -out " + dir.file("cert.pem") + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  httplib::SSLServer tls(dir.file("cert.pem").c_str(), dir.file("key.pem").c_str());
  int hits = 0;
  tls.Get("/", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content("{}", "application/json");
  });
  // The port is bound before the thread starts, so its number is known here and an early
  // connection does not depend on how soon the thread runs.
  int port = tls.bind_to_any_port("127.0.0.1");
  std::thread t([&] { tls.listen_after_bind(); });
  HttpResult r = HttpClient::perform(get("https://127.0.0.1:" + std::to_string(port) + "/"));
  tls.stop();
  // Joined before the first ASSERT, because a failed ASSERT returns at once and destroying a
  // joinable std::thread ends the process. The join also makes hits, written on the server's
  // thread, readable here.
  t.join();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->code, plat::urlerror::ServerCertificateUntrusted) << r.error->message;
  // The handshake fails first, so the request itself is never sent.
  EXPECT_EQ(hits, 0);
}

// The authority named by `extra_ca_file` is trusted beside the system's ones:
// its server is reached; another authority's server is still refused.
TEST_F(HttpClientTest, TrustsTheExtraAuthorityAndStillChecksEverythingElse) {
  LocalHttpServer trusted(LocalHttpServer::Https{});
  LocalHttpServer foreign(LocalHttpServer::Https{testsupport::TestAuthority::stranger().certificateFile(),
                                                 testsupport::TestAuthority::stranger().keyFile()});
  for (LocalHttpServer* s : {&trusted, &foreign}) {
    s->server().Get("/",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    s->start();
  }
  // Without the setting even the first server is refused, which shows that the success below comes
  // from the setting.
  EXPECT_EQ(HttpClient::perform(get(trusted.url("/"))).error->code, plat::urlerror::ServerCertificateUntrusted);

  plat::BuildSettings::override("extra_ca_file", testsupport::TestAuthority::shared().caFile());
  HttpResult ok = HttpClient::perform(get(trusted.url("/")));
  ASSERT_TRUE(ok.ok()) << ok.error->message;
  EXPECT_EQ(ok.response.status, 200);
  EXPECT_FALSE(HttpClient::perform(get(foreign.url("/"))).ok());
  EXPECT_EQ(foreign.requestCount(), 0u);
  // The refused attempt made before the override is not counted, as it ended in the handshake.
  EXPECT_EQ(trusted.requestCount(), 1u);
  plat::BuildSettings::reset();
}

// Needs no server: the replies are built by hand. The status is judged before the body, so an
// empty body passes with 200 but is BadStatus with 404. Whitespace counts as empty, and a
// top-level array, text or number is as good as an object.
TEST(JsonReply, AcceptsAny2xxJsonOfAnAcceptedTypeAndAnEmptyBody) {
  struct Case {
    int status;
    std::string type;
    std::string body;
    long code;         // 0: accepted
    std::string json;  // the value carried, as JSON ("null" for nothing)
  };
  const Case cases[] = {
      {200, "text/html", R"({"code":200})", 0, R"({"code":200})"},
      {201, "text/html", "{}", 0, "{}"},
      {200, "text/html", "", 0, "null"},
      {204, "text/html", " \n", 0, "null"},
      {200, "text/html", "[1,2]", 0, "[1,2]"},
      {200, "text/html", "\"text\"", 0, "\"text\""},
      {200, "text/html", "200", 0, "200"},
      {500, "text/html", R"({"code":200})", plat::replyerror::BadStatus, ""},
      {404, "text/html", "", plat::replyerror::BadStatus, ""},
      {200, "application/json", "{}", plat::replyerror::UnacceptableContentType, ""},
      {200, "", "{}", plat::replyerror::UnacceptableContentType, ""},
      {200, "text/html", "<html>oops</html>", plat::replyerror::NotJson, ""},
      {200, "text/html", "{\"a\":", plat::replyerror::NotJson, ""},
  };
  for (const Case& c : cases) {
    plat::HttpResponse r;
    r.status = c.status;
    r.contentType = c.type;
    r.body = c.body;
    // Starts with a marker value, so the "null" cases prove that an accepted empty body overwrites
    // the output.
    Value out = Value("unchanged");
    auto error = plat::readJsonReply(r, {"text/html"}, &out);
    if (c.code == 0) {
      EXPECT_FALSE(error) << c.body;
      EXPECT_EQ(out.toJson(), c.json) << c.body;
    } else {
      ASSERT_TRUE(error) << c.status << " " << c.type << " " << c.body;
      EXPECT_EQ(error->domain, plat::kReplyErrorDomain);
      EXPECT_EQ(error->code, c.code) << c.body;
      EXPECT_FALSE(error->message.empty());
    }
  }
  plat::HttpResponse fail;
  fail.status = 500;
  // The output pointer may be null here because a bad status leaves no value to store.
  EXPECT_EQ(plat::readJsonReply(fail, {"text/html"}, nullptr)->message, "Request failed: internal server error (500)");
}

TEST(UrlParts, SplitsAbsoluteAddressesOnly) {
  auto p = plat::parseUrl("HTTPS://Shop.Example.COM/a/b?x=1");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->scheme, "https");
  EXPECT_EQ(p->host, "shop.example.com");
  // No port is written in the address, so it follows from the scheme.
  EXPECT_EQ(p->port, 443);
  EXPECT_EQ(p->path, "/a/b");
  EXPECT_EQ(p->query, "x=1");
  // The brackets only separate an IPv6 host from its port and are not part of the host.
  EXPECT_EQ(plat::parseUrl("http://[::1]:8080")->host, "::1");
  EXPECT_EQ(plat::parseUrl("http://127.0.0.1:8080")->path, "/");
  EXPECT_FALSE(plat::parseUrl("/relative/path"));
  EXPECT_FALSE(plat::parseUrl(""));
}

// The ? or # stays and an ellipsis replaces what follows, so a log shows that something was cut
// without showing the tokens.
TEST(AddressForLog, LeavesOutTheQueryAndTheFragment) {
  EXPECT_EQ(plat::addressForLog("https://s.example/done?platform=weixin&access_token=T"), "https://s.example/done?…");
  EXPECT_EQ(plat::addressForLog("https://s.example/p#token=T"), "https://s.example/p#…");
  EXPECT_EQ(plat::addressForLog("https://s.example/p"), "https://s.example/p");
}

}  // namespace
