/*
 * Holds the process-wide liveness settings and puts them back to their defaults.
 */
#include "services/LivingConfigModel.h"

LivingConfigModel& LivingConfigModel::sharedInstance() {
  static LivingConfigModel model;
  return model;
}

void LivingConfigModel::resetState() {
  liveActionArray.clear();
  isByOrder = false;
  numOfLiveness = 0;
}
