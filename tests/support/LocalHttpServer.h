// A real HTTP server on 127.0.0.1 at a free port, for tests of everything that
// talks to a server. Handlers are cpp-httplib's; every request is recorded. An
// https server presents a certificate of the test authority (TestAuthority),
// which the client trusts once the build setting `extra_ca_file` names it.
#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct RecordedRequest {
  std::string method;
  std::string path;  // without the query
  std::string query;
  httplib::Headers headers;
  std::string body;
  std::string header(const std::string& name) const;
};

class LocalHttpServer {
 public:
  // Binds at once, to a free port or to `port`; start() after adding handlers.
  explicit LocalHttpServer(int port = 0);
  // An https server with the shared test authority's certificate for 127.0.0.1
  // (or the certificate and key files given).
  struct Https {
    std::string certificateFile, keyFile;  // empty: the shared authority's
  };
  explicit LocalHttpServer(Https https, int port = 0);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return *server_; }
  void start();
  int port() const { return port_; }
  // "http://127.0.0.1:<port><path>" (https for an https server); `host` may name
  // another host for the same server.
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;
  std::string origin(const std::string& host = "127.0.0.1") const { return url("", host); }
  // A web engine keeps connections open, and a kept-alive one would hold the
  // server's shutdown for seconds: this server closes each after one request.
  void oneRequestPerConnection() { server_->set_keep_alive_max_count(1); }

  std::vector<RecordedRequest> requests() const;
  std::size_t requestCount() const;
  // The paths asked for so far, in order.
  std::vector<std::string> paths() const;

  // For slow handlers: waits up to `seconds`, ending early when the server stops.
  void sleepUnlessStopped(double seconds);

  // A port on 127.0.0.1 where nothing listens.
  static int unusedPort();

 private:
  void bind(int port);
  std::unique_ptr<httplib::Server> server_;
  bool https_ = false;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex m_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace testsupport
