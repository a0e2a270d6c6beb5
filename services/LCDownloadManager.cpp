/*
 * Downloads an address into a file on a worker thread, continuing from the bytes the file already
 * holds. A main-thread map keyed by normalized path holds the newest operation of each file;
 * download() joins it or chains a new one behind it. start() sends run() to the worker pool,
 * transfer() requests, judges and writes the reply, and finish() answers the callers on the main
 * queue and starts the waiting operation.
 */
#include "services/LCDownloadManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"

namespace {

// Transfers by file, main thread only.
std::map<std::string, std::shared_ptr<LCDownloadOperation>>& running() {
  static std::map<std::string, std::shared_ptr<LCDownloadOperation>> r;
  return r;
}

// Works on the text alone, so "a/./b" and "a/x/../b" share the key "a/b" while symbolic links are
// not followed.
std::string normalPath(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

// Moves *pos past the digits it reads: "500-999" from 0 gives 500 and leaves *pos at 3, on the
// dash. Without a digit it returns -1.
long long parseNumber(const std::string& s, std::size_t* pos) {
  std::size_t start = *pos;
  long long v = 0;
  while (*pos < s.size() && s[*pos] >= '0' && s[*pos] <= '9') {
    if (v > (1LL << 60)) return -1;
    v = v * 10 + (s[*pos] - '0');
    ++*pos;
  }
  return *pos == start ? -1 : v;
}

// "bytes FIRST-LAST/TOTAL" or "bytes */TOTAL"; -1 for a part that is absent or "*".
struct ContentRange {
  long long first = -1;
  long long total = -1;
};

// "bytes 500-999/1000" gives first 500 and total 1000; LAST must be a number but is not kept. A
// total that cannot be read stays -1 and does not reject the range.
std::optional<ContentRange> parseContentRange(const std::string& text) {
  std::string s = text;
  if (s.rfind("bytes", 0) != 0) return std::nullopt;
  std::size_t pos = 5;
  while (pos < s.size() && s[pos] == ' ') ++pos;
  ContentRange r;
  if (pos < s.size() && s[pos] == '*') {
    ++pos;
  } else {
    r.first = parseNumber(s, &pos);
    if (r.first < 0 || pos >= s.size() || s[pos] != '-') return std::nullopt;
    ++pos;
    if (parseNumber(s, &pos) < 0) return std::nullopt;
  }
  if (pos >= s.size() || s[pos] != '/') return std::nullopt;
  ++pos;
  if (pos < s.size() && s[pos] == '*') return r;
  r.total = parseNumber(s, &pos);
  return r;
}

long long contentLength(const plat::HttpHeaders& headers) {
  for (const auto& [name, value] : headers) {
    if (strcasecmp(name.c_str(), "Content-Length") != 0) continue;
    std::size_t pos = 0;
    return parseNumber(value, &pos);
  }
  return -1;
}

std::string header(const plat::HttpHeaders& headers, const char* wanted) {
  for (const auto& [name, value] : headers)
    if (strcasecmp(name.c_str(), wanted) == 0) return value;
  return {};
}

plat::HttpError fileError(const std::string& path, int err) {
  return {LCDownloadManager::kErrorDomain, LCDownloadManager::kFileError,
          "The file " + path + " could not be written (" + std::strerror(err) + ")."};
}

}  // namespace

LCDownloadOperation::LCDownloadOperation(std::string url, std::string path)
    : url_(std::move(url)), path_(std::move(path)) {}

// The reported pair starts at -1 and -2, which the counters never hold, so the first call always
// reports; later calls with unchanged counts are dropped.
void LCDownloadOperation::reportProgress() {
  const long long r = received_, t = total_;
  if (r == reportedReceived_ && t == reportedTotal_) return;
  reportedReceived_ = r;
  reportedTotal_ = t;
  const double fraction = t > 0 ? static_cast<double>(r) / static_cast<double>(t) : 0;
  // A caller may join from inside a callback: walk a copy.
  std::vector<Callers> callers = callers_;
  for (const Callers& c : callers)
    if (c.progress) c.progress(r, t, fraction);
}

// Every outcome, exceptions included, must reach finish(): it alone removes the map entry, answers
// the callers and starts next_.
void LCDownloadOperation::run() {
  std::optional<plat::HttpError> error;
  if (cancelled_) {
    error = plat::HttpError{plat::kUrlErrorDomain, plat::urlerror::Cancelled, "The download was stopped."};
  } else {
    try {
      error = transfer();
    } catch (...) {
      error = plat::HttpError{plat::kUrlErrorDomain, plat::urlerror::Unknown, "The download failed."};
    }
  }
  auto self = shared_from_this();
  plat::dispatchMain([self, error = std::move(error)]() mutable { LCDownloadManager::finish(self, std::move(error)); });
}

std::optional<plat::HttpError> LCDownloadOperation::transfer() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec) && !plat::makeDirectories(folder.string()))
    return fileError(folder.string(), errno);
  // Must come before the size is read, or the request would continue another address's bytes.
  if (dropPartialFile_) std::filesystem::remove(path_, ec);

  bool rangeMayRestart = true;
  // At most two passes: only Restart loops, and rangeMayRestart lets that happen once.
  for (;;) {
    // Read again on each pass: after a restart the file is empty, so the second request carries no
    // Range header.
    const long long size = LCDownloadManager::fileSizeForPath(path_);
    enum class Decision { Undecided, Write, Complete, Restart, Refuse } decision = Decision::Undecided;
    int status = 0;
    int fd = -1;
    std::optional<plat::HttpError> writeError;

    // Chooses what to do with the reply from its status and headers.
    auto decide = [&](int replyStatus, const plat::HttpHeaders& headers) {
      status = replyStatus;
      long long base = 0;
      if (replyStatus == 206) {
        std::optional<ContentRange> range = parseContentRange(header(headers, "Content-Range"));
        const long long from = range ? range->first : -1;
        // A missing or unreadable range leaves from at -1, which never matches. With 500 bytes
        // held, a reply from 500 is appended and one from 0 restarts; with nothing held there is
        // nothing to drop, so the reply is refused.
        if (from != size || (size == 0 && from != 0)) {
          decision = size > 0 ? Decision::Restart : Decision::Refuse;
          return;
        }
        base = size;
        if (range->total >= 0) {
          total_ = range->total;
        } else {
          // Content-Length of a 206 covers only the part sent: 500 held plus 500 to come makes
          // 1000.
          long long length = contentLength(headers);
          total_ = length >= 0 ? size + length : -1;
        }
      } else if (replyStatus == 416 && size > 0) {
        std::optional<ContentRange> range = parseContentRange(header(headers, "Content-Range"));
        decision = range && range->total == size ? Decision::Complete : Decision::Restart;
        if (decision == Decision::Complete) received_ = total_ = size;
        return;
      } else if (replyStatus >= 200 && replyStatus <= 299) {
        total_ = contentLength(headers);  // the whole resource, from byte 0
      } else {
        decision = Decision::Refuse;
        return;
      }
      // Opened without O_TRUNC because a 206 needs the old bytes; ftruncate then sets the length
      // to base, 500 to append or 0 to replace. Opening only here keeps the body of an error reply
      // out of the file.
      fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (fd < 0 || ::ftruncate(fd, base) != 0 || ::lseek(fd, base, SEEK_SET) != base) {
        writeError = fileError(path_, errno);
        decision = Decision::Refuse;
        return;
      }
      received_ = base;
      decision = Decision::Write;
    };

    auto self = shared_from_this();
    plat::HttpRequest request;
    request.url = url_;
    // Byte ranges count the bytes as sent: ask for them unencoded.
    request.setHeader("Accept-Encoding", "identity");
    if (size > 0) request.setHeader("Range", "bytes=" + std::to_string(size) + "-");
    request.cancelled = [self] { return self->cancelled_.load(); };
    request.bodyStream = [&](int replyStatus, const plat::HttpHeaders& headers, std::string_view piece) {
      if (decision == Decision::Undecided) decide(replyStatus, headers);
      if (decision != Decision::Write) return false;
      while (!piece.empty()) {
        // write() may take only part: 1000 of 4096 bytes leaves 3096 for the next round. A result
        // of 0 counts as failure, which keeps the loop from spinning.
        ssize_t n = ::write(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          writeError = fileError(path_, errno);
          return false;
        }
        piece.remove_prefix(static_cast<std::size_t>(n));
        received_ += n;
      }
      // At most one report waits on the main queue, however many pieces arrive.
      if (!progressQueued_.exchange(true)) {
        plat::dispatchMain([self] {
          // Cleared before the counts are read, so bytes arriving during the report queue another
          // one.
          self->progressQueued_ = false;
          self->reportProgress();
        });
      }
      return !cancelled_.load();
    };

    plat::HttpResult result = plat::HttpClient::perform(request);
    // A reply without a body never reached the stream.
    if (decision == Decision::Undecided && result.ok()) decide(result.response.status, result.response.headers);
    if (fd >= 0) ::close(fd);

    if (writeError) return writeError;
    if (decision == Decision::Restart) {
      if (!rangeMayRestart)
        return plat::HttpError{LCDownloadManager::kErrorDomain, LCDownloadManager::kBadRange,
                               "The server sent other bytes than asked for."};
      rangeMayRestart = false;
      plat::logf("LCDownloadManager: the server does not continue %s at byte %lld; starting it again", url_.c_str(),
                 size);
      if (::truncate(path_.c_str(), 0) != 0 && errno != ENOENT) return fileError(path_, errno);
      continue;
    }
    if (decision == Decision::Refuse)
      return plat::HttpError{LCDownloadManager::kErrorDomain, LCDownloadManager::kBadStatus,
                             "The server answered " + std::to_string(status) + "."};
    if (cancelled_)
      return plat::HttpError{plat::kUrlErrorDomain, plat::urlerror::Cancelled, "The download was stopped."};
    if (result.error) return result.error;
    // Without an announced length the end of the body settles the total, letting the last report
    // of a non-empty file reach 1.
    if (decision == Decision::Write && total_ < 0) total_ = received_.load();
    return std::nullopt;
  }
}

// The manager.

std::string LCDownloadManager::downloadFolder() { return plat::AppFolders::documents() + "/Tessaroon/Download"; }

// Accepts a single path component: "a.mp4" passes, "a/b" and ".." do not. A NUL would cut the path
// short in the C file calls.
bool LCDownloadManager::isSafeFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

long long LCDownloadManager::fileSizeForPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<long long>(st.st_size);
}

// Gives the newest operation of the file, which may still be waiting behind one that is stopping.
std::shared_ptr<LCDownloadOperation> LCDownloadManager::runningTransfer(const std::string& destination) {
  auto it = running().find(normalPath(destination));
  return it == running().end() ? nullptr : it->second;
}

// With A running, a request for B cancels A, registers B and hangs it on A's next_. A request for
// C then does the same to B. When A finishes, B runs, sees its cancel flag, makes no request and
// lets C start.
std::shared_ptr<LCDownloadOperation> LCDownloadManager::download(const std::string& url, const std::string& destination,
                                                                 LCDownloadProgress progress,
                                                                 LCDownloadCompletion completion) {
  const std::string path = normalPath(destination);
  std::shared_ptr<LCDownloadOperation> current = runningTransfer(path);
  if (current && current->url() == url && !current->isCancelled()) {
    current->callers_.push_back({std::move(progress), std::move(completion)});
    return current;
  }
  auto op = std::make_shared<LCDownloadOperation>(url, path);
  op->callers_.push_back({std::move(progress), std::move(completion)});
  running()[path] = op;
  if (current) {
    // One writer per file: this one starts when the other has stopped.
    current->cancel();
    if (current->url() != url) op->dropPartialFile_ = true;
    std::shared_ptr<LCDownloadOperation>* slot = &current->next_;
    while (*slot) slot = &(*slot)->next_;
    *slot = op;
    return op;
  }
  start(op);
  return op;
}

std::shared_ptr<LCDownloadOperation> LCDownloadManager::downloadFileWithURLString(const std::string& urlString,
                                                                                  const std::string& cachePath,
                                                                                  LCDownloadProgress progress,
                                                                                  Success success, Failure failure) {
  if (!isSafeFileName(cachePath)) {
    auto op = std::make_shared<LCDownloadOperation>(urlString, cachePath);
    op->finished_ = true;
    plat::dispatchMain([op, failure = std::move(failure)] {
      if (failure) failure(*op, plat::HttpError{kErrorDomain, kBadFileName, "Not a plain file name."});
    });
    return op;
  }
  // The completion needs the operation that download() only returns afterwards, so it reads it
  // from this holder, filled below before finish() can run on the main queue. A strong pointer
  // would form a cycle through callers_.
  std::shared_ptr<std::weak_ptr<LCDownloadOperation>> held = std::make_shared<std::weak_ptr<LCDownloadOperation>>();
  auto op = download(
      urlString, downloadFolder() + "/" + cachePath, std::move(progress),
      [held, success = std::move(success), failure = std::move(failure)](const std::optional<plat::HttpError>& error) {
        auto o = held->lock();
        if (!o) return;
        if (!error) {
          if (success) success(*o);
        } else if (failure) {
          failure(*o, *error);
        }
      });
  *held = op;
  return op;
}

void LCDownloadManager::start(const std::shared_ptr<LCDownloadOperation>& op) {
  plat::dispatchBackground([op] { op->run(); });
}

void LCDownloadManager::finish(const std::shared_ptr<LCDownloadOperation>& op, std::optional<plat::HttpError> error) {
  auto it = running().find(op->path());
  // A newer operation may have taken the entry; erasing that one would let a second writer start
  // beside it.
  if (it != running().end() && it->second == op) running().erase(it);
  op->finished_ = true;
  // Must precede the move, since reportProgress() walks callers_.
  if (!error) op->reportProgress();
  // Taken out so that a completion may call download() for the same file without touching the list
  // being walked.
  std::vector<LCDownloadOperation::Callers> callers = std::move(op->callers_);
  op->callers_.clear();
  // The next transfer of this file may start now that this one writes no more.
  if (std::shared_ptr<LCDownloadOperation> next = std::move(op->next_)) start(next);
  for (const auto& c : callers)
    if (c.completion) c.completion(error);
}
