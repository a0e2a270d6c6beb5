// The launch red packet: at the end of every launch sequence the maker's ad
// server is asked whether a red packet is on offer; one that is goes out as the
// "setCopyrightBtn" broadcast to the tab bar and the pages.
#pragma once

#include "platform/foundation/Value.h"

class LaunchRedPacket {
 public:
  // Posts "inid", "deviceid", "type" "98" and "mark" (absent settings are sent
  // as empty texts); a reply whose "code" is the text "200" is broadcast.
  static void getHongBao();
  // The broadcast's object for a reply: "urlStr" (title), "url" and
  // "redpacketID"; an address that is not http or https goes out empty, as
  // the pages only open web addresses.
  static plat::Value broadcastObject(const plat::Value& reply);
};
