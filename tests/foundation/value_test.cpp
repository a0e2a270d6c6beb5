#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
  // Nesting: 257 levels read, one more is refused; trailing text is refused.
  auto nested = [](int n) {
    return std::string(static_cast<std::size_t>(n), '[') + std::string(static_cast<std::size_t>(n), ']');
  };
  EXPECT_TRUE(Value::fromJson(nested(257)));
  EXPECT_FALSE(Value::fromJson(nested(258)));
  EXPECT_FALSE(Value::fromJson("{} x"));
  auto dup = Value::fromJson(R"({"a":1,"a":[2,{"b":null}]})");
  ASSERT_TRUE(dup);
  EXPECT_EQ((*dup)["a"].at(1)["b"].isNull(), true) << "the last of two equal keys wins";
}

TEST(Base64, StrictDecoding) {
  EXPECT_EQ(plat::base64::encode("hello"), "aGVsbG8=");
  auto d = plat::base64::decode("aGVs\nbG8=");
  ASSERT_TRUE(d);
  EXPECT_EQ(std::string(d->begin(), d->end()), "hello");
  for (const char* bad : {"aGVsbG8", "aGV=bG8=", "a!==", "====", "aGVsbG8=aGVs"})
    EXPECT_FALSE(plat::base64::decode(bad)) << bad;
}

// Texts that pages and servers can hand the app, and that the stores then write.
TEST(Value, EveryTextIsWrittenSoThatItReadsBackEqual) {
  const std::vector<std::string> texts = {
      std::string("a\0b", 3), "\xC0\xC0",         "\xFF",         "a\xE2\x82",
      "\xED\xA0\x80",         "\xF4\x90\x80\x80", "\xE0\x80\xAF", "\x7F",
      "tab\tline\ncr\r",      "\xEF\xBF\xBD",     "中文\u2028",
  };
  std::vector<std::string> controls;
  for (char c = 1; c < 0x20; ++c) controls.push_back(std::string("x") + c + "y");
  for (const auto& list : {texts, controls}) {
    for (const std::string& raw : list) {
      Value v = Value::dictionary();
      v[raw] = raw;
      v["array"] = Value::array();
      v["array"].push_back(raw);
      const std::string& text = v["array"].at(0).asString();
      EXPECT_TRUE(plat::isValidText(text)) << raw;
      EXPECT_EQ(text == raw, plat::isValidText(raw)) << "valid text is kept as it is: " << raw;
      for (const std::string& written : {v.toXmlPlist(), v.toBinaryPlist()}) {
        std::string error;
        auto back = Value::fromPlist(written, &error);
        ASSERT_TRUE(back) << error << " for " << raw;
        EXPECT_EQ(*back, v) << raw;
      }
      auto json = Value::fromJson(v.toJson());
      ASSERT_TRUE(json);
      EXPECT_EQ(*json, v) << raw;
    }
  }
}

// Long texts are checked eight bytes at a time: a sequence anywhere after an
// ASCII run, at every offset within and across the eight-byte steps, is seen.
TEST(Value, TextChecksSeeEveryByteAfterLongAsciiRuns) {
  for (std::size_t at : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u}) {
    for (std::size_t tail : {0u, 1u, 8u, 13u}) {
      const std::string before(at, 'x'), after(tail, 'y');
      EXPECT_EQ(plat::asciiPrefix(before + "\xC3\xA9" + after), at);
      EXPECT_EQ(plat::asciiPrefix(before + after), at + tail);
      EXPECT_TRUE(plat::isUtf8(before + "\xC3\xA9" + after + "\xF0\x9F\x98\x80" + before)) << at << "/" << tail;
      for (const char* bad : {"\xFF", "\xC3", "\xED\xA0\x80", "\xC0\xAF", "\x80"})
        EXPECT_FALSE(plat::isUtf8(before + bad + after)) << at << "/" << tail;
      EXPECT_FALSE(plat::isValidText(before + std::string(1, '\0') + after));
    }
  }
}

TEST(Value, KeysThatDifferOnlyInBrokenBytesDoNotMakeDuplicateJsonKeys) {
  Value::Dictionary d;
  d["a\xFF"] = Value(1);
  d["a\xFE"] = Value(2);
  Value v(std::move(d));
  EXPECT_EQ(v.size(), 1u);
  auto json = v.toJson();
  EXPECT_EQ(json.find("a\xEF\xBF\xBD"), json.rfind("a\xEF\xBF\xBD"));
}

TEST(Value, HostileBinaryStringsAreRefusedNotFatal) {
  // {"<U+0000>": "v"}: a key that decodes to NUL, as a broken writer leaves it.
  const unsigned char nulKey[] = {0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xd1, 0x01, 0x02, 0x61, 0x00,
                                  0x00, 0x51, 0x76, 0x08, 0x0b, 0x0e, 0,    0,    0,    0,    0,    0,    0x01,
                                  0x01, 0,    0,    0,    0,    0,    0,    0,    0x03, 0,    0,    0,    0,
                                  0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
  std::string bytes(reinterpret_cast<const char*>(nulKey), sizeof nulKey);
  std::string error;
  EXPECT_FALSE(Value::fromPlist(bytes, &error));
  EXPECT_FALSE(error.empty());
  // The same file with an ordinary key reads.
  bytes[12] = 0;
  bytes[13] = 'k';
  auto ok = Value::fromPlist(bytes, &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ((*ok)["k"].asString(), "v");
}

// A one-date binary property list: marker 0x33 and the big-endian double of
// seconds since 2001, as any writer of the format makes it.
std::string binaryDate(double since2001) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &since2001, sizeof bits);
  std::string b = "bplist00";
  b += '\x33';
  for (int shift = 56; shift >= 0; shift -= 8) b += static_cast<char>((bits >> shift) & 0xFF);
  b += '\x08';
  b.append(6, '\0');
  b += "\x01\x01";
  for (std::uint64_t v : {std::uint64_t{1}, std::uint64_t{0}, std::uint64_t{17}})
    for (int shift = 56; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
  return b;
}

std::string xmlDate(const std::string& text) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>when</key><date>" + text + "</date></dict></plist>";
}

TEST(Value, DatesReadAndWriteUnchangedOverTheYearsTheFormatsHold) {
  const double since2001 = 978307200.0;
  struct Case {
    const char* text;
    double seconds;
  };
  const Case cases[] = {
      {"0001-01-01T00:00:00Z", -62135596800.0}, {"1900-01-01T00:00:00Z", -2208988800.0},
      {"1932-12-13T20:45:51Z", -1169176449.0},  {"1970-01-01T00:00:00Z", 0.0},
      {"2038-01-19T03:14:08Z", 2147483648.0},   {"2069-01-19T03:14:08Z", since2001 + 2147483648.0},
      {"2100-01-01T00:00:00Z", 4102444800.0},   {"9999-12-31T23:59:59Z", 253402300799.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Read from either form, written again in either form.
    auto fromXml = Value::fromPlist(xmlDate(c.text));
    ASSERT_TRUE(fromXml);
    EXPECT_EQ((*fromXml)["when"].asDate().secondsSince1970, c.seconds);
    auto fromBinary = Value::fromPlist(binaryDate(c.seconds - since2001));
    ASSERT_TRUE(fromBinary);
    EXPECT_EQ(fromBinary->asDate().secondsSince1970, c.seconds);
    const std::string xml = fromXml->toXmlPlist();
    EXPECT_NE(xml.find(std::string("<date>") + c.text + "</date>"), std::string::npos) << xml;
    for (const std::string& written : {xml, fromXml->toBinaryPlist()}) {
      auto back = Value::fromPlist(written);
      ASSERT_TRUE(back);
      EXPECT_EQ((*back)["when"].asDate().secondsSince1970, c.seconds);
    }
  }
  // The binary form keeps a fraction of a second; the XML form holds the second it falls in.
  Value v = Value::dictionary();
  v["when"] = plat::Date{-2208988800.25};
  EXPECT_EQ((*Value::fromPlist(v.toBinaryPlist()))["when"].asDate().secondsSince1970, -2208988800.25);
  EXPECT_NE(v.toXmlPlist().find("<date>1899-12-31T23:59:59Z</date>"), std::string::npos);
}

TEST(Value, DatesNoFormHoldsAreRefusedNeverChanged) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  // Not written in either form, so a store can leave them out.
  for (double seconds : {nan, inf, -inf, -62135596801.0, 253402300800.0, 1e300}) {
    Value v = Value::dictionary();
    v["when"] = plat::Date{seconds};
    EXPECT_FALSE(v.isStorable()) << seconds;
    EXPECT_TRUE(v.toXmlPlist().empty()) << seconds;
    EXPECT_TRUE(v.toBinaryPlist().empty()) << seconds;
    EXPECT_EQ(Value::fromJson(v.toJson())->operator[]("when"), Value()) << seconds;
  }
  // A date text that names no moment of the format is refused with the file.
  for (const char* text :
       {"garbage", "", "2020-13-01T00:00:00Z", "2021-02-29T00:00:00Z", "2020-01-01T24:00:00Z", "2020-01-01T00:00:00.5Z",
        "2020-01-01 00:00:00Z", "0000-01-01T00:00:00Z", "1-01-01T00:00:00Z"}) {
    std::string error;
    EXPECT_FALSE(Value::fromPlist(xmlDate(text), &error)) << text;
    EXPECT_NE(error.find("date"), std::string::npos) << text << ": " << error;
  }
  EXPECT_FALSE(Value::fromPlist("<plist><date/></plist>"));
  // The same text in a comment or a string is no date.
  auto commented = Value::fromPlist("<plist><!-- <date>x</date> --><string>&lt;date>x</string></plist>");
  ASSERT_TRUE(commented);
  EXPECT_EQ(commented->asString(), "<date>x");
  // A binary date beyond the format's years reads as itself, and is not written again.
  auto far = Value::fromPlist(binaryDate(1e12));
  ASSERT_TRUE(far);
  EXPECT_EQ(far->asDate().secondsSince1970, 978307200.0 + 1e12);
  EXPECT_FALSE(far->isStorable());
}

TEST(Value, UnstorableDatesAreRemovedWhereverTheyAre) {
  Value v = Value::dictionary();
  v["good"] = plat::Date{0};
  v["bad"] = plat::Date{std::nan("")};
  v["list"] = Value::array();
  v["list"].push_back(plat::Date{std::numeric_limits<double>::infinity()});
  v["list"].push_back("kept");
  v["inner"] = Value::dictionary();
  v["inner"]["bad"] = plat::Date{-1e20};
  EXPECT_EQ(v.removeUnstorable(), (std::vector<std::string>{"bad", "inner.bad", "list[0]"}));
  EXPECT_TRUE(v.isStorable());
  EXPECT_EQ(v["list"].size(), 1u);
  EXPECT_EQ(v["good"].asDate().secondsSince1970, 0.0);
  EXPECT_FALSE(v.toXmlPlist().empty());
}

TEST(Value, DictionariesKeepByteOrderAndOneEntryAKeyHoweverBuilt) {
  // Keys that share prefixes, differ past ASCII or only in length; the order is
  // std::string's byte order whichever way the entries went in.
  const std::vector<std::string> keys = {"b",   "",  "ab", "a",   "\xC3\xA9",    "a\x7F",
                                         "abc", "B", "zz", "a b", "\xE4\xB8\xAD"};
  std::map<std::string, int> expected;
  Value built = Value::dictionary();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    built[keys[i]] = static_cast<int>(i);
    expected[keys[i]] = static_cast<int>(i);
  }
  built["a"] = 99;  // replaces, in place
  expected["a"] = 99;
  built.erase("zz");
  built.erase("absent");
  expected.erase("zz");
  const auto entries = [](const Value& v) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const auto& [key, item] : v.asDictionary()) out.emplace_back(key, item.asInteger());
    return out;
  };
  const std::vector<std::pair<std::string, std::int64_t>> want(expected.begin(), expected.end());
  EXPECT_EQ(entries(built), want);
  for (const auto& [key, n] : want) EXPECT_EQ(built[key].asInteger(), n) << key;
  EXPECT_TRUE(std::as_const(built)["zz"].isNull());
  EXPECT_FALSE(built.contains("zz"));

  // The same entries read from JSON (in reverse, with a duplicate that the last
  // one wins), from a property list and from a list of pairs compare equal.
  std::string json = "{\"a\":-1";
  for (auto it = want.rbegin(); it != want.rend(); ++it) json += ",\"" + it->first + "\":" + std::to_string(it->second);
  auto read = Value::fromJson(json + "}");
  ASSERT_TRUE(read);
  EXPECT_EQ(entries(*read), want);
  EXPECT_EQ(*read, built);
  EXPECT_EQ(Value::fromPlist(built.toXmlPlist()), built);
  // A list of pairs keeps the first of equal keys, as std::map does.
  EXPECT_EQ(Value(Value::Dictionary{{"b", 1}, {"a", 2}, {"b", 3}}), *Value::fromJson(R"({"a":2,"b":1})"));
  EXPECT_NE(built, Value(Value::Dictionary{{"a", 99}}));
}

TEST(Value, LargeObjectsReadInAnyOrderWithTheLastOfEqualKeys) {
  // Past the small sizes: keys in reverse and shuffled order, each twice, and
  // objects nested in them.
  for (const bool nested : {false, true}) {
    std::string json = "{";
    std::map<std::string, std::string> expected;
    for (int round = 0; round < 2; ++round)
      for (int i = 40; i-- > 0;) {
        const std::string key = "k" + std::to_string((i * 7) % 40);
        const std::string item =
            nested ? "{\"z\":" + std::to_string(round) + ",\"y\":[{\"x\":1}]}" : std::to_string(round);
        json += (json.size() > 1 ? "," : "") + ("\"" + key + "\":") + item;
        expected[key] = item;
      }
    auto read = Value::fromJson(json + "}");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), expected.size());
    auto it = read->asDictionary().begin();
    for (const auto& [key, item] : expected) {
      EXPECT_EQ(it->first, key);
      EXPECT_EQ(it->second, *Value::fromJson(item)) << key;
      ++it;
    }
  }
}
