/*
 * Turns values from page messages into plain strings, web addresses into bytes, and bytes into
 * images and back. A picture's bytes reach the caller through the callback given to fetchBytes,
 * and an empty vector stands for any failure on the way. The conversions keep to that: empty bytes
 * decode to null, and a null image encodes to empty bytes.
 */
#include "web/PWKWebViewShareSupport.h"

#include "base/GetPlist.h"
#include "platform/foundation/EventLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

namespace sharesupport {

std::string text(const plat::Value& message, const char* key) {
  const plat::Value& v = message[key];
  return v.isString() ? v.asString() : v.isNumber() ? v.toJson() : std::string();
}

void fetchBytes(const std::string& address, std::function<void(plat::Bytes)> done) {
  if (!plat::isLowerCaseWebAddress(address)) {
    // Queued instead of called directly, so a refused address never runs the callback inside
    // fetchBytes itself.
    plat::dispatchMain([done = std::move(done)] { done({}); });
    return;
  }
  plat::HttpRequest request;
  request.url = address;
  plat::HttpClient::send(std::move(request), [done = std::move(done)](plat::HttpResult result) {
    // A refusal such as 404 may carry a body too; it is dropped, so an error page is not taken for
    // a picture.
    if (!result.ok() || result.response.status < 200 || result.response.status > 299) return done({});
    const std::string& body = result.response.body;
    done(plat::Bytes(body.begin(), body.end()));
  });
}

plat::ImagePtr decode(const plat::Bytes& bytes) {
  if (bytes.empty()) return nullptr;
  return plat::Image::fromData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

plat::Bytes encode(const plat::ImagePtr& image) {
  if (!image) return {};
  std::string encoded = image->pngData();
  if (encoded.empty()) encoded = image->jpegData(1.0);
  return plat::Bytes(encoded.begin(), encoded.end());
}

void alert(FeatureOffAlertPresenter& alerts, std::string title, std::string message) {
  FeatureOffAlert a;
  a.form = AlertForm::Standalone;
  a.title = std::move(title);
  a.message = std::move(message);
  alerts.show(a);
}

bool shareSwitchOn(FeatureOffAlertPresenter& alerts) {
  if (GetPlist::isOn("is_share")) return true;
  alert(alerts, std::string(FeatureOffAlert::kTitle), "没有开启分享功能");
  return false;
}

}  // namespace sharesupport
