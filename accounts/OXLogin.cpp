#include "accounts/OXLogin.h"

OXLogin& OXLogin::shareOXLogin() {
  static OXLogin* login = new OXLogin();  // lives for the whole run
  return *login;
}

// The carrier client and the SMS requests are not connected yet: nothing is
// sent and no completion runs.
void OXLogin::OXLoginCreat() {}
void OXLogin::OXSmsStartWithNum(const std::string&, const std::string&) {}
void OXLogin::OXSmsCheckWithNum(const std::string&, const std::string&) {}
