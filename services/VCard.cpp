/*
 * Turns address book text into cards and cards back into text. Parsing runs in layers:
 * unfoldedLines rebuilds the logical lines, property cuts each at its first unquoted colon into
 * name, types and raw value, and parse gathers these into the card that is open between BEGIN and
 * END. Values stay escaped until they have been split, so a separator inside a name survives.
 * Writing goes the other way: escape first, then fold, so the folding counts the bytes that are
 * really written. No state is kept between calls.
 */
#include "services/VCard.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Lines with their continuations joined (a line break followed by a space or tab).
std::vector<std::string> unfoldedLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A continuation loses just its one leading blank, so "TEL:12" followed by " 34" gives
    // "TEL:1234". With no line before it, it is kept as a line of its own.
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !lines.empty())
      lines.back().append(line.substr(1));
    else if (!line.empty())
      lines.emplace_back(line);
    at = end + 1;
  }
  return lines;
}

// Splits at `sep` outside double quotes (parameters) or not after a backslash (values).
std::vector<std::string_view> split(std::string_view s, char sep, bool quotes) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (quotes && s[i] == '"') quoted = !quoted;
    // Skipping the character after a backslash keeps an escaped separator in its part: "a\;b;c"
    // gives "a\;b" and "c", still escaped.
    if (!quotes && s[i] == '\\') {
      ++i;
      continue;
    }
    if (s[i] == sep && !quoted) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest is always added, so callers can read the first part even of empty text.
  parts.push_back(s.substr(start));
  return parts;
}

struct Property {
  std::string name;  // upper case, group removed
  std::vector<std::string> types;
  // Points into the line given to property(), so it is valid only while that line lives.
  std::string_view value;
};

std::optional<Property> property(std::string_view line) {
  bool quoted = false;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return std::nullopt;
  Property p;
  p.value = line.substr(colon + 1);
  std::vector<std::string_view> head = split(line.substr(0, colon), ';', true);
  std::string_view name = head[0];
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  p.name = std::string(name);
  std::transform(p.name.begin(), p.name.end(), p.name.begin(), [](unsigned char c) { return std::toupper(c); });
  for (std::size_t i = 1; i < head.size(); ++i) {
    std::string_view param = head[i];
    std::size_t eq = param.find('=');
    if (eq == std::string_view::npos) {  // the older bare form: TEL;CELL:...
      p.types.push_back(lower(param));
      continue;
    }
    if (lower(param.substr(0, eq)) != "type") continue;
    // The quote-aware split leaves a quoted "home,work" in one piece; once its quotes are off, the
    // second split separates the two labels. An unquoted list is already apart after the first.
    for (std::string_view t : split(param.substr(eq + 1), ',', true)) {
      if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
      for (std::string_view one : split(t, ',', true)) p.types.push_back(lower(one));
    }
  }
  return p;
}

// Folds a line at 75 octets, never inside a UTF-8 sequence.
std::string folded(std::string_view line) {
  std::string out;
  std::size_t width = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = line[i];
    const bool continuation = (c & 0xC0) == 0x80;
    const std::size_t sequence = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    // Counts the whole sequence at its first byte: a three-byte character still fits at width 72
    // (75), but at 73 it would reach 76 and starts a new line. The new width is 1 for the leading
    // space.
    if (!continuation && width + sequence > 75) {
      out += "\r\n ";
      width = 1;
    }
    out += static_cast<char>(c);
    ++width;
  }
  return out + "\r\n";
}

void typed(std::string& out, const char* name, const VCardValue& v) {
  std::string line = name;
  if (!v.types.empty()) {
    line += ";TYPE=";
    for (std::size_t i = 0; i < v.types.size(); ++i) line += (i ? "," : "") + VCardFile::escape(v.types[i]);
  }
  out += folded(line + ":" + VCardFile::escape(v.value));
}

}  // namespace

std::string VCardFile::escape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case ',':
        out += "\\,";
        break;
      case ';':
        out += "\\;";
        break;
      case '\r':
        // CRLF is one line break, so its second byte is skipped and a single escaped break is
        // written.
        if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
        out += "\\n";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string VCardFile::unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A lone backslash at the end has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    out += (next == 'n' || next == 'N') ? '\n' : next;
  }
  return out;
}

std::vector<VCard> VCardFile::parse(std::string_view text) {
  std::vector<VCard> cards;
  std::optional<VCard> card;
  for (const std::string& line : unfoldedLines(text)) {
    auto p = property(line);
    if (!p) continue;
    const std::string value = lower(p->value);
    if (p->name == "BEGIN" && value == "vcard") {
      // A BEGIN inside an open card drops what was gathered for that one.
      card.emplace();
    } else if (p->name == "END" && value == "vcard") {
      if (card) cards.push_back(std::move(*card));
      card.reset();
    } else if (!card) {
      continue;
    } else if (p->name == "N") {
      std::vector<std::string_view> parts = split(p->value, ';', false);
      card->familyName = unescape(parts[0]);
      if (parts.size() > 1) card->givenName = unescape(parts[1]);
    } else if (p->name == "TEL") {
      card->telephones.push_back({unescape(p->value), p->types});
    } else if (p->name == "EMAIL") {
      card->emails.push_back({unescape(p->value), p->types});
    }
  }
  return cards;
}

std::string VCardFile::write(const VCard& card) {
  std::string out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  out += folded("N:" + escape(card.familyName) + ";" + escape(card.givenName) + ";;;");
  std::string full = card.givenName;
  // The space goes in only when both names are present: "Ann" and "Lee" give "Ann Lee", a family
  // name alone gives "Lee".
  if (!card.familyName.empty()) full += (full.empty() ? "" : " ") + card.familyName;
  out += folded("FN:" + escape(full));
  for (const VCardValue& t : card.telephones) typed(out, "TEL", t);
  for (const VCardValue& e : card.emails) typed(out, "EMAIL", e);
  return out + "END:VCARD\r\n";
}

std::string VCardFile::append(std::string_view text, const VCard& card) {
  std::string out(text);
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out + write(card);
}
