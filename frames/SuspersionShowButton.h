// One item of the floating menu's panel: 53 x 53 points, 60 wide with a title.
// With a title the image sits in a 40-point square above it; without one the
// image is a 50-point square in the middle; a title-only item is all title.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"

class SuspersionShowButton : public plat::Button {
 public:
  enum Type { ImageAndTitle = 0, TitleOnly = 1, ImageOnly = 2 };
  static constexpr double kSize = 53, kTitledWidth = 60;

  SuspersionShowButton();

  int subuttonType() const { return subuttonType_; }
  void setSubuttonType(int t) { subuttonType_ = t; }
  // What a tap does; cleared when the panel hides.
  std::function<void()> actionBlock;

  // One line of title; the button becomes 60 points wide.
  void setTitle(std::string title);
  const std::string& title() const { return title_; }

  std::optional<plat::Color> defaultBackgroundColor() const { return defaultBackground_; }
  void setDefaultBackgroundColor(plat::Color c);
  // Each of red, green and blue less 0.2 (not below 0), alpha kept.
  static plat::Color darkerColorForColor(plat::Color c);
  void setHighlighted(bool h) override;

  plat::Rect imageRectForContentRect(plat::Rect content) const override;
  plat::Rect titleRectForContentRect(plat::Rect content) const override;
  const char* kind() const override { return "SuspersionShowButton"; }

 private:
  int subuttonType_ = ImageAndTitle;
  std::string title_;
  std::optional<plat::Color> defaultBackground_;
};
