/*
 * Splits an address after its `://` into user info, host, port and the rest, and treats each by
 * its own rule: the host goes through GLib's IDNA conversion, the port is copied, and the user
 * info and the rest are percent-encoded byte by byte. Text without `://` is percent-encoded whole.
 */
#include "platform/net/AddressEncoding.h"

#include <glib.h>

#include <cctype>

namespace plat {

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters an address may hold as they are: unreserved and reserved ones.
bool allowed(unsigned char c) {
  if (std::isalnum(c)) return true;
  static constexpr std::string_view kKept = "-._~:/?#[]@!$&'()*+,;=";
  return kKept.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string percentEncoded(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A `%` with two hex digits after it is copied whole so that it is not escaped twice: `%20`
    // stays `%20`, while the `%` that ends `5%` becomes `%25`.
    if (c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
      out += text.substr(i, 3);
      i += 2;
    } else if (allowed(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // Each half of the byte gives one digit: 0xC3 becomes `%C3`.
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 15]);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> encodedAddress(std::string_view address) {
  if (address.empty()) return std::nullopt;
  const std::size_t sep = address.find("://");
  if (sep == std::string_view::npos) return percentEncoded(address);
  const std::size_t authorityStart = sep + 3;
  std::size_t authorityEnd = address.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string_view::npos) authorityEnd = address.size();
  std::string_view authority = address.substr(authorityStart, authorityEnd - authorityStart);
  // user info and port stay as they are around the host.
  std::string_view userInfo;
  // The last `@` ends the user info, so an earlier one stays part of it.
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    userInfo = authority.substr(0, at + 1);
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority, port;
  // A bracketed IPv6 literal has colons of its own, so it is not split at the last one.
  if (!authority.starts_with('[')) {
    if (std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon);
    }
  }
  std::string asciiHost;
  if (!host.empty()) {
    const std::string hostText(host);
    gchar* ascii = g_hostname_to_ascii(hostText.c_str());
    if (!ascii) return std::nullopt;
    asciiHost = ascii;
    g_free(ascii);
  }
  return std::string(address.substr(0, authorityStart)) + percentEncoded(userInfo) + asciiHost + std::string(port) +
         percentEncoded(address.substr(authorityEnd));
}

}  // namespace plat
