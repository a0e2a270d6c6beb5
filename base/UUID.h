// The device identifier: a random UUID made once and kept in the keychain store
// under the bundle identifier followed by "Quillon".
#pragma once

#include <string>

class UUID {
 public:
  // 36 characters, upper-case hexadecimal digits in groups 8-4-4-4-12.
  static std::string getUUID();
};
