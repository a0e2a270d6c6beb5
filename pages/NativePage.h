// What every native page has in common so far: it is made plainly, given its
// route parameter (the part of the link that the page's pattern "*" stands for)
// and, in a tab, its navigation title before its view loads; it shows its kind
// and parameter until its own content is built.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class NativePage : public plat::ViewController {
 public:
  // Work of the frames that a page runs; unset does nothing.
  struct Hooks {
    // Hides or shows the tab bar of the tab bar controller the page is in.
    std::function<void(NativePage&, bool hidden)> tabBarHidden;
  };
  static Hooks& hooks();

  explicit NativePage(std::string pageKind) : pageKind_(std::move(pageKind)) {}

  const std::string& pageKind() const { return pageKind_; }
  const std::string& param() const { return param_; }
  void setParam(std::string text) { param_ = std::move(text); }
  const std::string& myTitle() const { return myTitle_; }
  void setMyTitle(std::string text) { myTitle_ = std::move(text); }

  void viewDidLoad() override;
  // Inside a tab bar controller the bar shows on a tab's first page and hides above it.
  void viewWillAppear(bool animated) override;
  // The label that shows the kind and parameter (none before the view loads).
  plat::Label* summaryLabel() const { return summary_.get(); }

 private:
  std::string pageKind_;
  std::string param_;
  std::string myTitle_;
  std::shared_ptr<plat::Label> summary_;
};
