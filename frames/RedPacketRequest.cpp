/*
 * Builds one form from the configuration, the device's identifier and the caller's red packet, and
 * posts it to the address shared with AppCountRequest. No state is kept between calls, so
 * overlapping requests are independent.
 */
#include "frames/RedPacketRequest.h"

#include "base/DataRequest.h"
#include "base/GetPlist.h"
#include "base/UUID.h"
#include "shell/AppCountRequest.h"

std::string RedPacketRequest::url() { return AppCountRequest::url(); }

void RedPacketRequest::send(const std::string& redpacketID, std::function<void(const ServerReply&)> received) {
  plat::Value form = plat::Value::dictionary();
  form["inid"] = GetPlist::enumText("inid");
  form["deviceid"] = UUID::getUUID();
  form["type"] = "99";
  form["mark"] = GetPlist::enumText("hb_mark");
  form["redpacket_id"] = redpacketID;
  DataRequest().PostForUrl(
      url(), form,
      [received = std::move(received)](const RequestOperation*, const plat::Value& reply) {
        ServerReply r(reply);
        // Called without a test, so the caller must pass a callable: an empty std::function would
        // throw here.
        if (r.isSuccess()) received(r);
      },
      [](const RequestOperation*, const plat::HttpError&) {});
}
