// The liveness settings, one per process: which actions the liveness check asks
// for (numbers as the detection library reads them), whether in list order,
// and how many of them (0: all).
#pragma once

#include <vector>

class LivingConfigModel {
 public:
  static LivingConfigModel& sharedInstance();
  void resetState();

  bool isByOrder = false;
  int numOfLiveness = 0;
  std::vector<int> liveActionArray;
};
