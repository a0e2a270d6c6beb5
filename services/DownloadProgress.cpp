/*
 * Turns byte counts into fraction texts for a callback, remembering the last fraction sent so that
 * small steps are dropped.
 */
#include "services/DownloadProgress.h"

#include <cstdio>

std::string DownloadProgress::text(double fraction) {
  char out[32];
  std::snprintf(out, sizeof out, "%f", fraction);
  return out;
}

void DownloadProgress::update(long long received, long long expected) {
  if (expected <= 0 || received < 0) return;
  // Computed in single precision, as the fractions always were.
  const double fraction = static_cast<float>(received) / static_cast<float>(expected);
  if (fraction > 1 || fraction < 0) return;
  // From 0.50, 0.505 is held back and 0.52 goes out; 1 passes even straight after 0.995.
  if (last_ >= 0 && fraction - last_ < 0.01 && fraction < 1) return;
  if (fraction == last_) return;
  last_ = fraction;
  if (send_) send_(text(fraction));
}

void DownloadProgress::finish() {
  if (last_ == 1) return;
  last_ = 1;
  if (send_) send_(text(1));
}
