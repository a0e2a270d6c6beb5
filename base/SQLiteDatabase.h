// A thin wrapper over SQLite: a database, its prepared statements with bound
// parameters, and the result set of a query. Values always travel as bound
// parameters, never spliced into SQL text. Errors come back as false or nothing,
// with the database's message in lastError().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

struct sqlite3;
struct sqlite3_stmt;

class SQLiteResultSet;

class SQLiteStatement {
 public:
  SQLiteStatement(SQLiteStatement&&) noexcept;
  SQLiteStatement& operator=(SQLiteStatement&&) noexcept;
  ~SQLiteStatement();

  // Parameters are numbered from 1. A Value binds as its kind: text, integer,
  // real, boolean (0/1), data (blob), null; other kinds bind as null.
  bool bind(int index, const plat::Value& value);
  bool bindText(int index, std::string_view text);
  bool bindInteger(int index, std::int64_t value);
  bool bindReal(int index, double value);
  bool bindNull(int index);
  // Runs a statement that returns no rows (true when it completed).
  bool execute();
  // Runs a query; rows are read from the result set while the statement lives.
  SQLiteResultSet query();
  void reset();

 private:
  friend class SQLiteDatabase;
  friend class SQLiteResultSet;
  SQLiteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

class SQLiteResultSet {
 public:
  // Moves to the next row; false at the end or on an error (see hasError()).
  bool next();
  bool hasError() const { return error_; }
  int columnCount() const;
  std::string columnName(int column) const;
  int columnIndex(std::string_view name) const;  // -1 when there is no such column
  bool isNull(int column) const;
  std::string text(int column) const;
  std::int64_t integer(int column) const;
  double real(int column) const;
  plat::Bytes data(int column) const;
  // The column as a Value of its stored kind.
  plat::Value value(int column) const;

 private:
  friend class SQLiteStatement;
  explicit SQLiteResultSet(sqlite3_stmt* stmt) : stmt_(stmt) {}
  sqlite3_stmt* stmt_;
  bool error_ = false;
};

class SQLiteDatabase {
 public:
  SQLiteDatabase() = default;
  ~SQLiteDatabase();
  SQLiteDatabase(const SQLiteDatabase&) = delete;
  SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

  // Opens (creating when missing) the file; the file is made owner-only.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  std::optional<SQLiteStatement> prepare(std::string_view sql);
  // Runs SQL text without parameters (schema statements); several statements allowed.
  bool executeScript(std::string_view sql);
  bool beginTransaction();
  bool commit();
  bool rollback();
  std::int64_t lastInsertRowId() const;
  std::string lastError() const;

  // Quotes a name (table, column) for SQL text: "name" with inner quotes doubled.
  static std::string quoteIdentifier(std::string_view name);

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
};
