// The ad host store on a real SQLite file: a new store, updates in one
// transaction (a failing statement leaves the tables as they were), lookups
// by substring or equality.
#include <gtest/gtest.h>

#include "base/ADHostManager.h"
#include "base/SQLiteDatabase.h"
#include "tests/support/TestSupport.h"

namespace {

plat::Value item(const char* host, const char* match, const char* cz) {
  plat::Value i = plat::Value::dictionary();
  i["host"] = host;
  i["match"] = match;
  i["cz"] = cz;
  return i;
}

plat::Value update(std::initializer_list<plat::Value> items, const char* vno) {
  plat::Value u = plat::Value::dictionary();
  u["list"] = plat::Value::array();
  for (const auto& i : items) u["list"].push_back(i);
  u["vno"] = vno;
  return u;
}

class ADHostTest : public testsupport::AppTest {
 protected:
  std::string file() { return data_->file("hostList.sqlite"); }
};

TEST_F(ADHostTest, UpdatesAndLookups) {
  ADHostManager store(file());
  EXPECT_EQ(store.vno(), "0");
  EXPECT_FALSE(store.existenceHost("ads.example.com"));

  store.updataHostList(
      update({item("ads.example", "0", "1"), item("track.example.com", "1", "1"), item("odd.example", "7", "1")}, "3"));
  EXPECT_TRUE(store.updateHA());
  EXPECT_EQ(store.storedVersion(), "3");
  EXPECT_EQ(store.vno(), "0") << "the version read at start stays";
  struct Case {
    const char* host;
    bool listed;
  } cases[] = {{"ads.example.com", true},      {"cdn.ads.example", true}, {"track.example.com", true},
               {"a.track.example.com", false}, {"odd.example", false},    {"site.example", false}};
  for (const Case& c : cases) EXPECT_EQ(store.existenceHost(c.host), c.listed) << c.host;

  // Removal takes the rows of that host and match only.
  store.updataHostList(update({item("ads.example", "1", "0"), item("track.example.com", "1", "0")}, "4"));
  EXPECT_TRUE(store.existenceHost("ads.example.com"));
  EXPECT_FALSE(store.existenceHost("track.example.com"));

  // A new store on the same file reads the stored version.
  ADHostManager again(file());
  EXPECT_EQ(again.vno(), "4");
}

TEST_F(ADHostTest, AFailingItemChangesNothing) {
  ADHostManager store(file());
  store.updataHostList(update({item("kept.example", "1", "1")}, "1"));
  {
    // The file refuses one host.
    SQLiteDatabase db;
    ASSERT_TRUE(db.open(file()));
    ASSERT_TRUE(
        db.executeScript("CREATE TRIGGER refuse BEFORE INSERT ON HOSTLIST WHEN NEW.host = 'bad.example' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  }
  store.updataHostList(
      update({item("new.example", "1", "1"), item("bad.example", "1", "1"), item("kept.example", "1", "0")}, "2"));
  EXPECT_EQ(store.storedVersion(), "1");
  EXPECT_TRUE(store.existenceHost("kept.example"));
  EXPECT_FALSE(store.existenceHost("new.example"));
  // An empty list is no update.
  store.updataHostList(update({}, "9"));
  EXPECT_EQ(store.storedVersion(), "1");
}

}  // namespace
