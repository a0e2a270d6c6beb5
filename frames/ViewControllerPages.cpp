// Local start page, failure page, saved cookies and the copyright or red-packet button.
#include "frames/ViewController.h"
#include "platform/foundation/Bundle.h"

bool ViewController::getIsLocalHTML() { return false; }

void ViewController::loadLocalStartPage() {}

std::optional<std::string> ViewController::readLoadFail() {
  return plat::Bundle::main().pathForResource("/LoadFail/index", "html");
}

void ViewController::loadSavedCookies() {}

void ViewController::setCopyrightBtn(const plat::Notification&) {}

void ViewController::jumpToPELK() {}
