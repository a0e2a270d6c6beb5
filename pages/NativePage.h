// The frame that the four native pages (home, list, member, category) share:
// the bar with its configured title, colours and button images; the content
// below it (a collection view on the home, list and member pages); the loading
// and cache-clean overlays; the nav buttons' and tab buttons' function codes;
// the side-menu, about, browser, scan and cache actions; and the routing of the
// links that the content opens. What differs between the pages is one row of
// `NativePageKeys`. Work that belongs to the frames above (the tab bar, the
// side menu, the router, web pages, the about page) runs through the interface that
// the frames implement (NativePageFrames).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "accounts/ShareMsg.h"
#include "pages/NavView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "services/QRCodeDelegate.h"

// The per-page configuration keys and differences of the frame.
struct NativePageKeys {
  const char* navShown;     // boolean: the bar is shown
  const char* title;        // the bar's title
  const char* barColour;    // the bar's colour
  const char* titleColour;  // the title's colour
  const char* leftImage;    // bundle image names of the buttons
  const char* rightImage;
  const char* leftFunction;  // the buttons' function codes
  const char* rightFunction;
  bool hasCollection;          // home, list, member: a collection view below the bar
  bool observesTabFunctions;   // "TabBarFunctionClick"
  bool observesQRCodeResult;   // "QRCodeResult" (home)
  bool pushedBottomOnTabRoot;  // member: the content's bottom always as on a tab root
  plat::Color contentBackground;

  static const NativePageKeys& main();
  static const NativePageKeys& list();
  static const NativePageKeys& member();
  static const NativePageKeys& linkage();
};

class NativePage;

// Work of the frames above that a page runs. The frames implement it and hand it
// down at start-up (NativePage::setFrames).
class NativePageFrames {
 public:
  virtual ~NativePageFrames() = default;
  // Hides or shows the tab bar of the tab bar controller the page is in.
  virtual void tabBarHidden(NativePage& page, bool hidden) = 0;
  // The position of the tab that shows the link, or 999.
  virtual int tabIndexOfLink(NativePage& page, const std::string& link) = 0;
  // Acts as if the tab's button were tapped.
  virtual void selectTab(NativePage& page, int index) = 0;
  // The native page a link opens (with its parameter), or none.
  virtual plat::ViewControllerPtr nativePageForLink(const std::string& link) = 0;
  // The web page controller that loads the link.
  virtual plat::ViewControllerPtr webPageForLink(const std::string& link) = 0;
  // Toggles the root container's side menu.
  virtual void toggleSideMenu(NativePage& page) = 0;
  virtual plat::ViewControllerPtr makeAboutPage() = 0;
  // Opens the address in the configured browser.
  virtual void openInBrowser(const std::string& url) = 0;
  // The page's content is ready: the start image may go.
  virtual void launchImageReady() = 0;
  // Ends the process (the close-app confirmation).
  virtual void exitApp() = 0;
  // Removes the web engine's data folders.
  virtual void cleanTrash() = 0;
};

class NativePage : public plat::ViewController, public NavViewDelegate, public QRCodeDelegate {
 public:
  // The frames of the process (none until they hand theirs down); without
  // frames the work they own does nothing.
  static NativePageFrames* frames();
  static void setFrames(std::shared_ptr<NativePageFrames> frames);

  static constexpr int kNoTab = 999;

  NativePage(std::string pageKind, const NativePageKeys& keys);
  ~NativePage() override;

  const std::string& pageKind() const { return pageKind_; }
  const NativePageKeys& keys() const { return keys_; }
  const std::string& param() const { return param_; }
  void setParam(std::string text) { param_ = std::move(text); }
  const std::string& myTitle() const { return myTitle_; }
  void setMyTitle(std::string text) { myTitle_ = std::move(text); }
  // The link or tab address that opened the page (what "open in browser" opens).
  const std::string& openingLink() const { return openingLink_; }
  void setOpeningLink(std::string link) { openingLink_ = std::move(link); }

  NavView* navView() const { return navView_.get(); }
  // The page's content (home, list, member), made on first use.
  plat::CollectionView* collectionView();
  plat::ProgressHUD* hudImage() const { return hudImage_.get(); }
  plat::ProgressHUD* cleanHud() const { return cleanHud_.get(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The bar and the content follow the view's size (a turn of the screen).
  void viewDidLayoutSubviews() override { layoutContent(); }

  // The page's own content: reloads it (pull-to-refresh and function code "7").
  // A page without content of its own only closes the refresh header.
  virtual void reload() { endRefreshing(); }
  bool isTabItemVC() const;

  // Nav buttons.
  void leftBtnAction() override;
  void rightBtnAction() override;
  // Frame actions.
  void openLeftMenu();
  void gotoAbout();
  void openURLWithBrowser();
  void scanQRCode();
  void cleanCache();
  void QRCodeScanFinishiResult(const std::string& result, const std::optional<std::string>& callbackName) override;
  // Links from the content.
  void jumpWithLink(const std::string& link);
  void jumpTabNum(int index);
  void pushVCWithLink(const std::string& link);
  // Notifications.
  void tabBarFunctionClick(const plat::Notification& n);
  void QRCodeResult(const plat::Notification& n);
  // The side menu's share row: an empty record (its four texts empty).
  void getshareMsg(const std::function<void(const ShareMsg&)>& block);
  // Loading overlay.
  void showHUDImage();
  void hiddenHUDImage();
  // The address with a query part added: after "?" when it has no query, else
  // after "&" (nothing more when the address already ends in one of them).
  static std::string appendQuery(const std::string& address, const std::string& query);
  // The loading overlay's look (an animated picture on a clear panel), made on
  // `host` and taken off it when hidden.
  static std::shared_ptr<plat::ProgressHUD> makeLoadingOverlay(plat::View& host);
  // The bar back at its height and the content under it.
  void showNav();
  void cleanTrash();

  // The page's position in its tab bar controller (none outside one).
  std::optional<std::size_t> tabPosition() const;
  // Ends the pull-to-refresh header's refreshing.
  void endRefreshing();

 protected:
  // Adds the page's content below the bar (the frame adds the collection view).
  virtual void addContent();
  // The first load after the view is built (none by default).
  virtual void firstLoad() {}
  // The collection view made: the page sets its data source and cells.
  virtual void configureCollectionView(plat::CollectionView&) {}
  void showAlert(const std::string& title, const std::string& message, const std::string& button = "确定");
  // The address with every "*" replaced by the page's parameter.
  std::string withParam(std::string address) const;
  std::weak_ptr<NativePage> weakPage();

 private:
  void layoutContent();
  void hideNavIfOff();
  void navFunction(const std::string& code, bool left);
  void showCloseAppConfirmation();
  std::string pageKind_;
  const NativePageKeys& keys_;
  std::string param_, myTitle_, openingLink_;
  std::shared_ptr<NavView> navView_;
  std::shared_ptr<plat::CollectionView> collectionView_;
  std::shared_ptr<plat::ProgressHUD> hudImage_, cleanHud_;
  double contentTop_ = 0;
};
