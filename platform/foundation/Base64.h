// Standard Base64 (RFC 4648 alphabet, with padding).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace plat::base64 {

std::string encode(const void* data, std::size_t size);
inline std::string encode(std::string_view s) { return encode(s.data(), s.size()); }
inline std::string encode(const Bytes& b) { return encode(b.data(), b.size()); }

// Strict decoding: nothing when the text holds a character outside the alphabet
// or is not a whole number of padded groups. ASCII white space (line breaks) is skipped.
std::optional<Bytes> decode(std::string_view text);

}  // namespace plat::base64
