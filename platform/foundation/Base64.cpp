/*
 * Turns bytes into padded Base64 text through OpenSSL, and decodes with its own loop, which drops
 * white space first and then checks group by group. Bad input yields nothing rather than the bytes
 * decoded so far.
 */
#include "platform/foundation/Base64.h"

#include <openssl/evp.h>

namespace plat::base64 {

std::string encode(const void* data, std::size_t size) {
  // Three bytes become four characters, rounded up: 5 bytes give 8. OpenSSL's closing NUL lands on
  // the string's own terminator.
  std::string out(4 * ((size + 2) / 3), '\0');
  if (size == 0) return out;
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), static_cast<const unsigned char*>(data),
                          static_cast<int>(size));
  out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return out;
}

static int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::optional<Bytes> decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (unsigned char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    clean.push_back(static_cast<char>(c));
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  Bytes out;
  out.reserve(clean.size() / 4 * 3);
  for (std::size_t i = 0; i < clean.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      unsigned char c = static_cast<unsigned char>(clean[i + k]);
      if (c == '=') {
        // Padding only in the last group, only at its end.
        if (i + 4 != clean.size() || k < 2) return std::nullopt;
        v[k] = 0;
        ++pad;
      } else {
        // A character after padding, as in TQ=A, is refused.
        if (pad) return std::nullopt;
        v[k] = sextet(c);
        if (v[k] < 0) return std::nullopt;
      }
    }
    // For TQ== the values 19, 16, 0, 0 pack to 0x4D0000; with two pads only the top byte, 0x4D, is
    // kept.
    std::uint32_t triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(triple >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(triple >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(triple));
  }
  return out;
}

}  // namespace plat::base64
