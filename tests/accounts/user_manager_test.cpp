/*
 * Checks how the shared cookie store turns its cookies into header text, both for the whole store
 * and for a single address. Each test fills the one instance with setCookieString, which replaces
 * what was there, and reads the text back. The fixture empties it afterwards, because it outlives
 * the test.
 */
#include <gtest/gtest.h>

#include "accounts/UserManager.h"

namespace {

class UserManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { UserManager::shareInstance().setCookieString({}); }
  UserManager& users = UserManager::shareInstance();
};

TEST_F(UserManagerTest, CookieTextHoldsEveryCookieOnceByName) {
  EXPECT_EQ(users.cookieString(), "");
  // The second "a" takes over the value but keeps the first one's place.
  users.setCookieString({{"a", "1", "shop.example"}, {"b", "2", ".ads.example"}, {"a", "3", "shop.example"}});
  EXPECT_EQ(users.cookieString(), "a=3;b=2;");
  EXPECT_EQ(&UserManager::shareInstance(), &users);
}

TEST_F(UserManagerTest, ARequestCarriesOnlyTheCookiesOfItsHost) {
  users.setCookieString({
      {"host", "h", "shop.example"},
      {"dom", "d", ".shop.example"},
      {"sec", "s", "shop.example", "/", true},
      {"cart", "c", "shop.example", "/cart"},
      {"ads", "x", ".ads.example"},
      {"ip", "i", ".0.0.1"},
  });
  struct Case {
    const char* url;
    const char* cookies;
  };
  // A leading dot admits subdomains, and a path matches whole segments, so /cart covers
  // /cart/items but not /cartoon. The ".0.0.1" cookie stays away from 127.0.0.1.
  const Case cases[] = {
      {"http://shop.example/", "host=h;dom=d;"},
      {"https://SHOP.example:8443/page", "host=h;dom=d;sec=s;"},
      {"http://shop.example/cart/items", "host=h;dom=d;cart=c;"},
      {"http://shop.example/cartoon", "host=h;dom=d;"},
      {"http://m.shop.example/", "dom=d;"},
      {"http://evilshop.example/", ""},
      {"http://shop.example.evil.test/", ""},
      {"https://maker.example/api", ""},
      {"http://ads.example/", "ads=x;"},
      {"http://127.0.0.1/", ""},
      {"ftp://shop.example/", ""},
      {"not an address", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(users.cookieStringForUrl(c.url), c.cookies) << c.url;
}

}  // namespace
