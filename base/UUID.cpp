/*
 * Looks in the keychain store first. Only when no non-empty string is found there does it build a
 * new identifier, save it under the same key and return it.
 */
#include "base/UUID.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <random>

#include "base/KeyChainStore.h"
#include "platform/foundation/Bundle.h"

namespace {

std::string newRandomUUID() {
  std::array<unsigned char, 16> b{};
  // RAND_bytes returns 1 only on success; otherwise the system's random device fills all 16 bytes.
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
    std::random_device rd;
    for (auto& x : b) x = static_cast<unsigned char>(rd());
  }
  // For example 0xA7 becomes 0x47, so the third group starts with 4.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // 32 digits, 4 hyphens and the terminating null.
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

}  // namespace

std::string UUID::getUUID() {
  const std::string key = plat::Bundle::main().identifier() + "Quillon";
  auto stored = KeyChainStore::load(key);
  if (stored && stored->isString() && !stored->asString().empty()) return stored->asString();
  std::string made = newRandomUUID();
  KeyChainStore::save(key, made);
  return made;
}
