// Function codes of the bar buttons and pop-up rows, and the frames'
// notifications that carry codes and addresses to the page. Codes are not
// carried out yet: each one does nothing.
#include "frames/ViewController.h"

void ViewController::navBarFuntion(const std::string& /*code*/) {}

void ViewController::showLetfView() { leftCopyBtnAction(); }
void ViewController::showMenu() { rightCopyBtnAction(); }
void ViewController::leftCopyBtnAction() { navBarFuntion(leftBtnStrFunction_); }
void ViewController::rightCopyBtnAction() { navBarFuntion(rightBtnStrFunction_); }

void ViewController::tabBarClick(const plat::Notification&) {}
void ViewController::tabBarFunctionClick(const plat::Notification&) {}
void ViewController::QRCodeResult(const plat::Notification&) {}
void ViewController::QRCodeResult12(const plat::Notification&) {}
void ViewController::functionPWKWebview(const plat::Notification&) {}
void ViewController::suspersionBtnClick(const plat::Notification&) {}
