/*
 * Turns setting text into its encrypted Base64 form and back. Both directions go through run(),
 * which does one cipher pass over the whole input in memory. Decryption checks the Base64, the
 * length, the padding and the UTF-8 in that order, and each step has its own error text.
 */
#include "base/SettingCipher.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Value.h"

namespace {

using Block = std::array<unsigned char, 16>;

// OpenSSL reads a full 16 bytes from the key and IV pointers it is given, so a shorter text must
// be copied into a whole block first.
Block block16(std::string_view text) {
  Block b{};
  std::memcpy(b.data(), text.data(), std::min(text.size(), b.size()));
  return b;
}

// Lets every early return in run() free the context.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// One AES-128-CBC pass; nothing when OpenSSL refuses (a bad final block on decryption).
std::optional<std::string> run(bool encrypt, std::string_view in, std::string_view key, std::string_view iv) {
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  Block k = block16(key), v = block16(iv);
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k.data(), v.data(), encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // Padding adds 1 to 16 bytes, so one spare block is enough: 5 bytes become 16, and 16 become 32.
  std::string out(in.size() + 16, '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // OpenSSL takes the length as an int, so a larger input must stop before the cast below.
  if (in.size() > 0x7fffffffu) return std::nullopt;
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    return std::nullopt;
  // Writes the last block behind the n bytes already there. On decryption this is where the
  // padding is checked.
  if (EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

}  // namespace

bool SettingCipher::isUtf8(std::string_view s) { return plat::isUtf8(s); }

std::optional<std::string> SettingCipher::decrypt(std::string_view base64Text, std::string_view key,
                                                  std::string_view iv, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  auto bytes = plat::base64::decode(base64Text);
  if (!bytes) return fail("not Base64 text");
  // Padding makes even an empty plain text one block long, so a valid cipher text is never empty.
  if (bytes->empty() || bytes->size() % 16 != 0) return fail("not an AES-128-CBC cipher text (length)");
  auto plain = run(false, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), key, iv);
  if (!plain) return fail("does not decrypt with this key and IV");
  // A wrong key can by chance leave acceptable padding; this test can still turn such a result
  // away.
  if (!isUtf8(*plain)) return fail("decrypted text is not UTF-8");
  return plain;
}

std::optional<std::string> SettingCipher::encrypt(std::string_view plainText, std::string_view key, std::string_view iv,
                                                  std::string* error) {
  auto cipher = run(true, plainText, key, iv);
  if (!cipher) {
    if (error) *error = "encryption failed";
    return std::nullopt;
  }
  return plat::base64::encode(*cipher);
}
