// The liveness check screen: the capture screen's camera, viewfinder and hints,
// with the detection library's liveness judgement. It prompts each action the
// library asks for; a passed check or a time-out closes the screen and reaches
// `mysecondblock` as a code and a message ("0" "检测成功", "-1" "检测超时").
#pragma once

#include <atomic>
#include <vector>

#include "services/FaceBaseViewController.h"

class LivenessViewController : public FaceBaseViewController {
 public:
  using ResultBlock = std::function<void(const std::string& code, const std::string& message)>;
  static std::shared_ptr<LivenessViewController> make() { return std::make_shared<LivenessViewController>(); }

  bool order = false;
  ResultBlock mysecondblock;
  std::vector<int> livenessArray;
  int numberOfLiveness = 0;

  void livenesswithList(const std::vector<int>& list, bool order, int numberOfLiveness);
  void setMysecondblock(ResultBlock block) { mysecondblock = std::move(block); }

  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void onAppWillResignAction() override;
  void onAppBecomeActive() override;
  void faceProcesss(const plat::ImagePtr& image) override;
  using FaceBaseViewController::warningStatus;
  void warningStatus(unsigned status, const std::string& warning, bool conditionMeet);
  // The library's answer for `image` (any thread).
  void handleLiveness(const plat::Value& result, unsigned status, const plat::ImagePtr& image);

  // The prompt for an action status 20 to 26; none otherwise.
  static const char* actionPrompt(unsigned status);

 private:
  void succeed(const plat::Value& result, const plat::ImagePtr& image);
  std::atomic<bool> ended_{false};
};
