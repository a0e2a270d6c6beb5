// A progress overlay laid over a host view: a rounded panel in the middle of
// the host holding a spinner, a custom view (such as an image view playing an
// animated image) or nothing, with an optional text and details text below.
// It shows and hides with a fade; hidden, it can take itself off its host.
// Text-only overlays serve short messages; the loading indicator of the web
// container and the scanner's busy state use the custom and spinner modes.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace plat {

// Eight dots in a ring; the first is dark, the others fade around the ring.
class ActivityIndicator : public View {
 public:
  static constexpr double kSize = 37;
  ActivityIndicator();
  const char* kind() const override { return "ActivityIndicator"; }
};

class ProgressHUD : public View {
 public:
  enum class Mode { Indeterminate, CustomView, Text };
  static constexpr double kFadeDuration = 0.3;

  // A new overlay over the whole host, added to it and shown.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo(View& host, bool animated);
  // The overlays lying on `host`; hides every one of them. Answers how many.
  static int hideAllHUDsForView(View& host, bool animated);

  explicit ProgressHUD(Rect frame);

  Mode mode() const { return mode_; }
  void setMode(Mode m);
  View* customView() const { return custom_.get(); }
  void setCustomView(ViewPtr v);
  Label* label() const { return label_.get(); }
  Label* detailsLabel() const { return details_.get(); }
  void setLabelText(std::string text);
  void setDetailsLabelText(std::string text);
  View* bezelView() const { return bezel_.get(); }
  // Panel padding around its content, extra width added to the panel, and the
  // gap between the content and each text below it.
  void setMargin(double m) {
    margin_ = m;
    setNeedsLayout();
  }
  void setExtraWidth(double w) {
    extraWidth_ = w;
    setNeedsLayout();
  }
  void setDetailsSpacing(double s) {
    spacing_ = s;
    setNeedsLayout();
  }
  double margin() const { return margin_; }
  void setRemoveFromSuperViewOnHide(bool r) { removeOnHide_ = r; }

  void show(bool animated);
  void hide(bool animated);
  // Hides after `delay` seconds on the main loop.
  void hideAfter(bool animated, double delay);
  bool isShowing() const { return showing_; }

  void layoutSubviews() override;
  const char* kind() const override { return "ProgressHUD"; }

 private:
  void finishHide();
  Mode mode_ = Mode::Indeterminate;
  ViewPtr bezel_;
  ViewPtr indicator_;
  ViewPtr custom_;
  std::shared_ptr<Label> label_, details_;
  double margin_ = 20;
  double extraWidth_ = 0;
  double spacing_ = 4;
  bool removeOnHide_ = false;
  bool showing_ = false;
  unsigned generation_ = 0;  // a show after a hide outlives that hide's end
};

}  // namespace plat
