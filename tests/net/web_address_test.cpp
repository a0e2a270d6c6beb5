// Which texts count as web addresses, under each of the three rules.
#include <gtest/gtest.h>

#include "platform/net/Url.h"

namespace {

TEST(WebAddress, EachRuleOnTheSameTexts) {
  struct Case {
    const char* text;
    bool anyCase, lowerCase, withHost;
  };
  const Case cases[] = {
      {"http://a.example/p", true, true, true},
      {"https://a.example", true, true, true},
      {"https://127.0.0.1:8080/x?y=1", true, true, true},
      {"HTTPS://a.example", true, false, true},
      {"Http://a.example", true, false, true},
      {"https://", false, false, false},
      {"http://", false, false, false},
      {"http://:80/path", true, true, false},
      {"https://?q=1", true, true, false},
      {"http://a b/", true, true, false},
      {"http:a.example", false, false, false},
      {"http:/a.example", false, false, false},
      {"httpx://a.example", false, false, false},
      {"ftp://a.example", false, false, false},
      {"file:///etc/passwd", false, false, false},
      {"javascript:alert(1)", false, false, false},
      {" http://a.example", false, false, false},
      {"a.example", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::isWebAddress(c.text), c.anyCase) << c.text;
    EXPECT_EQ(plat::isLowerCaseWebAddress(c.text), c.lowerCase) << c.text;
    EXPECT_EQ(plat::isWebAddressWithHost(c.text), c.withHost) << c.text;
  }
}

}  // namespace
