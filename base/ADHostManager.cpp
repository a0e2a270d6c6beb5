/*
 * Keeps a list of host rows and one version text in SQLite, and answers lookups by scanning the
 * rows in C++ rather than in SQL. The constructor creates both tables and sees to the version row,
 * which later updates change in place. Each method that touches the database holds the mutex while
 * it does so, so a lookup cannot run in the middle of an update. The mutex is not recursive, so
 * these methods must not call one another.
 */
#include "base/ADHostManager.h"

#include "base/ConfigValue.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"

ADHostManager& ADHostManager::sharedManager() {
  static ADHostManager manager(plat::AppFolders::caches() + "/hostList.sqlite");
  return manager;
}

ADHostManager::ADHostManager(const std::string& path) {
  std::lock_guard<std::mutex> lock(queue_);
  if (!db_.open(path)) plat::logf("ADHostManager: %s cannot be opened: %s", path.c_str(), db_.lastError().c_str());
  for (const char* sql : {"CREATE TABLE IF NOT EXISTS HOSTLIST(host TEXT,match TEXT);",
                          "CREATE TABLE IF NOT EXISTS HOSTVNO(vno TEXT);"}) {
    if (!db_.executeScript(sql)) plat::log("表创建失败");
  }
  // When several rows exist the last one read wins; vno_ stays empty if there is no row.
  if (auto st = db_.prepare("select * from HOSTVNO")) {
    SQLiteResultSet rows = st->query();
    const int column = rows.columnIndex("vno");
    while (rows.next())
      if (column >= 0) vno_ = rows.text(column);
  }
  // A new store needs this row: the UPDATE in updataHostList changes existing rows only, and with
  // none it would succeed without storing anything.
  if (vno_.empty()) {
    vno_.assign(1, '0');  // (assigning the literal trips a false -Wrestrict in GCC 12)
    auto st = db_.prepare("INSERT INTO HOSTVNO (vno) VALUES (?)");
    if (!st || !st->bindText(1, vno_) || !st->execute()) plat::log("插入失败1");
  }
}

void ADHostManager::updataHostList(const plat::Value& update) {
  const plat::Value& list = update["list"];
  // An empty or missing list ends here, so the version that came with it is not stored either.
  if (!list.isArray() || list.size() == 0) return;
  std::lock_guard<std::mutex> lock(queue_);
  bool failed = !db_.beginTransaction();
  for (const plat::Value& item : list.asArray()) {
    const std::string host = ConfigValue::enumText(item["host"]);
    const std::string match = ConfigValue::enumText(item["match"]);
    const bool add = ConfigValue::enumText(item["cz"]) == "1";
    auto st = db_.prepare(add ? "INSERT INTO HOSTLIST (host,match) VALUES (?,?)"
                              : "DELETE FROM HOSTLIST WHERE host = ? AND match = ?");
    if (!st || !st->bindText(1, host) || !st->bindText(2, match) || !st->execute()) {
      plat::log(add ? "插入失败1" : "删除失败1");
      // The loop goes on after a failure, so every bad row is logged before the rollback.
      failed = true;
    }
  }
  // The version changes in the same transaction as the rows, so a rollback takes back both.
  auto version = db_.prepare("UPDATE HOSTVNO SET vno = ?");
  const bool versionStored =
      version && version->bindText(1, ConfigValue::enumText(update["vno"])) && version->execute();
  if (!versionStored || failed) {
    plat::log("数据更新失败");
    db_.rollback();
  } else {
    db_.commit();
  }
  updateHA_ = true;
}

bool ADHostManager::existenceHost(const std::string& host) {
  std::lock_guard<std::mutex> lock(queue_);
  auto st = db_.prepare("select * from HOSTLIST");
  if (!st) return false;
  SQLiteResultSet rows = st->query();
  const int hostColumn = rows.columnIndex("host"), matchColumn = rows.columnIndex("match");
  if (hostColumn < 0 || matchColumn < 0) return false;
  while (rows.next()) {
    const std::string listed = rows.text(hostColumn);
    const std::string match = rows.text(matchColumn);
    // With the row "ads.com", match "0" also hits "x.ads.com", while "1" hits "ads.com" alone.
    // Case counts, and a row with another match value hits nothing.
    if ((match == "0" && host.find(listed) != std::string::npos) || (match == "1" && host == listed)) return true;
  }
  return false;
}

std::string ADHostManager::storedVersion() {
  std::lock_guard<std::mutex> lock(queue_);
  auto st = db_.prepare("select vno from HOSTVNO");
  if (!st) return {};
  SQLiteResultSet rows = st->query();
  std::string v;
  while (rows.next()) v = rows.text(0);
  return v;
}
