// The side menu. Over a background image (`LeftBGImage`) it shows an optional
// header with the app's icon and name, a table of rows read from the
// configuration list `leftMenu`, and an optional advertising strip at the
// bottom. A row runs a function code (share, scan, about, clean cache, another
// browser, forward/back/reload/close for the page, red packet) or sends its
// address to the page of the selected tab. The root container moves and scales
// the content view while the menu slides.
//
// Style 1: the menu slides in over the main content and the background image
// lies in the content view. Any other style: the menu lies behind the main
// content and the background fills the menu's whole view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/ShareMsg.h"
#include "accounts/YItem.h"
#include "frames/LeftMenuServices.h"
#include "frames/SidemenuBtn.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "services/CleaningOverlay.h"
#include "services/QRCodeDelegate.h"

class LeftViewController : public plat::ViewController, public QRCodeDelegate {
 public:
  // What the menu takes from other parts of the app (LeftMenuServices.h);
  // LeftMenuNoServices answers until start-up hands the app's down (and after
  // setServices(nullptr)).
  static LeftMenuServices& services();
  static void setServices(std::shared_ptr<LeftMenuServices> services);
  // Whether an implementation has been handed down.
  static bool hasServices();

  static constexpr double kHeaderHeight = 142, kNoHeaderTop = 20, kTableBottomGap = 40;
  static constexpr double kSectionHeaderHeight = 20;
  static constexpr double kAdvHeight = 49, kAdvButtonHeight = 40;

  void viewDidLoad() override;

  // Rows.
  void getData();
  const std::vector<sidemenuBtn>& dataArray() const { return dataArray_; }
  // Runs the row's function code or opens its address.
  void didSelectRow(int row);

  // Row actions.
  void share();
  void jsShareMsg(ShareMsg shareMsg);
  // The panel's choice for a message (image data ready).
  void shareSelect(const std::string& title, const ShareMsg& msg, const plat::Bytes& imageData, bool isLocal);
  void gotoBarCode();
  // The scanner's text: an address loads in the page, other text is shown.
  void QRCodeScanFinishiResult(const std::string& result, const std::optional<std::string>& callbackName) override;
  void gotoAbout();
  void cleanCache();
  void myMixedTask();
  void openURLWithBrowser();
  static plat::ViewController* getCurrentVCFrom(plat::ViewController* controller);
  void getHongBao();
  void pushToQRCodeResultControllerWithUrl(const std::string& url, const std::string& title);
  // Sends the address (and a title when given) to the page, then closes the menu.
  void openUrlWithPWKWebview(const std::string& url, const std::string& title = "");
  // Sends a page function code ("5" to "8") to every page, then closes the menu.
  void functionWithPWKWebview(const std::string& code);

  // Header and advertising strip.
  void creatLogo();
  void creatAdv();
  void setAdvImage();
  void jumpAdv();
  void closeAdv();

  // The app icon's bundle name (the last of the primary icon's files), or empty.
  static std::string appIconName();

  plat::View* contentView() {
    view();  // the content view is made when the view loads
    return contentView_.get();
  }
  plat::ImageView* bgImageView() const { return bgImageView_.get(); }
  plat::TableView* myTabelVeiw() const { return myTabelVeiw_.get(); }
  plat::View* headerView() const { return header_.get(); }
  plat::ImageView* advImgView() const { return advImgView_.get(); }
  plat::View* cleaningOverlay() const { return cleanHud_.view.get(); }
  double ContentViewX() const { return ContentViewX_; }
  void setContentViewX(double x) { ContentViewX_ = x; }
  int style() const { return style_; }
  void setStyle(int s) { style_ = s; }
  int contenViewWidth() const { return contenViewWidth_; }
  void setContenViewWidth(int w) { contenViewWidth_ = w; }
  int myTabelViewY() const { return myTabelViewY_; }
  const std::string& hongbaoURL() const { return hongbaoURL_; }
  const std::string& hongbaoTitle() const { return hongbaoTitle_; }
  const std::string& redpacketID() const { return redpacketID_; }

 private:
  std::shared_ptr<plat::TableViewCell> cellForRow(plat::TableView& table, int row);
  void showOff(const char* message);
  void showPlainAlert(const std::string& title, const std::string& message);
  void closeMenu();
  std::weak_ptr<LeftViewController> weakSelf();

  plat::ViewPtr contentView_;
  std::shared_ptr<plat::ImageView> bgImageView_;
  std::shared_ptr<plat::TableView> myTabelVeiw_;
  plat::ViewPtr header_;
  std::shared_ptr<plat::ImageView> advImgView_;
  CleaningOverlay cleanHud_;
  double ContentViewX_ = 0;
  int style_ = 0;
  int contenViewWidth_ = 0;
  int myTabelViewY_ = 20;
  std::vector<sidemenuBtn> dataArray_;
  plat::Color appNameColor_;
  std::string hongbaoURL_, hongbaoTitle_, redpacketID_;
};
