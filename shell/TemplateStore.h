// The application delegate's small local store: a model (bundle resource
// "Gavrelin.momd", a property list {"entities": {name: {attribute: kind}}} with
// kinds "text", "integer", "real", "data"), a coordinator that opens the SQLite
// file Documents/Gavrelin.sqlite with the model's tables, and a context that keeps
// inserted objects until they are saved. Each part is made on first use; without
// a model there is no coordinator and no context, and nothing is saved.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/SQLiteDatabase.h"
#include "platform/foundation/Value.h"

class TemplateStore {
 public:
  class Context {
   public:
    // Queues an object of an entity (attribute name -> value); false for an unknown entity.
    bool insertObject(const std::string& entity, plat::Value attributes);
    bool hasChanges() const { return !pending_.empty(); }
    // Writes every queued object in one transaction; on failure the store is
    // left as it was and the objects stay queued.
    bool save();

   private:
    friend class TemplateStore;
    Context(SQLiteDatabase& db, const plat::Value& entities) : db_(db), entities_(entities) {}
    SQLiteDatabase& db_;
    const plat::Value& entities_;
    std::vector<std::pair<std::string, plat::Value>> pending_;
  };

  TemplateStore(std::optional<std::string> modelPath, std::string storePath);

  const plat::Value* model();     // nothing without a readable model
  SQLiteDatabase* coordinator();  // nothing when the store cannot be added
  Context* context();             // nothing without a coordinator
  // Saves the context when it has changes; true when nothing was left unsaved.
  bool saveContext();

 private:
  std::optional<std::string> modelPath_;
  std::string storePath_;
  bool modelTried_ = false, coordinatorTried_ = false;
  std::optional<plat::Value> model_;
  std::unique_ptr<SQLiteDatabase> db_;
  std::unique_ptr<Context> context_;
};
