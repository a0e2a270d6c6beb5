#include "frames/AboutViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void AboutViewController::loadView() {
  const plat::Rect b = plat::Screen::main().bounds();
  auto root = plat::View::make(b);
  root->setBackgroundColor(plat::Color::white());
  const plat::Bundle& bundle = plat::Bundle::main();
  auto name = plat::View::make<plat::Label>();
  name->setFont(20, true);
  name->setTextAlignment(plat::TextAlignment::Center);
  name->setText(bundle.displayName());
  name->setFrame(plat::Rect(0, b.height() / 3, b.width(), 30));
  root->addSubview(name);
  auto version = plat::View::make<plat::Label>();
  version->setFont(14);
  version->setTextAlignment(plat::TextAlignment::Center);
  version->setText("V" + bundle.version());
  version->setFrame(plat::Rect(0, b.height() / 3 + 36, b.width(), 20));
  root->addSubview(version);
  setView(root);
  setTitle("关于");
}

void AboutViewController::viewWillAppear(bool animated) {
  plat::ViewController::viewWillAppear(animated);
  // The web pages hide the navigation controller's bar; this page uses it for its way back.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void AboutViewController::viewWillDisappear(bool animated) {
  plat::ViewController::viewWillDisappear(animated);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, animated);
}
