// The red packet of a page or menu: the count request of type "99" to the
// maker's ad server, which answers with the next red packet's title, address
// and identifier.
#pragma once

#include <functional>
#include <string>

#include "base/ServerReply.h"

class RedPacketRequest {
 public:
  // The service's address on the maker's server (a build setting's host).
  static std::string url();
  // Posts the form ("inid", "deviceid", "type" "99", "mark", "redpacket_id");
  // `received` runs on the main queue for a successful reply only: any other
  // reply and a failed request change nothing.
  static void send(const std::string& redpacketID, std::function<void(const ServerReply&)> received);
};
