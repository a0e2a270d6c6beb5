// The parts of an absolute http(s) address that requests and cookies need.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct UrlParts {
  std::string scheme;  // lower case: "http", "https", ...
  std::string host;    // lower case, without brackets for IPv6
  int port = 0;        // the explicit or the scheme's default port (0 when unknown)
  std::string path;    // "/" when the address has none
  std::string query;   // without the "?"
};

// Nothing when the text is not an absolute address with a host.
std::optional<UrlParts> parseUrl(std::string_view url);

// Whether the text is a web address: "http://" or "https://", the scheme in any
// letter case (schemes are compared without case), and something after it. The
// check for anything that is loaded, played or opened as a web page.
bool isWebAddress(std::string_view address);
// The same with the scheme written in lower case only: where a text counts as
// an address when it begins with "http" as written, and any other text is
// shared, shown or looked up as it is ("HTTPS://x" is text there).
bool isLowerCaseWebAddress(std::string_view address);
// A web address that also parses with a host ("http:///x" and "http://:80" do
// not): for addresses that a server hands over to be opened.
bool isWebAddressWithHost(std::string_view address);

// ASCII lower case (host names, header names, media types).
std::string asciiLower(std::string_view text);

// Percent-encodes everything but the unreserved characters A-Z a-z 0-9 - . _ ~
std::string percentEncode(std::string_view text);
// The address without its query and fragment, for log lines: a query may carry
// tokens (a login's forward address does).
std::string addressForLog(std::string_view url);
// Decodes percent escapes and "+" (a blank in a query); a malformed escape stays as it is.
std::string percentDecode(std::string_view text);

}  // namespace plat
