// The maker's ad server count service: one form posted to its path, which
// counts launches, red packets and API ads and answers with the next red
// packet or ad.
#pragma once

#include <string>

#include "base/DataRequest.h"
#include "platform/foundation/Value.h"

class AppCountRequest {
 public:
  // The service's address (the host is the build setting `maker_base_url`).
  static std::string url();
  // Posts the form with a new request helper.
  static void post(const plat::Value& form, DataRequest::Success success, DataRequest::Failure failure);
  // The "code" of a count reply is the text "200" (a number does not count).
  static bool isSuccess(const plat::Value& reply);
};
