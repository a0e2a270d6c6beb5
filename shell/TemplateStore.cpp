/*
 * Builds a SQLite store from a property list model and writes queued objects into it. The parts
 * are made on demand in a chain: context() needs coordinator(), which needs model(), and each
 * keeps its result in a member for later calls. Inserts only fill a queue in memory; saveContext()
 * is what sends them to the database.
 */
#include "shell/TemplateStore.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"

namespace {

// Any kind that is not listed, as well as "text", becomes a TEXT column.
const char* columnType(const plat::Value& kind) {
  const std::string& k = kind.asString();
  if (k == "integer") return "INTEGER";
  if (k == "real") return "REAL";
  if (k == "data") return "BLOB";
  return "TEXT";
}

}  // namespace

TemplateStore::TemplateStore(std::optional<std::string> modelPath, std::string storePath)
    : modelPath_(std::move(modelPath)), storePath_(std::move(storePath)) {}

const plat::Value* TemplateStore::model() {
  // The flag goes up before the read, so an unreadable or malformed model is tried and logged
  // once; later calls go straight to the null result.
  if (!modelTried_) {
    modelTried_ = true;
    if (modelPath_) {
      if (auto text = plat::readFile(*modelPath_)) {
        auto v = plat::Value::fromPlist(*text);
        if (v && v->isDictionary() && (!v->contains("entities") || (*v)["entities"].isDictionary()))
          model_ = std::move(v);
      }
      if (!model_) plat::log("TemplateStore: the model resource is not readable");
    }
  }
  return model_ ? &*model_ : nullptr;
}

SQLiteDatabase* TemplateStore::coordinator() {
  if (!coordinatorTried_) {
    coordinatorTried_ = true;
    const plat::Value* m = model();
    if (!m) return nullptr;
    auto db = std::make_unique<SQLiteDatabase>();
    if (!db->open(storePath_)) {
      plat::log("TemplateStore: cannot open the store file");
      return nullptr;
    }
    // One table per entity, with a primary key column of the store's own.
    std::string schema = "CREATE TABLE IF NOT EXISTS store_metadata (key TEXT PRIMARY KEY, value TEXT);";
    for (const auto& [entity, attrs] : (*m)["entities"].asDictionary()) {
      schema += "CREATE TABLE IF NOT EXISTS " + SQLiteDatabase::quoteIdentifier(entity) + " (z_pk INTEGER PRIMARY KEY";
      for (const auto& [attr, kind] : attrs.asDictionary())
        schema += ", " + SQLiteDatabase::quoteIdentifier(attr) + " " + columnType(kind);
      schema += ");";
    }
    if (!db->executeScript(schema)) {
      plat::logf("TemplateStore: cannot add the store: %s", db->lastError().c_str());
      return nullptr;
    }
    // The database becomes visible only after the whole schema has run. After one of the early
    // returns above, db_ stays null and later calls return that null without another attempt.
    db_ = std::move(db);
  }
  return db_.get();
}

TemplateStore::Context* TemplateStore::context() {
  if (!context_) {
    SQLiteDatabase* db = coordinator();
    if (!db) return nullptr;
    // The context holds references to *db_ and into model_, so neither may be replaced while it
    // lives. Both are declared before context_ and are therefore destroyed after it.
    context_.reset(new Context(*db, (*model_)["entities"]));
  }
  return context_.get();
}

bool TemplateStore::saveContext() {
  Context* c = context();
  // Without a context no object can have been queued, so that case counts as success.
  if (!c || !c->hasChanges()) return true;
  return c->save();
}

bool TemplateStore::Context::insertObject(const std::string& entity, plat::Value attributes) {
  if (!entities_.contains(entity) || !attributes.isDictionary()) return false;
  pending_.emplace_back(entity, std::move(attributes));
  return true;
}

bool TemplateStore::Context::save() {
  if (pending_.empty()) return true;
  if (!db_.beginTransaction()) return false;
  for (const auto& [entity, attrs] : pending_) {
    const plat::Value& known = entities_[entity];
    std::string columns, marks;
    // The pointers refer to values inside pending_, which must not change until they are bound.
    std::vector<const plat::Value*> values;
    for (const auto& [name, value] : attrs.asDictionary()) {
      if (!known.contains(name)) continue;  // attributes outside the model are not stored
      columns += (columns.empty() ? "" : ", ") + SQLiteDatabase::quoteIdentifier(name);
      marks += marks.empty() ? "?" : ", ?";
      values.push_back(&value);
    }
    // With two known attributes a and b this ends in two column names and VALUES (?, ?). SQLite
    // accepts no empty column list, so an object without known attributes uses DEFAULT VALUES and
    // gets a row with just its generated z_pk.
    std::string sql = "INSERT INTO " + SQLiteDatabase::quoteIdentifier(entity) +
                      (columns.empty() ? " DEFAULT VALUES" : " (" + columns + ") VALUES (" + marks + ")");
    auto stmt = db_.prepare(sql);
    bool ok = stmt.has_value();
    // SQLite numbers parameters from 1, hence i + 1.
    for (std::size_t i = 0; ok && i < values.size(); ++i) ok = stmt->bind(static_cast<int>(i + 1), *values[i]);
    if (!ok || !stmt->execute()) {
      plat::logf("TemplateStore: save failed: %s", db_.lastError().c_str());
      db_.rollback();
      return false;
    }
  }
  if (!db_.commit()) {
    db_.rollback();
    return false;
  }
  // The queue is emptied only after the commit; each failure path returns earlier, so a later
  // save() starts again with every object.
  pending_.clear();
  return true;
}
