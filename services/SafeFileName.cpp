/*
 * Reduces outside text to one file name through clean, shared by both entry points. component
 * always ends with a usable name, while lastComponentOfUrl may return an empty one for its caller
 * to handle.
 */
#include "services/SafeFileName.h"

namespace {
std::string clean(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) continue;
    // Tests what has been kept so far, so a dot behind a dropped control character also counts as
    // leading.
    if (out.empty() && c == '.') continue;
    out += ch;
  }
  while (!out.empty() && (out.back() == ' ')) out.pop_back();
  if (out.size() > 255) {
    // A three-byte character at bytes 254 to 256 moves the cut from 255 back to 254.
    std::size_t cut = 255;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    out.resize(cut);
  }
  return out;
}
}  // namespace

std::string SafeFileName::component(std::string_view name, std::string_view fallback) {
  std::string out = clean(name);
  if (out.empty()) out = clean(fallback);
  return out.empty() ? "file" : out;
}

std::string SafeFileName::lastComponentOfUrl(std::string_view url) {
  const std::size_t end = url.find_first_of("?#");
  if (end != std::string_view::npos) url = url.substr(0, end);
  const std::size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) {
    url.remove_prefix(scheme + 3);
    const std::size_t path = url.find('/');
    // An address without a path gives no name, so the host is not mistaken for one.
    url = path == std::string_view::npos ? std::string_view() : url.substr(path);
  }
  if (url.empty() || url.back() == '/') return {};
  return clean(url);
}
