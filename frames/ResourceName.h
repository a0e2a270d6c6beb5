// Resource names built from codes that pages send. A page may hand any text
// as a button's function code; where that code becomes part of a bundle
// resource's name it is limited to letters, digits, "_" and "-", so a page can
// neither reach a file outside the resources nor pick an unintended one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class ResourceName {
 public:
  // A non-empty text of ASCII letters, digits, "_" and "-" only.
  static bool isSafeCode(std::string_view code);
  // The bundle image of a bar button's code, "<code>navBtn" of type "png";
  // none for a code that is not safe.
  static std::optional<std::string> navButtonImage(std::string_view code);
};
