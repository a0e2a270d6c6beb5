// The download texts a page hears: fractions written "%f" (six decimals),
// coalesced to steps of at least a hundredth so that a fast transfer does not
// send a script for every piece, and always ending at "1.000000" (alone when the
// size was never known).
#pragma once

#include <functional>
#include <string>

class DownloadProgress {
 public:
  explicit DownloadProgress(std::function<void(const std::string&)> send) : send_(std::move(send)) {}
  // Bytes received and expected (expected <= 0: unknown, nothing is sent).
  void update(long long received, long long expected);
  // The download ended whole: "1.000000" unless it was the last text sent.
  void finish();
  static std::string text(double fraction);

 private:
  std::function<void(const std::string&)> send_;
  double last_ = -1;
};
