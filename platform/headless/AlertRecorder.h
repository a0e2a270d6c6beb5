// Records the alerts presented while it exists, and lets a test tap an alert's
// action by its title, through the drawn button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/InputSimulator.h"
#include "platform/ui/AlertController.h"

namespace plat::headless {

class AlertRecorder {
 public:
  struct Record {
    std::string title, message;
    std::vector<std::string> actions;
    std::weak_ptr<AlertController> alert;
  };
  AlertRecorder();
  ~AlertRecorder();
  AlertRecorder(const AlertRecorder&) = delete;
  AlertRecorder& operator=(const AlertRecorder&) = delete;

  const std::vector<Record>& presented() const { return records_; }
  // The latest recorded alert that is still presented.
  AlertController* visibleAlert() const;
  // Taps the action's button on the visible alert; false when there is no
  // alert or no such action. The handler runs once the dismissal is over.
  bool tapAction(const std::string& title, InputSimulator& input);

 private:
  std::vector<Record> records_;
};

}  // namespace plat::headless
