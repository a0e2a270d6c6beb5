// The one escaping function over arbitrary bytes: the literal is one JSON string
// that decodes to the text (invalid UTF-8 replaced), with no raw U+2028, U+2029,
// "<" or ">" left to end a line or a script element.
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzApp.h"
#include "web/ScriptText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::text(data, size);
  const std::string literal = scriptStringLiteral(input);
  auto decoded = plat::Value::fromJson("[" + literal + "]");
  fuzz::require(decoded && decoded->size() == 1 && decoded->at(0).isString(), "one JSON string literal", input);
  const std::string& text = decoded->at(0).asString();
  // Value texts replace NUL, which the literal keeps as \u0000; compare without it.
  if (plat::isValidText(input)) fuzz::require(text == input, "valid text comes back unchanged", input);
  fuzz::require(literal.find('<') == std::string::npos && literal.find('>') == std::string::npos, "no < or >", input);
  fuzz::require(literal.find("\xE2\x80\xA8") == std::string::npos && literal.find("\xE2\x80\xA9") == std::string::npos,
                "no raw line or paragraph separator", input);
  fuzz::require(plat::isUtf8(literal), "the literal is UTF-8", input);
  return 0;
}
