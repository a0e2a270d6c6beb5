/*
 * Builds the count address from a build setting, posts the form there through a fresh DataRequest
 * and tests replies by their textual code.
 */
#include "shell/AppCountRequest.h"

#include "platform/foundation/BuildSettings.h"

std::string AppCountRequest::url() { return plat::BuildSettings::get("maker_base_url") + "/public/adv/index/appcount"; }

void AppCountRequest::post(const plat::Value& form, DataRequest::Success success, DataRequest::Failure failure) {
  DataRequest().PostForUrl(url(), form, std::move(success), std::move(failure));
}

bool AppCountRequest::isSuccess(const plat::Value& reply) {
  const plat::Value& code = reply["code"];
  return code.isString() && code.asString() == "200";
}
