// The page controller as host of its container and of its failure page.
#include "frames/ViewController.h"

void ViewController::changeTabbarBgColor(const plat::Notification&) {}

void ViewController::didReceiveScriptMessage(const plat::ScriptMessage&) {}

// The tab bar of the tab layout shows on a tab's first page and hides above it.
void ViewController::tabBarAppearance(bool /*isTabItem*/) {}
