// Resumable file downloads. A transfer writes one address into one file as the
// body arrives, through the HTTP client on the worker pool; progress and the
// completions run on the main queue.
//
// A file that already holds bytes is continued with a "Range" request from its
// size. The file ends up holding the resource's bytes once, whatever the server
// does with the range:
//   - 206 starting at the file's size: the new bytes are appended;
//   - 206 starting anywhere else: the partial file is dropped and the whole
//     resource is asked for again (once);
//   - 200 (the server ignored the range): the body replaces the partial file;
//   - 416 whose total is the file's size: the file is already complete;
//   - any other status: nothing is written, the transfer fails.
// A transfer that breaks off keeps what it wrote, so the next one resumes.
//
// One transfer per file: asking again for a file whose transfer runs joins it
// (same address) or cancels it and starts after it has stopped writing (other
// address; the partial file of the other address is dropped first).
//
// Everything but the transfer itself runs on the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

class LCDownloadManager;

// Bytes in the file and expected in all (both counting what the file held
// before this transfer; total -1 while unknown), and their ratio (0 while the
// total is unknown).
using LCDownloadProgress = std::function<void(long long received, long long total, double fraction)>;
// Runs once: no error on success.
using LCDownloadCompletion = std::function<void(const std::optional<plat::HttpError>& error)>;

// One running (or finished) transfer into one file.
class LCDownloadOperation : public std::enable_shared_from_this<LCDownloadOperation> {
 public:
  LCDownloadOperation(std::string url, std::string path);
  const std::string& url() const { return url_; }
  const std::string& path() const { return path_; }
  bool isFinished() const { return finished_; }
  // Stops the transfer; its completions get a Cancelled error. What was written stays.
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }
  long long received() const { return received_; }
  long long total() const { return total_; }

 private:
  friend class LCDownloadManager;
  struct Callers {
    LCDownloadProgress progress;
    LCDownloadCompletion completion;
  };
  void reportProgress();
  void run();  // on the worker pool
  std::optional<plat::HttpError> transfer();

  const std::string url_;
  const std::string path_;
  std::vector<Callers> callers_;               // main thread
  std::shared_ptr<LCDownloadOperation> next_;  // waits for this one to stop writing
  bool dropPartialFile_ = false;               // the file holds another address's bytes
  bool finished_ = false;
  long long reportedReceived_ = -1, reportedTotal_ = -2;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> progressQueued_{false};
  std::atomic<long long> received_{0};
  std::atomic<long long> total_{-1};
};

class LCDownloadManager {
 public:
  static constexpr const char* kErrorDomain = "LCDownloadManager";
  static constexpr long kBadStatus = -3;    // the server answered with an error status
  static constexpr long kBadFileName = -4;  // not a single file name
  static constexpr long kFileError = -5;    // the file could not be written
  static constexpr long kBadRange = -6;     // the server sent other bytes than asked, twice

  // Downloads `url` into the file `destination` (its folder is made when
  // missing), resuming what the file already holds.
  static std::shared_ptr<LCDownloadOperation> download(const std::string& url, const std::string& destination,
                                                       LCDownloadProgress progress, LCDownloadCompletion completion);

  // Downloads into the app's download folder: `cachePath` must be one plain
  // file name (no folder, not "." or ".."), else `failure` runs with
  // kBadFileName and nothing is fetched.
  using Success = std::function<void(LCDownloadOperation&)>;
  using Failure = std::function<void(LCDownloadOperation&, const plat::HttpError&)>;
  static std::shared_ptr<LCDownloadOperation> downloadFileWithURLString(const std::string& urlString,
                                                                        const std::string& cachePath,
                                                                        LCDownloadProgress progress, Success success,
                                                                        Failure failure);

  // <Documents>/Tessaroon/Download.
  static std::string downloadFolder();
  static bool isSafeFileName(const std::string& name);
  // Size of the regular file at `path`; 0 when it is missing or cannot be read.
  static long long fileSizeForPath(const std::string& path);
  // The transfer writing that file now, if any.
  static std::shared_ptr<LCDownloadOperation> runningTransfer(const std::string& destination);

 private:
  friend class LCDownloadOperation;
  static void start(const std::shared_ptr<LCDownloadOperation>& op);
  static void finish(const std::shared_ptr<LCDownloadOperation>& op, std::optional<plat::HttpError> error);
};
