// An alert: title, message, optional text fields and actions (default, cancel,
// destructive), presented by a controller over the window and drawn as plain
// views. Tapping an action's button dismisses the alert, then runs the
// action's handler. Two actions sit side by side (cancel on the left); more
// are stacked (cancel last). In the action-sheet style the actions are stacked
// in a panel at the bottom of the screen, the cancel action apart below them.
// Presented with animation, an alert fades in with its dimming while its panel
// shrinks from a little larger to its size, and fades out when it goes; a
// sheet's panels come up from the bottom edge while the dimming fades in, and
// go down again. Both take the presentation's transition time, so the action's
// handler still runs once the alert has gone from the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace plat {

class Window;

enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { Alert, ActionSheet };

// Where a sheet points when the screen shows it as a popover (a tablet): a
// rectangle in a view, and the arrow directions allowed (a bit set, all by
// default). A phone screen shows sheets at the bottom and only keeps these.
struct PopoverAnchor {
  std::weak_ptr<View> sourceView;
  Rect sourceRect;
  unsigned permittedArrowDirections = ~0u;
};

struct AlertAction {
  std::string title;
  AlertActionStyle style = AlertActionStyle::Default;
  std::function<void(const AlertAction&)> handler;
};

class AlertController : public ViewController {
 public:
  AlertController(std::string title, std::string message, AlertControllerStyle style = AlertControllerStyle::Alert);
  static std::shared_ptr<AlertController> make(std::string title, std::string message,
                                               AlertControllerStyle style = AlertControllerStyle::Alert) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
  }

  AlertControllerStyle preferredStyle() const { return style_; }
  PopoverAnchor& popoverPresentation() { return popover_; }
  const PopoverAnchor& popoverPresentation() const { return popover_; }

  const std::string& message() const { return message_; }
  void addAction(AlertAction action);
  const std::vector<AlertAction>& actions() const { return actions_; }
  void addTextField(std::string placeholder = "", std::string text = "");
  std::vector<TextField*> textFields() const;

  // The button of the action with that title, once the view is loaded.
  Button* buttonForAction(const std::string& title);
  // What a tap on the action's button does.
  void runAction(std::size_t index);

  // Shows the alert in a window of its own above the app's windows; the window
  // goes when one of the alert's actions is tapped (before its handler runs).
  static void presentInOwnWindow(const std::shared_ptr<AlertController>& alert);

  // Called with every alert as it is about to show (the headless backend
  // records them).
  static void setPresentationObserver(std::function<void(AlertController&)> observer);

  bool isAlertStyle() const override { return true; }
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // An alert shown in a window of its own takes the window away when it goes,
  // however it was dismissed.
  void viewDidDisappear(bool animated) override;

 private:
  std::weak_ptr<Window> ownWindow_;
  void loadActionSheet();  // AlertControllerActionSheet.cpp
  // A button for the action at `index`, placed in `parent` at `frame`.
  std::shared_ptr<Button> addActionButton(View& parent, std::size_t index, Rect frame);
  // The look at rest, and the look off the screen that the entrance starts
  // from and the exit goes to.
  void showAtRest();
  void showOffScreen();
  std::string message_;
  AlertControllerStyle style_;
  PopoverAnchor popover_;
  std::vector<AlertAction> actions_;
  std::vector<std::pair<std::string, std::string>> fieldSpecs_;
  std::vector<std::shared_ptr<TextField>> fields_;
  std::vector<std::pair<std::size_t, std::shared_ptr<Button>>> buttons_;
  std::vector<ViewPtr> panels_;  // the alert's box, or the sheet's panels
  bool announced_ = false, acted_ = false;
};

}  // namespace plat
