/*
 * Wraps a SQLite connection, its prepared statements and the reading of their rows. A database
 * prepares a statement, the caller binds values, then runs execute() or reads rows through query()
 * and next(). The statement owns the SQLite handle, and a result set only borrows it, so both
 * share one cursor and one set of bindings.
 */
#include "base/SQLiteDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>

// The source is left with null handles, so its destructor finalizes nothing; SQLite accepts null
// there.
SQLiteStatement::SQLiteStatement(SQLiteStatement&& o) noexcept : db_(o.db_), stmt_(o.stmt_) {
  o.db_ = nullptr;
  o.stmt_ = nullptr;
}

SQLiteStatement& SQLiteStatement::operator=(SQLiteStatement&& o) noexcept {
  if (this != &o) {
    // The statement held so far must be finalized before its pointer is overwritten, or it would
    // leak.
    sqlite3_finalize(stmt_);
    db_ = o.db_;
    stmt_ = o.stmt_;
    o.db_ = nullptr;
    o.stmt_ = nullptr;
  }
  return *this;
}

SQLiteStatement::~SQLiteStatement() { sqlite3_finalize(stmt_); }

bool SQLiteStatement::bind(int index, const plat::Value& v) {
  switch (v.type()) {
    case plat::Value::Type::String:
      return bindText(index, v.asString());
    case plat::Value::Type::Integer:
    case plat::Value::Type::Boolean:
      return bindInteger(index, v.asInteger());
    case plat::Value::Type::Real:
      return bindReal(index, v.asReal());
    case plat::Value::Type::Data: {
      const auto& b = v.asData();
      // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may
      // go away before the statement runs. bindText relies on the same.
      return sqlite3_bind_blob64(stmt_, index, b.data(), b.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default:
      return bindNull(index);
  }
}

bool SQLiteStatement::bindText(int index, std::string_view text) {
  return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}
bool SQLiteStatement::bindInteger(int index, std::int64_t value) {
  return sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
}
bool SQLiteStatement::bindReal(int index, double value) {
  return sqlite3_bind_double(stmt_, index, value) == SQLITE_OK;
}
bool SQLiteStatement::bindNull(int index) { return sqlite3_bind_null(stmt_, index) == SQLITE_OK; }

// Any rows are stepped over and dropped. The step's result is kept before the reset, which readies
// the statement for another run with its bindings intact.
bool SQLiteStatement::execute() {
  int rc;
  while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
  }
  sqlite3_reset(stmt_);
  return rc == SQLITE_DONE;
}

// Rewinds but keeps the bindings. A second call also rewinds any earlier result set, since both
// step the same statement.
SQLiteResultSet SQLiteStatement::query() {
  sqlite3_reset(stmt_);
  return SQLiteResultSet(stmt_);
}

// Unlike the reset inside execute() and query(), this also clears the bindings, so parameters not
// bound again read as NULL.
void SQLiteStatement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

// Stop at the first false: a further step after the end would start the query over from its first
// row.
bool SQLiteResultSet::next() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  error_ = rc != SQLITE_DONE;
  return false;
}

int SQLiteResultSet::columnCount() const { return sqlite3_column_count(stmt_); }

std::string SQLiteResultSet::columnName(int column) const {
  const char* n = sqlite3_column_name(stmt_, column);
  return n ? n : "";
}

// Names are compared exactly, case included, and the first of several equal names wins.
int SQLiteResultSet::columnIndex(std::string_view name) const {
  for (int i = 0, n = columnCount(); i < n; ++i)
    if (columnName(i) == name) return i;
  return -1;
}

bool SQLiteResultSet::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::string SQLiteResultSet::text(int column) const {
  const auto* t = sqlite3_column_text(stmt_, column);
  // The length is asked for after the text, because fetching the text may convert the value and
  // change its size. Using it also keeps zero bytes inside the text.
  int n = sqlite3_column_bytes(stmt_, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string();
}

std::int64_t SQLiteResultSet::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double SQLiteResultSet::real(int column) const { return sqlite3_column_double(stmt_, column); }

plat::Bytes SQLiteResultSet::data(int column) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  int n = sqlite3_column_bytes(stmt_, column);
  // SQLite gives a null pointer for an empty blob as well as for NULL, so both come back empty;
  // isNull() tells them apart.
  return p ? plat::Bytes(p, p + n) : plat::Bytes();
}

plat::Value SQLiteResultSet::value(int column) const {
  // The kind is that of this row's value, not the column's declared type, and is read before a
  // getter can convert it.
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return plat::Value(integer(column));
    case SQLITE_FLOAT:
      return plat::Value(real(column));
    case SQLITE_TEXT:
      return plat::Value(text(column));
    case SQLITE_BLOB:
      return plat::Value(data(column));
    default:
      return plat::Value();
  }
}

SQLiteDatabase::~SQLiteDatabase() { close(); }

bool SQLiteDatabase::open(const std::string& path) {
  // Any earlier connection is closed first, so a failed open leaves the database closed.
  close();
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it has to be closed too.
    sqlite3_close(db);
    return false;
  }
  db_ = db;
  path_ = path;
  ::chmod(path.c_str(), 0600);
  // A locked database is retried for up to 2000 ms before a call fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  return true;
}

void SQLiteDatabase::close() {
  // With the v2 call, statements that are still alive stay valid; SQLite frees the connection once
  // the last of them is finalized.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::optional<SQLiteStatement> SQLiteDatabase::prepare(std::string_view sql) {
  if (!db_) return std::nullopt;
  sqlite3_stmt* stmt = nullptr;
  // Only the first statement in the text is compiled. Empty or comment-only SQL succeeds with a
  // null statement, which counts as a failure here.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
    sqlite3_finalize(stmt);
    return std::nullopt;
  }
  return SQLiteStatement(db_, stmt);
}

bool SQLiteDatabase::executeScript(std::string_view sql) {
  if (!db_) return false;
  // sqlite3_exec reads up to a terminating zero, which a view need not have, hence the copy.
  std::string text(sql);
  return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// IMMEDIATE takes the write lock at once, so a competing writer shows up here and not at the first
// write.
bool SQLiteDatabase::beginTransaction() { return executeScript("BEGIN IMMEDIATE"); }
bool SQLiteDatabase::commit() { return executeScript("COMMIT"); }
bool SQLiteDatabase::rollback() { return executeScript("ROLLBACK"); }

std::int64_t SQLiteDatabase::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

std::string SQLiteDatabase::lastError() const { return db_ ? sqlite3_errmsg(db_) : "database not open"; }

std::string SQLiteDatabase::quoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}
