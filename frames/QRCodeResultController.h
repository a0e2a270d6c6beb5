// The secondary web page ("qrcode"): one address on top of the app's frames,
// under a bar of its own with a back (or close) button, a title and a bottom
// line. It hosts one web container and implements only the page title, the bar
// that follows scrolling and the bar hidden or shown by the page. Leaving goes
// back through the page's history first (back button, right swipe), then pops
// or dismisses the controller.
//
// Layout follows five values: navHight (bar height), navBtnTop (the button
// row's top), leftBtnL (back button inset), webViewTop (web view top relative
// to the bar's bottom; negative runs the page under the bar), webViewBottom.
#pragma once

#include <memory>
#include <string>

#include "frames/CustomNavBar.h"
#include "frames/SliderViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "web/PWKJSDelegate.h"
#include "web/PWKWebView.h"
#include "web/PWKWebViewDelegate.h"

class QRCodeResultController : public plat::ViewController, public PWKWebViewDelegate, public PWKJSDelegate {
 public:
  static constexpr double kButtonSize = 44;

  static std::shared_ptr<QRCodeResultController> make() { return std::make_shared<QRCodeResultController>(); }
  ~QRCodeResultController() override;
  // The page the root container presents on an address.
  static plat::ViewControllerPtr fromPlan(const SecondaryPagePlan& plan);

  // Set by the opener before the view loads.
  const std::string& beginUrl() const { return beginUrl_; }
  void setBeginUrl(std::string url) { beginUrl_ = std::move(url); }
  plat::Color titleColor() const { return titleColor_; }
  void setTitleColor(plat::Color c) { titleColor_ = c; }
  bool showNavView() const { return showNavView_; }
  void setShowNavView(bool v) { showNavView_ = v; }
  // Prepared by the openers; nothing here reads it.
  plat::Color navBgColor() const { return navBgColor_; }
  void setNavBgColor(plat::Color c) { navBgColor_ = c; }
  // Loaded when beginUrl is empty.
  const std::string& openUrl() const { return openUrl_; }
  void setOpenUrl(std::string url) { openUrl_ = std::move(url); }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  void back();
  void did();
  void handleSwipeFrom(plat::SwipeGestureRecognizer& swipe);
  void reloadHomePage();
  void statusBarOrientationChange();
  void jsChangeNabbarColor(plat::Color color);
  // A copy of the image at the given opacity.
  static plat::ImagePtr imageByApplyingAlpha(double alpha, const plat::ImagePtr& image);

  // The container's reports.
  void webViewLoading(PWKWebView& webView) override;
  void webViewDidFinishLoad(PWKWebView& webView) override;
  void webViewDidScroll(PWKWebView& webView) override;
  void webViewDidEndDragging(PWKWebView& webView, bool willDecelerate) override;
  void webViewDidEndDecelerating(PWKWebView& webView) override;
  bool respondsToHiddenNavBar() const override { return true; }
  void jsHiddenNavBar(bool hidden) override;
  void jsHiddenNavBarNonParametric() override;

  // Scene parts and layout values.
  PWKWebView* myWebView() const { return myWebView_.get(); }
  CustomNavBar* navView() const { return navView_.get(); }
  plat::Label* titleLabel() const { return titleLabel_.get(); }
  plat::Button* leftButton() const { return leftButton_.get(); }
  plat::View* navBarLineView() const { return navBarLineView_.get(); }
  double navHight() const { return navHight_; }
  double navBtnTop() const { return navBtnTop_; }
  double leftBtnL() const { return leftBtnL_; }
  double webViewTop() const { return webViewTop_; }
  double webViewBottom() const { return webViewBottom_; }

  float navBarHeight = 64;
  bool scorllHiddenNavbar = false;
  bool navBarHidden = false;

 private:
  std::weak_ptr<QRCodeResultController> weakSelf();
  void layoutScene();
  void setswipe();
  // The page is scrollable: its content is more than 44 points taller than the web view.
  static bool isScrollable(plat::WebView& web);
  void snapBar(PWKWebView& webView);
  void showDocumentTitle(PWKWebView& webView);

  std::string beginUrl_, openUrl_;
  plat::Color titleColor_ = plat::Color::black();
  plat::Color navBgColor_;
  bool showNavView_ = false;

  std::shared_ptr<PWKWebView> myWebView_;
  std::shared_ptr<CustomNavBar> navView_;
  std::shared_ptr<plat::Label> titleLabel_;
  std::shared_ptr<plat::Button> leftButton_;
  std::shared_ptr<plat::View> navBarLineView_;
  std::shared_ptr<plat::SwipeGestureRecognizer> swipe_;

  double navHight_ = 64, navBtnTop_ = 20, leftBtnL_ = 0, webViewTop_ = 0, webViewBottom_ = 0;
};
