// The JSON reply of the maker's servers and the configured endpoints:
// {"code": 200 or "200", "msg": text, "datas": payload}. The ad-block list puts
// its payload under "data", the red-packet count reply puts "title", "url" and
// "redpacket_id" at the top level, the version check adds "inject".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class ServerReply {
 public:
  explicit ServerReply(plat::Value reply) : reply_(std::move(reply)) {}

  // "code" is the text "200" or the number 200.
  bool isSuccess() const;
  // "code" as text: a text unchanged, a number in decimal digits; empty when absent.
  std::string code() const;
  // "code" as an integer, the way the ad-block list reads it: a number, or the
  // leading integer of a text (0 when there is none).
  std::int64_t codeInteger() const;
  // "msg" when it is a text, else empty.
  std::string msg() const;
  const plat::Value& datas() const { return reply_["datas"]; }
  const plat::Value& data() const { return reply_["data"]; }
  const plat::Value& inject() const { return reply_["inject"]; }
  // Top-level fields of the red-packet count reply: empty when missing or not a text.
  std::string title() const { return text("title"); }
  std::string url() const { return text("url"); }
  std::string redpacketId() const { return text("redpacket_id"); }

  // The text at a top-level key; empty when missing or not a text.
  std::string text(std::string_view key) const;
  const plat::Value& value() const { return reply_; }

 private:
  plat::Value reply_;
};
