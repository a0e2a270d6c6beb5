/*
 * Asks for the red packet with one form post and hands a successful reply on as a notification.
 * The callbacks capture nothing, so the request depends on no object of this class; a failed
 * request or an unsuccessful reply ends without any notice.
 */
#include "shell/LaunchRedPacket.h"

#include "base/DictionaryExtras.h"
#include "base/GetPlist.h"
#include "base/UUID.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Url.h"
#include "shell/AppCountRequest.h"

plat::Value LaunchRedPacket::broadcastObject(const plat::Value& reply) {
  plat::Value object = plat::Value::dictionary();
  object["urlStr"] = DictionaryExtras::stringForKey_zrq(reply, "title");
  const std::string url = DictionaryExtras::stringForKey_zrq(reply, "url");
  // An address that fails the test leaves "url" empty while the title and the id still go out.
  object["url"] = plat::isWebAddressWithHost(url) ? url : std::string();
  object["redpacketID"] = DictionaryExtras::stringForKey_zrq(reply, "redpacket_id");
  return object;
}

void LaunchRedPacket::getHongBao() {
  plat::Value form = plat::Value::dictionary();
  form["inid"] = GetPlist::enumText("inid");
  form["deviceid"] = UUID::getUUID();
  form["type"] = "98";
  form["mark"] = GetPlist::enumText("hb_mark");
  AppCountRequest::post(
      form,
      [](const RequestOperation*, const plat::Value& reply) {
        if (!AppCountRequest::isSuccess(reply)) return;
        plat::NotificationCenter::defaultCenter().post("setCopyrightBtn", broadcastObject(reply));
      },
      [](const RequestOperation*, const plat::HttpError&) {});
}
