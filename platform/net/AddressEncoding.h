// Turns an address as a person writes it into the form a request needs: the
// host in its IDNA (punycode) form and every character that an address cannot
// hold percent-encoded. Escapes already present are kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Nothing for an empty text or a host that has no IDNA form.
std::optional<std::string> encodedAddress(std::string_view address);

}  // namespace plat
