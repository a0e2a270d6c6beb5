/*
 * Serves HTTP or HTTPS on the loopback address for tests and keeps a record of the requests it
 * gets. Construction already binds the port, so addresses can be built before start() puts the
 * listening loop on its own thread. Connection threads add to the record under the mutex and tests
 * read copies of it. Destruction stops the loop and joins the thread.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/TestAuthority.h"

namespace testsupport {

namespace {
// The starting value is the largest index, so it fails the range check in the post-routing handler
// until this thread has recorded a request.
thread_local std::size_t recording = static_cast<std::size_t>(-1);  // this thread's request on the list
}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
  auto it = headers.find(name);  // httplib's header map compares case-insensitively
  return it == headers.end() ? std::string() : it->second;
}

LocalHttpServer::LocalHttpServer(int port) : server_(std::make_unique<httplib::Server>()) { bind(port); }

LocalHttpServer::LocalHttpServer(Https https, int port) : https_(true) {
  // The certificate decides for both files: when it is empty, the key file is replaced too, so
  // that the two match.
  if (https.certificateFile.empty()) {
    https.certificateFile = TestAuthority::shared().certificateFile();
    https.keyFile = TestAuthority::shared().keyFile();
  }
  server_ = std::make_unique<httplib::SSLServer>(https.certificateFile.c_str(), https.keyFile.c_str());
  bind(port);
}

void LocalHttpServer::bind(int port) {
  // Recorded before routing, so a request is on the list before its reply leaves.
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    RecordedRequest r{req.method, req.path, {}, req.headers, req.body};
    // Rebuilt from the parsed parameters, so it need not match the query text as sent.
    for (const auto& [k, v] : req.params) r.query += (r.query.empty() ? "" : "&") + k + "=" + v;
    std::lock_guard lock(m_);
    requests_.push_back(std::move(r));
    // An index rather than a pointer, because the list may move its records as it grows.
    recording = requests_.size() - 1;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // The body is read after routing starts: it joins its record once the handler
  // has run, still before the reply leaves (pre- and post-routing of one request
  // run on its connection's thread).
  server_->set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    std::lock_guard lock(m_);
    if (recording < requests_.size()) requests_[recording].body = req.body;
  });
  // Port 0 lets the system choose; a fixed port that cannot be bound leaves port_ at -1.
  if (port == 0)
    port_ = server_->bind_to_any_port("127.0.0.1");
  else
    port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
}

LocalHttpServer::~LocalHttpServer() {
  // Set before stop(), so that handlers waiting in sleepUnlessStopped return and do not hold up
  // the join.
  stopping_ = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void LocalHttpServer::start() {
  // The listening call blocks, hence the thread. The wait below keeps start() from returning
  // before the server runs.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LocalHttpServer::url(const std::string& path, const std::string& host) const {
  return (https_ ? "https://" : "http://") + host + ":" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> LocalHttpServer::requests() const {
  std::lock_guard lock(m_);
  return requests_;
}

std::vector<std::string> LocalHttpServer::paths() const {
  std::lock_guard lock(m_);
  std::vector<std::string> out;
  out.reserve(requests_.size());
  for (const RecordedRequest& r : requests_) out.push_back(r.path);
  return out;
}

std::size_t LocalHttpServer::requestCount() const {
  std::lock_guard lock(m_);
  return requests_.size();
}

void LocalHttpServer::sleepUnlessStopped(double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!stopping_ && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int LocalHttpServer::unusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for a free port, which getsockname then reads back. The result stays 0
  // if either call fails.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);  // bound but never listening: connections are refused
  return port;
}

}  // namespace testsupport
