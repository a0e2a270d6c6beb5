/*
 * Stores the download list in SQLite and looks after the files that belong to it. Writes with
 * values go through run, which opens the store, binds and executes; reads open it themselves. Rows
 * are found by address and files by name, so deleting one leaves the other in place. Failures come
 * back as false or an empty list, not as exceptions from the file checks.
 */
#include "services/DataBaseManager.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "base/SQLiteDatabase.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "services/LCDownloadManager.h"
#include "services/SafeFileName.h"

namespace {

// Nothing here makes downloadUrl unique, so adding an address twice gives two rows;
// databaseCheckDownIfExistence lets a caller ask first.
constexpr const char* kCreateTable =
    "create table if not exists downloadlist(             downloadUrl varchar,             fileName text,"
    "             totalLength unsigned long long,             loadState integer,             fileType varchar,"
    "             fileFormat varchar);";

// Returns null when the file cannot be opened, after logging the reason; each caller has to check.
std::unique_ptr<SQLiteDatabase> openStore() {
  auto db = std::make_unique<SQLiteDatabase>();
  if (!db->open(DataBaseManager::databasePath())) {
    plat::logf("download list: %s", db->lastError().c_str());
    return nullptr;
  }
  return db;
}

// Runs one statement with the address (and more) bound; false on any failure.
bool run(const char* sql, const std::vector<plat::Value>& values) {
  auto db = openStore();
  if (!db) return false;
  auto st = db->prepare(sql);
  if (!st) return false;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!st->bind(static_cast<int>(i + 1), values[i])) return false;
  return st->execute();
}

}  // namespace

std::string DataBaseManager::databasePath() { return plat::AppFolders::documents() + "/" + kFileName; }

std::string DataBaseManager::filePathForName(const std::string& name) {
  // The file checks, the deletion and the size lookup all build their path here, so a name leads
  // each of them to the same file.
  return LCDownloadManager::downloadFolder() + "/" + SafeFileName::component(name);
}

bool DataBaseManager::dataBaseCreateDownloadList() {
  auto db = openStore();
  if (!db || !db->beginTransaction()) return false;
  const bool created = db->executeScript(kCreateTable);
  if (created) plat::UserDefaults::standard().setBool(kFlagKey, true);
  return db->commit() && created;
}

bool DataBaseManager::dataBaseAddList(const Download& d) {
  if (!plat::UserDefaults::standard().boolForKey(kFlagKey)) {
    dataBaseCreateDownloadList();
    // The flag is read again after the attempt, and it decides whether the insert goes ahead.
    if (!plat::UserDefaults::standard().boolForKey(kFlagKey)) return false;
  }
  // The format comes before the type here, while the select in dataBaseGetAllData has them the
  // other way round; each list must match its own values or indexes.
  return run(
      "insert into downloadlist(downloadUrl, fileName, totalLength, loadState, fileFormat, fileType) "
      "values(?, ?, ?, ?, ?, ?)",
      {plat::Value(d.downloadUrl), plat::Value(d.fileName), plat::Value(d.totalLength),
       plat::Value(static_cast<std::int64_t>(d.loadState)), plat::Value(d.fileFormat), plat::Value(d.fileType)});
}

bool DataBaseManager::databaseCheckDownIfExistence(const Download& d) {
  auto db = openStore();
  if (!db) return false;
  auto st = db->prepare("select 1 from downloadlist where downloadUrl = ?");
  if (!st || !st->bindText(1, d.downloadUrl)) return false;
  // One row is enough. False can also mean that the store could not be read.
  return st->query().next();
}

bool DataBaseManager::dataBaseDeleteData(const Download& d) {
  return run("delete from downloadlist where downloadUrl = ?", {plat::Value(d.downloadUrl)});
}

bool DataBaseManager::dataBaseChangeDownState(const Download& d) {
  return run("update downloadlist set loadState = ? where downloadUrl = ?",
             {plat::Value(static_cast<std::int64_t>(d.loadState)), plat::Value(d.downloadUrl)});
}

std::vector<Download> DataBaseManager::dataBaseGetAllData() {
  std::vector<Download> out;
  auto db = openStore();
  if (!db) return out;
  auto st = db->prepare("select downloadUrl, fileName, totalLength, loadState, fileType, fileFormat from downloadlist");
  if (!st) return out;
  // Declared after the statement and the store, so it is destroyed before them.
  SQLiteResultSet rows = st->query();
  while (rows.next()) {
    Download d;
    d.downloadUrl = rows.text(0);
    d.fileName = rows.text(1);
    d.totalLength = rows.integer(2);
    d.loadState = static_cast<std::int32_t>(rows.integer(3));
    d.fileType = rows.text(4);
    d.fileFormat = rows.text(5);
    // A finished row is taken at its word, without looking at the file.
    if (d.loadState == Download::kFinished) {
      d.recvLength = d.totalLength;
      d.progress = 1;
    } else {
      d.recvLength = LCDownloadManager::fileSizeForPath(filePathForName(d.fileName));
      // A file of 250 bytes out of 1000 gives 0.25. With an unknown total of 0 the progress stays
      // 0, which avoids a division by zero.
      if (d.totalLength != 0) d.progress = static_cast<double>(d.recvLength) / static_cast<double>(d.totalLength);
    }
    out.push_back(std::move(d));
  }
  return out;
}

bool DataBaseManager::databaseCheckFileNameIfExistence(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(filePathForName(name), ec);
}

bool DataBaseManager::databaseDeleteFile(const std::string& name) {
  std::error_code ec;
  // Also false when there was no such file; the error code overload reports a failure without
  // throwing.
  return std::filesystem::remove(filePathForName(name), ec);
}
