#include <gtest/gtest.h>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Value.h"

using plat::Value;

namespace {

Value everyKind() {
  Value d = Value::dictionary();
  d["text"] = "plain";
  d["unicode"] = "中文 — ünïcödé \u2028 \"quoted\" \\ <tag> &amp;";
  d["int"] = 42;
  d["negative"] = -7;
  d["big"] = static_cast<std::int64_t>(9007199254740993LL);
  d["real"] = 3.25;
  d["yes"] = true;
  d["no"] = false;
  d["date"] = plat::Date{1700000000.0};
  d["data"] = plat::Bytes{0, 1, 2, 255, 128};
  Value arr = Value::array();
  arr.push_back("a");
  arr.push_back(1);
  Value inner = Value::dictionary();
  inner["deep"] = Value::array();
  inner["deep"].push_back("leaf");
  arr.push_back(inner);
  d["array"] = arr;
  d["empty_dict"] = Value::dictionary();
  d["empty_array"] = Value::array();
  return d;
}

}  // namespace

TEST(Value, PropertyListRoundTripsKeepEveryKind) {
  Value original = everyKind();
  for (bool binary : {false, true}) {
    std::string bytes = binary ? original.toBinaryPlist() : original.toXmlPlist();
    std::string error;
    auto back = Value::fromPlist(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, original) << (binary ? "binary" : "xml");
  }
}

TEST(Value, JsonRoundTripAndConversions) {
  Value v = Value::dictionary();
  v["s"] = "line\nbreak \u2028 中文";
  v["n"] = 12;
  v["r"] = 0.5;
  v["b"] = true;
  v["null"] = Value();
  v["a"] = Value::array();
  v["a"].push_back(Value::dictionary());
  auto back = Value::fromJson(v.toJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, v);

  // Data and dates have no JSON kind: they travel as Base64 and ISO 8601 text.
  Value odd = Value::dictionary();
  odd["d"] = plat::Bytes{'h', 'i'};
  odd["t"] = plat::Date{0};
  EXPECT_EQ(odd.toJson(), R"({"d":"aGk=","t":"1970-01-01T00:00:00Z"})");
}

TEST(Value, TypedReadsOfOtherKindsGiveDefaults) {
  Value d = everyKind();
  EXPECT_EQ(d["int"].asString(), "");
  EXPECT_EQ(d["text"].asInteger(), 0);
  EXPECT_EQ(d["real"].asInteger(), 3);
  EXPECT_TRUE(d["missing"].isNull());
  EXPECT_TRUE(d["text"]["nested"].isNull());
  EXPECT_TRUE(d["array"].at(99).isNull());
  EXPECT_EQ(d["array"].at(2)["deep"].at(0).asString(), "leaf");
}

TEST(Value, HostileInputGivesAClearErrorNotACrash) {
  std::string good = everyKind().toXmlPlist();
  std::string goodBin = everyKind().toBinaryPlist();
  std::string deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
  for (int i = 0; i < 100000; ++i) deep += "<array>";
  std::vector<std::string> cases = {
      "",
      "not a plist at all",
      good.substr(0, good.size() / 2),
      goodBin.substr(0, goodBin.size() / 2),
      std::string("bplist00") + std::string(40, '\xff'),
      "<plist><dict><key>a</key></dict></plist>",
      "<plist><dict><key>a</key><integer>x</integer>",
      deep,
  };
  // Every truncation of the binary form is refused or read whole, never a crash.
  for (std::size_t cut = 8; cut < goodBin.size(); cut += 7) cases.push_back(goodBin.substr(0, cut));
  for (const auto& bytes : cases) {
    std::string error;
    auto v = Value::fromPlist(bytes, &error);
    if (!v) {
      EXPECT_FALSE(error.empty());
    }
  }
  std::string deepJson(100000, '[');
  std::string error;
  EXPECT_FALSE(Value::fromJson(deepJson, &error));
  EXPECT_FALSE(Value::fromJson("{\"a\":", &error));
  EXPECT_FALSE(error.empty());
}

TEST(Base64, StrictDecoding) {
  EXPECT_EQ(plat::base64::encode("hello"), "aGVsbG8=");
  auto d = plat::base64::decode("aGVs\nbG8=");
  ASSERT_TRUE(d);
  EXPECT_EQ(std::string(d->begin(), d->end()), "hello");
  for (const char* bad : {"aGVsbG8", "aGV=bG8=", "a!==", "====", "aGVsbG8=aGVs"}) EXPECT_FALSE(plat::base64::decode(bad)) << bad;
}
