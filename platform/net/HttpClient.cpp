/*
 * Carries out HTTP requests with libcurl and turns each outcome into either a response or an
 * error. A blocking call sets up one curl handle, whose callbacks collect the status, headers and
 * body in a Sink on the stack while the transfer runs; the asynchronous form runs that call on a
 * worker and delivers the result on the main thread. Helpers build form and JSON bodies beforehand
 * and check and parse a JSON reply afterwards.
 */
#include "platform/net/HttpClient.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/Url.h"

namespace plat {

namespace {

std::string lower(std::string_view s) { return asciiLower(s); }

// For header lines this also drops the line ending that curl leaves on the data.
std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Adds the certificates of the build setting `extra_ca_file` to the trust store
// that curl has filled with the system's authorities. Verification stays on: a
// server must still present a chain to one of them for its own host name.
CURLcode addExtraAuthority(CURL*, void* sslctx, void* path) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
  FILE* f = std::fopen(static_cast<const std::string*>(path)->c_str(), "r");
  if (!f) return CURLE_SSL_CACERT_BADFILE;
  int added = 0;
  while (X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr)) {
    // The store takes its own reference to the certificate, so this one is released whether or not
    // it was added.
    if (X509_STORE_add_cert(store, cert) == 1) ++added;
    X509_free(cert);
  }
  std::fclose(f);
  // A file that yields no certificate fails the connection, and transportError reports this code
  // as SecureConnectionFailed.
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// One exchange's collected reply. Headers restart with each status line, so only
// the final reply's headers remain after redirects.
struct Sink {
  // Borrowed from the caller of perform, and read by the callbacks during the transfer.
  const HttpRequest* request = nullptr;
  std::string body;
  HttpHeaders headers;
  int status = 0;        // of the reply whose headers arrived last
  bool failed = false;   // out of memory while collecting
  bool stopped = false;  // the body stream or the cancel test stopped it
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  // With a body stream, each piece goes straight to it and `body` stays empty, so the final
  // response has no body text either. The stream also gets the status, since pieces of an error
  // page arrive here just like those of a success.
  if (sink->request->bodyStream) {
    bool go = false;
    // An exception must not unwind through curl's C frames, so it counts as a request to stop.
    try {
      go = sink->request->bodyStream(sink->status, sink->headers, std::string_view(data, n));
    } catch (...) {
      go = false;
    }
    if (!go) {
      // Returning fewer bytes than were offered ends the transfer with a write error; this flag
      // lets perform tell a deliberate stop from a real failure.
      sink->stopped = true;
      return 0;
    }
    return n;
  }
  try {
    sink->body.append(data, n);
  } catch (...) {
    sink->failed = true;
    return 0;  // makes curl stop with a write error
  }
  return n;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* sink = static_cast<Sink*>(user);
  const HttpRequest& request = *sink->request;
  // Cancellation is tested before progress is reported, so a cancelled request gets no further
  // progress call from here.
  if (request.cancelled && request.cancelled()) {
    sink->stopped = true;
    return 1;  // makes curl stop
  }
  // Calls before any byte is expected or received are skipped. An unknown size comes from curl as
  // 0 and is passed on as -1: 500 bytes of an unknown total give (500, -1).
  if (request.progress && (now > 0 || total > 0))
    request.progress(static_cast<long long>(now), total > 0 ? static_cast<long long>(total) : -1);
  return 0;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  // A status line starts a new reply, so the headers of a redirect or an interim reply are dropped
  // here.
  if (line.rfind("HTTP/", 0) == 0) {
    sink->headers.clear();
    std::size_t space = line.find(' ');
    // Takes the three characters after the first space: `HTTP/1.1 404 Not Found` gives 404.
    // Without a space the status is 0.
    sink->status = space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    sink->headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  return n;
}

// Maps curl's many codes to the few error kinds that callers tell apart; codes not listed stay
// Unknown. Curl's own detail, when there is one, follows the fixed text in brackets.
HttpError transportError(CURLcode code, const char* detail) {
  long kind = urlerror::Unknown;
  const char* text = "The request failed.";
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      kind = urlerror::TimedOut, text = "The request timed out.";
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      kind = urlerror::CannotFindHost, text = "A server with the specified host name could not be found.";
      break;
    case CURLE_COULDNT_CONNECT:
      kind = urlerror::CannotConnectToHost, text = "Could not connect to the server.";
      break;
    case CURLE_TOO_MANY_REDIRECTS:
      kind = urlerror::TooManyRedirects, text = "Too many HTTP redirects.";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      kind = urlerror::ServerCertificateUntrusted, text = "The certificate for this server is invalid.";
      break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      kind = urlerror::SecureConnectionFailed, text = "A TLS error caused the secure connection to fail.";
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      kind = urlerror::UnsupportedUrl, text = "Unsupported URL.";
      break;
    case CURLE_URL_MALFORMAT:
      kind = urlerror::BadUrl, text = "Bad URL.";
      break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      kind = urlerror::ConnectionLost, text = "The network connection was lost.";
      break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      kind = urlerror::BadServerResponse, text = "The server's reply could not be read.";
      break;
    default:
      break;
  }
  std::string message = text;
  if (detail && *detail) message += std::string(" (") + detail + ")";
  return {kUrlErrorDomain, kind, message};
}

// Rounds up so that a tiny positive time does not become 0, which curl takes as a request for its
// default: 0.0002 seconds gives 1 ms, not 0.
long millis(double seconds) { return static_cast<long>(std::ceil(seconds * 1000)); }

const char* reasonPhrase(int status) {
  switch (status) {
    case 400:
      return "bad request";
    case 401:
      return "unauthorized";
    case 403:
      return "forbidden";
    case 404:
      return "not found";
    case 405:
      return "method not allowed";
    case 408:
      return "request timeout";
    case 429:
      return "too many requests";
    case 500:
      return "internal server error";
    case 501:
      return "not implemented";
    case 502:
      return "bad gateway";
    case 503:
      return "service unavailable";
    case 504:
      return "gateway timeout";
    default:
      // Codes without a phrase of their own fall back to their class: 599 is a server error, 418 a
      // client error, and 302, which can arrive when redirects are not followed, is unexpected.
      return status >= 500 ? "server error" : status >= 400 ? "client error" : "unexpected status";
  }
}

// Flattens a value into `key=value` pairs joined by `&`, extending the key at each level of
// nesting. With key `a`, the value {"b": [1, 2]} gives the key `a[b][]` twice, with 1 and then 2.
// The whole key is percent-encoded only when a pair is written, so the brackets added on the way
// are handled along with it. Empty dictionaries and arrays write nothing.
void appendForm(std::string& out, const std::string& key, const Value& v) {
  auto add = [&](const std::string& text, bool withValue) {
    if (!out.empty()) out += '&';
    out += percentEncode(key);
    if (withValue) out += '=' + percentEncode(text);
  };
  switch (v.type()) {
    case Value::Type::Dictionary:
      for (const auto& [k, item] : v.asDictionary()) appendForm(out, key + "[" + k + "]", item);
      break;
    case Value::Type::Array:
      for (const auto& item : v.asArray()) appendForm(out, key + "[]", item);
      break;
    case Value::Type::String:
      add(v.asString(), true);
      break;
    case Value::Type::Integer:
      add(std::to_string(v.asInteger()), true);
      break;
    case Value::Type::Boolean:
      add(v.asBool() ? "1" : "0", true);
      break;
    case Value::Type::Real: {
      char buf[40];
      // Seventeen significant digits are enough to read back the same double, at the price of
      // longer text: 0.1 is written as 0.10000000000000001.
      std::snprintf(buf, sizeof buf, "%.17g", v.asReal());
      add(buf, true);
      break;
    }
    case Value::Type::Null:
      // Null writes the bare key without `=`, which keeps it distinct from an empty string,
      // written as `key=`.
      add({}, false);
      break;
    default:
      add(v.toJson(), true);
      break;
  }
}

}  // namespace

void HttpRequest::setHeader(std::string name, std::string value) {
  // Names are compared without regard to case, so setting `content-type` replaces an existing
  // `Content-Type`. All earlier entries of that name go, and the new one is added at the end with
  // the caller's spelling.
  std::string key = lower(name);
  std::erase_if(headers, [&](const auto& h) { return lower(h.first) == key; });
  headers.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::setFormBody(const Value& fields) {
  body = formEncode(fields);
  setHeader("Content-Type", "application/x-www-form-urlencoded");
}

void HttpRequest::setJsonBody(const Value& json) {
  body = json.toJson();
  setHeader("Content-Type", "application/json");
}

// Returns the first match, so later headers of the same name are seen only by reading `headers`
// directly. An absent header and an empty one both give an empty string.
std::string HttpResponse::header(std::string_view name) const {
  std::string key = lower(name);
  for (const auto& [n, v] : headers)
    if (lower(n) == key) return v;
  return {};
}

std::string formEncode(const Value& fields) {
  std::string out;
  for (const auto& [k, v] : fields.asDictionary()) appendForm(out, k, v);
  return out;
}

double HttpClient::defaultTimeout() {
  std::string text = BuildSettings::get("http_timeout");
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // Text that does not start with a number, and values that are zero, negative or not finite, give
  // 60 seconds. Trailing text is ignored, so `30s` counts as 30.
  if (text.empty() || end == text.c_str() || !std::isfinite(v) || v <= 0) return 60;
  return v;
}

const char* HttpClient::defaultUserAgent() { return "appshell/1.0"; }

// Blocks until the transfer ends, so it belongs on a worker thread. Failures of the transfer come
// back in `error`, while an HTTP status such as 404 is a normal response that the caller must
// check.
HttpResult HttpClient::perform(const HttpRequest& request) {
  HttpResult result;
  const CurlLibrary* lib = curlLibrary();
  CURL* h = lib ? lib->easy_init() : nullptr;
  if (!h) {
    result.error = HttpError{kUrlErrorDomain, urlerror::Unknown, "The request could not be started."};
    return result;
  }
  Sink sink;
  sink.request = &request;
  char errbuf[CURL_ERROR_SIZE] = {0};
  double timeout = request.timeout > 0 ? request.timeout : defaultTimeout();
  // Without a value of its own, connecting gets at most 15 seconds and never more than the whole
  // request: a timeout of 5 gives 5, one of 60 gives 15.
  double connectTimeout = request.connectTimeout > 0 ? request.connectTimeout : std::min(15.0, timeout);

  lib->easy_setopt(h, CURLOPT_URL, request.url.c_str());
  lib->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same schemes, so a server cannot send the client on to a local file
  // or another protocol.
  lib->easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
  lib->easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
  lib->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string extraAuthority = BuildSettings::get("extra_ca_file");
  if (!extraAuthority.empty()) {
    lib->easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, addExtraAuthority);
    // Curl keeps only this pointer and hands it to addExtraAuthority during the handshake, so the
    // string must live until easy_perform returns.
    lib->easy_setopt(h, CURLOPT_SSL_CTX_DATA, &extraAuthority);
  }
  lib->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, millis(connectTimeout));
  lib->easy_setopt(h, CURLOPT_TIMEOUT_MS, millis(timeout));
  lib->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for time-outs
  lib->easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  lib->easy_setopt(h, CURLOPT_USERAGENT, defaultUserAgent());
  lib->easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  lib->easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  lib->easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  lib->easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  lib->easy_setopt(h, CURLOPT_HEADERDATA, &sink);
  if (request.progress || request.cancelled) {
    lib->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    lib->easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
    // Curl calls the progress function only when this is turned off.
    lib->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  }

  std::string method = request.method.empty() ? "GET" : request.method;
  for (auto& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (method == "GET") {
    lib->easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    lib->easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    if (method == "POST") {
      lib->easy_setopt(h, CURLOPT_POST, 1L);
    } else {
      // CURLOPT_POSTFIELDS below makes this a request with a body, and this option changes only
      // the method word, so PUT or DELETE send their body the way POST does.
      lib->easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // The explicit size lets the body hold zero bytes, which would otherwise end it early. Curl
    // does not copy the data given to CURLOPT_POSTFIELDS, so `request` must stay unchanged during
    // the transfer.
    lib->easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    lib->easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
  }

  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    // The caller's agent replaces the default through the same option.
    if (lower(name) == "user-agent") {
      lib->easy_setopt(h, CURLOPT_USERAGENT, value.c_str());
      continue;
    }
    // Curl reads `Name:` with nothing after it as an order to remove that header, so an empty
    // value is written as `Name;`, which sends the header empty.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    headers = lib->slist_append(headers, line.c_str());
  }
  headers = lib->slist_append(headers, "Expect:");  // no 100-continue round trip for bodies
  lib->easy_setopt(h, CURLOPT_HTTPHEADER, headers);

  CURLcode rc = lib->easy_perform(h);

  long status = 0;
  lib->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  char* effective = nullptr;
  lib->easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
  char* contentType = nullptr;
  lib->easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);

  // The strings read from the handle belong to it, so they are copied into the result before
  // easy_cleanup.
  if (rc == CURLE_OK) {
    result.response.status = static_cast<int>(status);
    result.response.url = effective ? effective : request.url;
    result.response.headers = std::move(sink.headers);
    if (contentType) {
      std::string_view ct(contentType);
      // Drops parameters and case, so `Application/JSON; charset=utf-8` becomes
      // `application/json`, the form readJsonReply compares.
      result.response.contentType = lower(trim(ct.substr(0, ct.find(';'))));
    }
    result.response.body = std::move(sink.body);
  } else if (sink.stopped) {
    // The sink's flags are looked at before curl's code, which for a callback that stopped the
    // transfer would say only that writing failed or was aborted.
    result.error = HttpError{kUrlErrorDomain, urlerror::Cancelled, "The request was stopped."};
  } else if (sink.failed) {
    result.error = HttpError{kUrlErrorDomain, urlerror::Unknown, "The reply was too large to hold in memory."};
  } else {
    result.error = transportError(rc, errbuf);
  }
  // Curl uses the header list without copying it, so it is freed only after the transfer.
  lib->slist_free_all(headers);
  lib->easy_cleanup(h);
  return result;
}

void HttpClient::send(HttpRequest request, std::function<void(HttpResult)> completion) {
  dispatchBackground([request = std::move(request), completion = std::move(completion)]() mutable {
    HttpResult result;
    try {
      result = perform(request);
    } catch (...) {
      // Starts from a fresh result so that nothing half filled reaches the completion beside the
      // error.
      result = HttpResult{};
      result.error = HttpError{kUrlErrorDomain, urlerror::Unknown, "The request failed."};
    }
    // The completion moves along with the result, so it is called on the main thread for success
    // and failure alike.
    dispatchMain([completion = std::move(completion), result = std::move(result)]() mutable {
      if (completion) completion(std::move(result));
    });
  });
}

// Tests run from the outside in: status, content type, blank body, then the JSON itself. Nothing
// returned means success, and `out` is written only then.
std::optional<HttpError> readJsonReply(const HttpResponse& response, const std::vector<std::string>& accepted,
                                       Value* out) {
  if (response.status < 200 || response.status > 299) {
    return HttpError{
        kReplyErrorDomain, replyerror::BadStatus,
        "Request failed: " + std::string(reasonPhrase(response.status)) + " (" + std::to_string(response.status) + ")"};
  }
  // This is an exact comparison, so `accepted` must hold lower-case types without parameters. A
  // blank body does not excuse a reply from this test.
  if (std::find(accepted.begin(), accepted.end(), response.contentType) == accepted.end()) {
    return HttpError{kReplyErrorDomain, replyerror::UnacceptableContentType,
                     "Request failed: unacceptable content-type: " +
                         (response.contentType.empty() ? std::string("(none)") : response.contentType)};
  }
  // A body of only white space counts as success with an empty Value, though a JSON parser would
  // refuse it.
  if (trim(response.body).empty()) {
    if (out) *out = Value();
    return std::nullopt;
  }
  std::string why;
  auto parsed = Value::fromJson(response.body, &why);
  if (!parsed) {
    return HttpError{kReplyErrorDomain, replyerror::NotJson, "The reply is not valid JSON."};
  }
  if (out) *out = std::move(*parsed);
  return std::nullopt;
}

}  // namespace plat
