// Putting text into a script. Every place that builds a script from outside text
// (page answers, style text, counts, failure-page texts, cookies) goes through
// scriptStringLiteral, so no text can end the literal or the script around it.
#pragma once

#include <string>
#include <string_view>

// The text as one double-quoted script string literal, encoded as a JSON string:
// quotes, backslashes and control characters escaped; U+2028 and U+2029 escaped
// (they end a line in older script engines); "<" and ">" escaped so the literal
// is safe inside an HTML <script> element ("</script>", "<!--"). Invalid UTF-8
// (stray bytes, overlong forms, surrogates, code points above U+10FFFF) becomes
// U+FFFD, one per maximal invalid sequence. Decoding the literal as JSON gives
// the text back unchanged when it was valid UTF-8.
std::string scriptStringLiteral(std::string_view text);

// True for a plain dotted name such as "cb" or "app.answers.scan": one or more
// parts joined by ".", each made of ASCII letters, digits, "_" and "$" and not
// beginning with a digit. Only such names are ever put into a script as code.
bool isPlainDottedName(std::string_view name);
