/*
 * Sends a JSON POST and sorts its outcome into the caller's callbacks. post builds the request
 * through mutableURLRequestWithURL, hands it to the HTTP client and judges the answer in one
 * completion, which holds its own copies of the callbacks. The shared object keeps no state
 * between posts, so several may be under way at once.
 */
#include "accounts/OXNetworkManager.h"

#include "platform/foundation/Log.h"

OXNetworkManager& OXNetworkManager::sharedRequest() {
  static OXNetworkManager* manager = new OXNetworkManager();  // lives for the whole run
  return *manager;
}

plat::HttpRequest OXNetworkManager::mutableURLRequestWithURL(const std::string& url, const std::string& postData) {
  plat::HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.timeout = kTimeout;
  r.setHeader("Content-Type", "application/json");
  r.setHeader("Accept", "application/json");
  r.body = postData;
  return r;
}

void OXNetworkManager::post(const std::string& url, const plat::Value& parameters, Success success, Failure failure,
                            NetFail netFail) {
  plat::HttpClient::send(mutableURLRequestWithURL(url, parameters.toPrettyJson()),
                         [success, failure, netFail](plat::HttpResult result) {
                           if (result.error) {
                             plat::log(result.error->message);
                             if (netFail) netFail(*result.error);
                             return;
                           }
                           std::optional<plat::Value> reply = plat::Value::fromJson(result.response.body);
                           if (!reply) {
                             plat::log("数据无法解析");
                             return;
                           }
                           const plat::Value& code = (*reply)["code"];
                           // Only the text form counts as success: a reply whose code is a number,
                           // or that has none, goes on to the failure branch.
                           if (code.isString() && code.asString() == "00000") {
                             if (success) success(*reply);
                             return;
                           }
                           // A code that is not text is handed on in its JSON form, so the number
                           // 45033 reaches the failure callback as "45033".
                           const std::string codeText = code.isString() ? code.asString() : code.toJson();
                           plat::logf("%s", codeText.c_str());
                           if (failure) failure(codeText);
                         });
}
