/*
 * Splits addresses into parts with libcurl's URL parser and offers the small text helpers around
 * them. The prefix checks look only at the start of the text and need no libcurl, while
 * isWebAddressWithHost adds a full parse. The helpers work byte by byte and ignore the locale, so
 * UTF-8 text passes through asciiLower with only its ASCII letters changed.
 */
#include "platform/net/Url.h"

#include "platform/net/CurlLibrary.h"

namespace plat {

namespace {
// Copies one part out of the handle and releases libcurl's own string with libcurl's free. A part
// that is absent or can't be read comes back empty.
std::string part(const CurlLibrary& lib, CURLU* u, CURLUPart which, unsigned flags = 0) {
  char* out = nullptr;
  if (lib.url_get(u, which, &out, flags) != CURLUE_OK || !out) return {};
  std::string s(out);
  lib.free(out);
  return s;
}
}  // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
  const CurlLibrary* lib = curlLibrary();
  CURLU* u = lib ? lib->url() : nullptr;
  if (!u) return std::nullopt;
  std::string text(url);
  // Only absolute addresses: no default scheme is guessed.
  if (lib->url_set(u, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    lib->url_cleanup(u);
    return std::nullopt;
  }
  UrlParts p;
  p.scheme = asciiLower(part(*lib, u, CURLUPART_SCHEME));
  p.host = asciiLower(part(*lib, u, CURLUPART_HOST));
  // libcurl keeps the brackets around an IPv6 host; they are stripped to leave the bare address.
  if (p.host.size() > 2 && p.host.front() == '[' && p.host.back() == ']') {
    p.host.pop_back();
    p.host.erase(p.host.begin());
  }
  // The flag fills in the scheme's default port when the address names none; an unknown scheme
  // leaves the text empty and the port 0.
  std::string port = part(*lib, u, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  p.port = port.empty() ? 0 : std::atoi(port.c_str());
  p.path = part(*lib, u, CURLUPART_PATH);
  if (p.path.empty()) p.path.push_back('/');
  p.query = part(*lib, u, CURLUPART_QUERY);
  lib->url_cleanup(u);
  if (p.host.empty()) return std::nullopt;
  return p;
}

namespace {
bool hasWebPrefix(std::string_view address, bool anyCase) {
  for (std::string_view prefix : {std::string_view("http://"), std::string_view("https://")}) {
    if (address.size() <= prefix.size()) continue;
    const std::string_view head = address.substr(0, prefix.size());
    if (anyCase ? asciiLower(head) == prefix : head == prefix) return true;
  }
  return false;
}
}  // namespace

bool isWebAddress(std::string_view address) { return hasWebPrefix(address, true); }

bool isLowerCaseWebAddress(std::string_view address) { return hasWebPrefix(address, false); }

// The prefix test is needed as well, since parseUrl accepts other schemes.
bool isWebAddressWithHost(std::string_view address) { return isWebAddress(address) && parseUrl(address).has_value(); }

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string percentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, because a negative char would index outside hex. The two bytes of "é" become
  // "%C3%A9".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace plat

namespace plat {

std::string addressForLog(std::string_view url) {
  const std::size_t cut = url.find_first_of("?#");
  std::string out(url.substr(0, cut));
  if (cut != std::string_view::npos) out += url[cut] == '?' ? "?…" : "#…";
  return out;
}

std::string percentDecode(std::string_view text) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The length is checked before the digits are read, so "100%" and "%4G" stay as written.
    // "a%2Bb+c" becomes "a+b c": a decoded plus isn't turned into a blank.
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
  }
  return out;
}

}  // namespace plat
