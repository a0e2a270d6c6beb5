// The vCard address book file: reading real-world cards (folded lines,
// escapes, groups, several numbers, older TYPE forms), writing cards that read
// back the same, and appending without touching the other cards' bytes.
#include <gtest/gtest.h>

#include "platform/foundation/Value.h"
#include "services/AddressBookTool.h"
#include "services/MapTool.h"
#include "services/VCard.h"

namespace {

// Two finished cards and one that never ends go through a single parse, and each expectation below
// checks one rule of the format.
TEST(VCardFile, ReadsFoldedEscapedAndMultiNumberCards) {
  const std::string text =
      "BEGIN:VCARD\r\n"
      "VERSION:3.0\r\n"
      "N:O'Brien\\, Jr.;Mary Ann\r\n"
      "  Louise;;;\r\n"
      "item1.TEL;TYPE=CELL,VOICE:+86 138 0000\r\n"
      " 0000\r\n"
      "TEL;type=\"home\":010-1234\r\n"
      "EMAIL;TYPE=INTERNET;TYPE=WORK:mary@work.example\r\n"
      "NOTE:line one\\nline two\\; semi\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\n"  // bare line feeds and the older bare parameter form
      "VERSION:2.1\n"
      "N:Li;Wei\n"
      "TEL;CELL:555\n"
      "EMAIL;HOME:wei@home.example\n"
      "END:VCARD\n"
      "BEGIN:VCARD\r\nN:Unfinished\r\n";
  // There are three BEGIN:VCARD lines but only two END:VCARD lines. A card counts once it is
  // closed, so the last one is dropped.
  std::vector<VCard> cards = VCardFile::parse(text);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].familyName, "O'Brien, Jr.");
  // Unfolding removes the line break and one space. The continued N line starts with two spaces,
  // so the second survives as the gap before Louise. The phone number's continuation has one, so
  // its digits join without a gap.
  EXPECT_EQ(cards[0].givenName, "Mary Ann Louise");
  ASSERT_EQ(cards[0].telephones.size(), 2u);
  EXPECT_EQ(cards[0].telephones[0].value, "+86 138 00000000");
  // Types come back in lower case, and the item1. group before TEL does not hide the property.
  EXPECT_EQ(cards[0].telephones[0].types, (std::vector<std::string>{"cell", "voice"}));
  EXPECT_EQ(cards[0].telephones[1].types, std::vector<std::string>{"home"});
  ASSERT_EQ(cards[0].emails.size(), 1u);
  EXPECT_EQ(cards[0].emails[0].types, (std::vector<std::string>{"internet", "work"}));
  EXPECT_EQ(cards[1].givenName, "Wei");
  // The 2.1 card writes CELL without TYPE=, and it still counts as a type.
  EXPECT_EQ(cards[1].telephones.at(0).types, std::vector<std::string>{"cell"});
  EXPECT_EQ(cards[1].emails.at(0).types, std::vector<std::string>{"home"});
}

TEST(VCardFile, WrittenCardsReadBackAndCannotAddPropertiesOrCards) {
  VCard card;
  card.familyName = "Zhang;Wei";
  // Written raw, these line breaks would close the card and open a second one, so the writer has
  // to escape them.
  card.givenName = "San\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN:Evil";
  card.telephones = {{"138", {"cell"}}, {"139", {"cell"}}};
  card.emails = {{"a,b@x.example", {"home"}}, {"w@x.example", {"work"}}};
  card.givenName += std::string(100, 'x') + "长名字长名字长名字长名字长名字长名字长名字长名字长名字";  // folded
  const std::string written = VCardFile::write(card);
  // Each turn measures one line without its CRLF, then steps two bytes past it. The length is in
  // octets, so every Chinese character counts as three.
  for (std::size_t at = 0, end; (end = written.find("\r\n", at)) != std::string::npos; at = end + 2)
    EXPECT_LE(end - at, 75u) << "a line longer than 75 octets";
  std::vector<VCard> back = VCardFile::parse(written);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].familyName, card.familyName);
  // The CRLF pairs come back as single line feeds, which is why this is not compared with
  // card.givenName itself.
  EXPECT_EQ(back[0].givenName, "San\nEND:VCARD\nBEGIN:VCARD\nN:Evil" + std::string(100, 'x') +
                                   "长名字长名字长名字长名字长名字长名字长名字长名字长名字");
  ASSERT_EQ(back[0].telephones.size(), 2u);
  EXPECT_EQ(back[0].emails[0].value, "a,b@x.example");
  EXPECT_EQ(back[0].emails[1].types, std::vector<std::string>{"work"});
}

TEST(VCardFile, AppendingKeepsTheOtherCardsByteForByte) {
  const std::string old = "BEGIN:VCARD\nVERSION:4.0\nFN:Kept\nN:Kept;;;;\nX-CUSTOM;A=b:value\nEND:VCARD";
  VCard card;
  card.givenName = "New";
  const std::string text = VCardFile::append(old, card);
  EXPECT_EQ(text.substr(0, old.size()), old);
  // The old text ends without a line break, so append has to add one; otherwise BEGIN:VCARD would
  // run into the last END:VCARD.
  EXPECT_EQ(text.substr(old.size(), 2), "\r\n");
  EXPECT_EQ(VCardFile::parse(text).size(), 2u);
}

TEST(AddressBookTool, PeopleFromAPageReadOnlyTheContactKeys) {
  plat::Value contact = plat::Value::dictionary();
  contact["firstName"] = 42;
  contact["telNums"] = "not an array";
  plat::Value emails = plat::Value::array();
  emails.push_back("a@x.example");
  emails.push_back(7);
  emails.push_back(plat::Value::array());
  contact["homeEmails"] = emails;
  contact["organization"] = "ignored";
  ASSERT_TRUE(APeople::fromValue(contact));
  // A number becomes text, a string in place of the number list gives an empty list, and an array
  // nested among the emails is skipped.
  APeople p = *APeople::fromValue(contact);
  EXPECT_EQ(p.firstName, "42");
  EXPECT_EQ(p.lastName, "");
  EXPECT_TRUE(p.telNums.empty());
  EXPECT_EQ(p.homeEmails, (std::vector<std::string>{"a@x.example", "7"}));

  VCard c;
  c.givenName = "A";
  c.telephones = {{"1", {}}, {"", {}}};
  MPeople m = AddressBookTool::contactToPeople(c);
  // The telephone with an empty value is left out.
  EXPECT_EQ(m.telNums, std::vector<std::string>{"1"});
  plat::Value json = AddressBookTool::ContactJson(m);
  // An empty name leaves its key out of the JSON instead of storing an empty string.
  EXPECT_FALSE(json.contains("lastName"));
  EXPECT_EQ(json["firstName"].asString(), "A");
}

TEST(MapTool, RouteAddressesFillEachMapsFormatWithEscapedValues) {
  struct Case {
    const char* map;
    const char* endlon;
    const char* from;
    const char* to;
    const char* address;  // "" when nothing opens
  } cases[] = {
      {"AppleMap", "4", "S", "To #1", "geo:3,4?q=3,4(To%20%231)"},
      {"BDMap", "4", "S", "a=b",
       "baidumap://map/"
       "direction?origin=latlng:1,2%7Cname:S&destination=latlng:3,4%7Cname:a%3Db&mode=driving&coord_type=gcj02"},
      {"GDMap", "4", "S&x", "T",
       "iosamap://"
       "path?sourceApplication=applicationName&sid=BGVIS1&slat=1&slon=2&sname=S%26x&did=BGVIS2&dlat=3&dlon=4&dname=T&"
       "dev=0&m=0&t=0"},
      {"GGMap", "4", "S", "T", "comgooglemaps://?saddr=1,2&daddr=3,4&directionsmode=drive"},
      {"TXMap", "4", "起点", "T",
       "qqmap://map/routeplan?type=drive&fromcoord=1,2&tocoord=3,4&policy=1&from=%E8%B5%B7%E7%82%B9&to=T"},
      {"BDMap", "", "S", "T", ""},
      {"Unknown", "4", "S", "T", "geo:3,4?q=3,4(T)"},
  };
  // The fixed arguments are start latitude 1, start longitude 2 and end latitude 3; only the end
  // longitude varies. An empty one gives no address, and an unknown map name gets the same geo:
  // form as AppleMap.
  for (const Case& c : cases)
    EXPECT_EQ(MapTool::routeAddress(MapTool::indexOfMapName(c.map), "1", "2", "3", c.endlon, c.from, c.to), c.address)
        << c.map;
  // An index outside the known maps gives an empty address, unlike an unknown name, which
  // indexOfMapName still turns into a usable index.
  EXPECT_EQ(MapTool::routeAddress(5, "1", "2", "3", "4", "", ""), "");
  EXPECT_FALSE(MapTool::cheackMapInstalled(5));
}

}  // namespace
