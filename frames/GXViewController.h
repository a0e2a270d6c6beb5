// The bottom tab bar of the tab layout. It is a tab bar controller whose own
// platform bar always stays hidden: in its place it draws its own bar, an image
// view along the bottom holding one GXCustomButton per tab and a thin line on
// top. Each configured tab is a web page, a native page (when its address
// matches a native URL pattern) or a function button that asks the page of the
// selected tab to run a function code. A tab whose function is "10" opens a
// pop-up menu of rows above itself.
//
// Tabs tell the pages what happens by notifications: "TabBarClick" when a page
// tab is selected, "TabBarFunctionClick" for a function button or a menu row.
// Pages change the bar through "tabbarcolor" and the page controller's calls
// (hiding, tab rewrites). A strip above the bar shows a copyright address or
// the red packet of the maker's red-packet service.
//
// Indexes: every tab that is built has the same index as its button's tag, its
// page in the controller list, its record in bottomItems and allTabbarArray
// and its menu rows. Items that make no tab are left out of all of them.
//
// Everything runs on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frames/ButtonDataModel.h"
#include "frames/GXCustomButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

class GXViewController : public plat::TabBarController {
 public:
  static constexpr int kTopLineTag = 1000;
  static constexpr double kMenuRowHeight = 40;
  static constexpr double kCopyrightHeight = 20;
  static constexpr double kMenuOpenDuration = 0.3;
  static constexpr double kMenuCloseDuration = 0.2;

  GXViewController() = default;
  ~GXViewController() override;

  // The tab bar controller above a controller, or none.
  static GXViewController* of(const plat::ViewController* vc);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // Records of the `Tabbar` items that are dictionaries, in order; also fills
  // allUpDatas with one entry per record that makes a tab.
  std::vector<ButtonDataModel> getTabbarBtn();
  // The records the page rewrites and the notifications carry (read on first use).
  std::vector<ButtonDataModel>& allTabbarArray();

  GXCustomButton& creatButtonWithNormalName(const std::string& name, const std::string& selectName,
                                            const std::string& title, plat::Color textNormalColor,
                                            plat::Color textSelectedColor, int index, const std::string& function,
                                            int font);
  // Lays the views out side by side in equal widths.
  static void makeEqualWidthViews(const std::vector<plat::View*>& views, const plat::View& inView, double LRpadding,
                                  double viewPadding, double Bpadding);
  // A copy of the image at that alpha (none for none).
  static plat::ImagePtr imageChangeAlpha(double alpha, const plat::ImagePtr& image);

  // Switching and functions.
  void changeViewController(plat::View& button);
  // Treats the bar's subview at `index` as touched (the platform's own
  // selectedIndex() still answers which page shows).
  void selectedIndex(std::size_t index);
  using plat::TabBarController::selectedIndex;
  void tabBarHidden(bool hidden);
  void changeCopyrightBtnFrame();
  void jsChangeTabbarWithIndex(std::size_t index, const std::string& refreshMode);

  // The pop-up menu.
  plat::Value upMenuItemsAtBottomIndex(std::size_t index) const;
  plat::TableView& itemTableView();
  void showItemTableAtIndex(std::size_t index);
  void hiddenItemTable();
  void setItemTableViewHidden(bool hidden);
  void selectedUpMenuItemAtIndex(std::size_t index, std::size_t bottomIndex);
  bool itemTableViewHidden() const { return itemTableViewHidden_; }
  std::optional<std::size_t> selectedBottomIndex() const { return selectedBottomIndex_; }
  const plat::Value& upTableItems() const { return upTableItems_; }
  bool hasItemTableView() const { return itemTableView_ != nullptr; }

  // After a page-only change, the lasting alpha and colour go back on the bar
  // when a page without a preset shows; at page start a lasting colour also
  // comes back when only the alpha changed.
  void restoreLastingLook(bool pageStart);

  // Observers.
  void changeTabbarBgColor(const plat::Notification& n);
  void statusBarOrientationChange();
  void setCopyrightBtn(const plat::Notification& n);

  // The strip above the bar.
  void jumpToPELK();
  void getHongBao();
  void pushToQRCodeResultControllerWithUrl(const std::string& url, const std::string& title);

  // State read by the pages, the container and the tests.
  plat::ImageView* tabBarView() const { return tabBarView_.get(); }
  const std::vector<ButtonDataModel>& bottomItems() const { return bottomItems_; }
  plat::View* displayView() { return view(); }
  double tabbarHeight() const { return tabbarHeight_; }
  double bottomInset() const { return bottomInset_; }
  std::size_t tabBarCount() const { return tabBarCount_; }
  GXCustomButton* previousBtn() const { return previousBtn_; }
  std::size_t previousIndex() const { return previousIndex_; }
  plat::Button* copyrightBtn() const { return copyrightBtn_.get(); }
  const std::string& hongbaoURL() const { return hongbaoURL_; }
  const std::string& hongbaoTitle() const { return hongbaoTitle_; }
  const std::string& redpacketID() const { return redpacketID_; }
  double tabAlpha() const { return tabAlpha_; }
  const std::optional<plat::Color>& tabForeverColor() const { return tabForeverColor_; }
  bool changeTabbarColor() const { return changeTabbarColor_; }
  void setChangeTabbarColor(bool v) { changeTabbarColor_ = v; }
  bool changeTabbarAlpha() const { return changeTabbarAlpha_; }
  void setChangeTabbarAlpha(bool v) { changeTabbarAlpha_ = v; }
  // The buttons in tab order.
  std::vector<GXCustomButton*> buttons() const;
  plat::View* topLine() const { return topLine_.get(); }

 private:
  struct TabPage;
  void addObservers();
  void readBarHeight();
  void buildBar();
  void buildBackground();
  void buildCopyrightStrip();
  void buildTabs();
  void buildSinglePage();
  void layoutBar();
  void selectStartTab();
  void setTabImage(GXCustomButton& button, const std::string& name, unsigned state);
  bool portrait() const;
  std::weak_ptr<GXViewController> weakSelf();

  std::shared_ptr<plat::ImageView> tabBarView_;
  std::shared_ptr<plat::View> topLine_;
  std::vector<ButtonDataModel> bottomItems_;
  std::optional<std::vector<ButtonDataModel>> allTabbarArray_;
  plat::Value allUpDatas_ = plat::Value::array();
  double tabbarHeight_ = 49;
  double bottomInset_ = 0;
  std::size_t tabBarCount_ = 0;
  GXCustomButton* previousBtn_ = nullptr;
  std::size_t previousIndex_ = 0;
  std::shared_ptr<plat::Button> copyrightBtn_;
  std::string hongbaoURL_, hongbaoTitle_, redpacketID_;
  double tabAlpha_ = 0;
  std::optional<plat::Color> tabForeverColor_;
  bool changeTabbarColor_ = false, changeTabbarAlpha_ = false;
  plat::Value upTableItems_ = plat::Value::array();
  std::shared_ptr<plat::TableView> itemTableView_;
  std::optional<std::size_t> selectedBottomIndex_;
  bool itemTableViewHidden_ = true;
  unsigned menuMoves_ = 0;  // a move that ends after a newer one leaves the state alone
};
