/*
 * Builds a panel from fixed measures and takes it down through a chain of delayed steps: wait out
 * the minimum time, change the text, wait again, fade, remove. The closures hold the view
 * themselves, so the chain reaches its end even if the overlay object is destroyed first.
 */
#include "services/CleaningOverlay.h"

#include <algorithm>

#include "platform/foundation/EventLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"

CleaningOverlay CleaningOverlay::show(plat::View& host, plat::ContentMode gifMode) {
  const plat::Rect b = host.bounds();
  CleaningOverlay o;
  o.view = plat::View::make(b);
  // Picture, gap and text line with a margin of 8: 164 wide and 48 + 5 + 20 + 16 = 89 high.
  const double panelW = 48 + 2 * 8 + 100, panelH = 48 + 5 + 20 + 2 * 8;
  auto panel = plat::View::make(plat::Rect((b.width() - panelW) / 2, (b.height() - panelH) / 2, panelW, panelH));
  panel->setBackgroundColor(plat::Color::white());
  panel->setCornerRadius(5);
  auto gif = std::make_shared<plat::ImageView>(plat::Rect((panelW - 48) / 2, 8, 48, 48));
  gif->setContentMode(gifMode);
  gif->setClipsToBounds(true);
  gif->setImage(plat::Image::named("clean.gif"));
  panel->addSubview(gif);
  auto label = plat::View::make<plat::Label>();
  label->setFrame(plat::Rect(8, 8 + 48 + 5, panelW - 16, 20));
  label->setTextAlignment(plat::TextAlignment::Center);
  label->setTextColor(plat::Color::black());
  label->setFont(14);
  label->setText("正在清缓存");
  panel->addSubview(label);
  o.text = label;
  o.view->addSubview(panel);
  host.addSubview(o.view);
  o.view->setAlpha(0);
  plat::animate(kFadeFor, [v = o.view] { v->setAlpha(1); });
  o.shownAt = plat::mainLoop().now();
  return o;
}

void CleaningOverlay::finish(std::function<void()> gone) {
  plat::ViewPtr shown = view;
  // An overlay that was never shown has nothing to fade, so `gone` runs at once, inside this call.
  if (!shown) {
    if (gone) gone();
    return;
  }
  // Cleaning that took 0.3 s leaves 0.7 s to wait; after 2 s the difference is negative and
  // becomes 0.
  const double working = std::max(0.0, shownAt + kWorkingAtLeast - plat::mainLoop().now());
  plat::dispatchAfter(working, [shown, label = text, gone = std::move(gone)]() mutable {
    if (auto l = label.lock()) l->setText("缓存已清除");
    plat::dispatchAfter(kDoneFor, [shown, gone = std::move(gone)]() mutable {
      plat::animate(
          kFadeFor, [shown] { shown->setAlpha(0); },
          [shown, gone = std::move(gone)](bool) {
            shown->removeFromSuperview();
            if (gone) gone();
          });
    });
  });
}
