/*
 * Checks how a reply's fields are read from JSON, above all that success needs the number 200 or
 * exactly the text "200". The integer form is more lenient: it skips leading space and stops at
 * the first character that is not a digit, so "200ok" gives 200 without being a success.
 */
#include <gtest/gtest.h>

#include "base/ServerReply.h"

using plat::Value;

namespace {

TEST(ServerReply, CodeIs200AsTextOrNumber) {
  struct Case {
    const char* code;  // JSON of "code"; nullptr: absent
    bool success;
    std::string text;
    std::int64_t integer;
  };
  const Case cases[] = {
      {R"("200")", true, "200", 200},      {"200", true, "200", 200},  {"200.0", true, "200", 200},
      {R"("201")", false, "201", 201},     {"500", false, "500", 500}, {R"(" 200")", false, " 200", 200},
      {R"("200ok")", false, "200ok", 200}, {nullptr, false, "", 0},    {R"("abc")", false, "abc", 0},
  };
  for (const Case& c : cases) {
    // A null code builds a reply without the key, which must read as empty text and 0.
    std::string json = c.code ? std::string(R"({"msg":"hi","code":)") + c.code + "}" : R"({"msg":"hi"})";
    ServerReply r(*Value::fromJson(json));
    EXPECT_EQ(r.isSuccess(), c.success) << json;
    EXPECT_EQ(r.code(), c.text);
    EXPECT_EQ(r.codeInteger(), c.integer) << json;
  }
}

TEST(ServerReply, ReadsThePayloadOfEachVariant) {
  auto reply = Value::fromJson(R"({"code":"200","msg":"更新","datas":{"ad_pic":"x"},"data":[1],
      "inject":{"css":"a.css"},"title":"红包","url":"https://r.example/","redpacket_id":12})");
  ASSERT_TRUE(reply);
  ServerReply r(*reply);
  EXPECT_EQ(r.msg(), "更新");
  EXPECT_EQ(r.datas()["ad_pic"], Value("x"));
  EXPECT_EQ(r.data().size(), 1u);
  EXPECT_EQ(r.inject()["css"], Value("a.css"));
  EXPECT_EQ(r.title(), "红包");
  EXPECT_EQ(r.url(), "https://r.example/");
  EXPECT_EQ(r.redpacketId(), "");  // not a text
  // A null value instead of a dictionary must still answer each getter with its empty result.
  ServerReply empty{Value()};
  EXPECT_FALSE(empty.isSuccess());
  EXPECT_TRUE(empty.datas().isNull());
  EXPECT_EQ(empty.msg(), "");
}

}  // namespace
