// A list of advertising hosts with its version in a small SQLite store
// (<Caches>/hostList.sqlite): updates apply in one transaction, and lookups
// answer whether a host is on the list ("match" "0": the host contains the
// row's text; "1": it equals it). Every step runs on one serial queue, so
// callers on any thread wait for their turn.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "base/SQLiteDatabase.h"
#include "platform/foundation/Value.h"

class ADHostManager {
 public:
  // The single store, made on first use.
  static ADHostManager& sharedManager();
  // A store on its own file (tests).
  explicit ADHostManager(const std::string& path);

  // Applies {"list": [{"host", "match", "cz"}], "vno"}: "cz" "1" adds the row,
  // any other value removes the rows of that host and match; then the version.
  // Any failed statement rolls the whole update back.
  void updataHostList(const plat::Value& update);
  bool existenceHost(const std::string& host);

  // The version read when the store was opened ("0" for a new store).
  const std::string& vno() const { return vno_; }
  bool updateHA() const { return updateHA_; }
  // The version the store holds now.
  std::string storedVersion();

 private:
  std::mutex queue_;
  SQLiteDatabase db_;
  std::string vno_;
  bool updateHA_ = false;
};
