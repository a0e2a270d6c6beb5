// The download list: the SQLite file "htt.sql" in Documents with one table,
// "downloadlist", keyed by the download address, and the user-defaults flag
// "downloadlist" set once the table exists. Every operation opens the file, does
// its work and closes it; values always travel as bound parameters. The files
// of the list live in <Documents>/Tessaroon/Download under their (safe) names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of the list.
struct Download {
  std::string downloadUrl;
  std::string fileName;
  std::int64_t totalLength = 0;  // bytes
  std::int64_t recvLength = 0;   // bytes
  std::string fileType;
  std::int32_t loadState = 0;  // kFinished when done
  double progress = 0;         // 0 to 1
  std::string fileFormat;
  static constexpr std::int32_t kFinished = 4;
};

class DataBaseManager {
 public:
  static constexpr const char* kFileName = "htt.sql";
  static constexpr const char* kFlagKey = "downloadlist";

  // Creates the table in one transaction and sets the flag when that worked.
  static bool dataBaseCreateDownloadList();
  // Creates the table first when the flag is unset (false when that fails).
  static bool dataBaseAddList(const Download& download);
  static bool databaseCheckDownIfExistence(const Download& download);
  static bool dataBaseDeleteData(const Download& download);
  static bool dataBaseChangeDownState(const Download& download);
  // Finished rows count as whole; the others by the size of their file.
  static std::vector<Download> dataBaseGetAllData();
  static bool databaseCheckFileNameIfExistence(const std::string& name);
  static bool databaseDeleteFile(const std::string& name);

  static std::string databasePath();
  static std::string filePathForName(const std::string& name);
};
