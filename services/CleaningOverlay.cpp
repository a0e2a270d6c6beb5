#include "services/CleaningOverlay.h"

#include "platform/foundation/EventLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "services/CacheManager.h"

std::shared_ptr<CleaningOverlay> CleaningOverlay::start(plat::View& host, std::function<void()> cleaned) {
  auto overlay = std::make_shared<CleaningOverlay>();
  overlay->cleaned_ = std::move(cleaned);
  const plat::Rect b = host.bounds();
  overlay->view_ = plat::View::make(b);
  const double panelW = 48 + 2 * 8 + 100, panelH = 48 + 5 + 20 + 2 * 8;
  auto panel = plat::View::make(plat::Rect((b.width() - panelW) / 2, (b.height() - panelH) / 2, panelW, panelH));
  panel->setBackgroundColor(plat::Color::white());
  panel->setCornerRadius(5);
  auto gif = std::make_shared<plat::ImageView>(plat::Rect((panelW - 48) / 2, 8, 48, 48));
  gif->setContentMode(plat::ContentMode::AspectFit);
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
  overlay->text_ = label;
  overlay->view_->addSubview(panel);
  host.addSubview(overlay->view_);
  plat::dispatchBackground([overlay] {
    CacheManager::cleanCache();
    plat::dispatchMain([overlay] { overlay->finish(); });
  });
  return overlay;
}

void CleaningOverlay::finish() {
  if (!view_) return;
  if (auto label = text_.lock()) label->setText("缓存已清除");
  view_->removeFromSuperview();
  view_.reset();
  if (auto cleaned = std::move(cleaned_)) cleaned();
}
