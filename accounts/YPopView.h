// The share panel: a dimmed screen, a white grid of icon buttons with captions
// (four to a row, one or two rows) and a "取消" strip at the bottom. A tap on a
// button picks its item (the select block runs once, then the panel fades); a
// tap anywhere else closes the panel without a pick. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/YItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class YCenterView;

// The grid's button: the image above the title, stacked and centred
// vertically; highlighting changes nothing.
class YCustomBtn : public plat::Button {
 public:
  using plat::Button::Button;
  plat::Rect imageRectForContentRect(plat::Rect content) const override;
  plat::Rect titleRectForContentRect(plat::Rect content) const override;
  void setHighlighted(bool) override {}
  const char* kind() const override { return "YCustomBtn"; }
  // The height of the image area and of the title area on this screen.
  static double imageHeight();
  static double titleHeight();
};

class YCenterViewDataSource {
 public:
  virtual ~YCenterViewDataSource() = default;
  virtual std::size_t numberOfItemsWithCenterView(YCenterView& centerView) = 0;
  virtual YItem itemWithCenterView(YCenterView& centerView, std::size_t item) = 0;
};

class YCenterViewDelegate {
 public:
  virtual ~YCenterViewDelegate() = default;
  virtual void didSelectItemWithCenterView(YCenterView& centerView, const YItem& item) = 0;
  virtual void didSelectMoreWithCenterView(YCenterView& centerView, const YItem& group) = 0;
};

// The grid: the first page, and a group's page one grid width to the right.
class YCenterView : public plat::ScrollView {
 public:
  explicit YCenterView(plat::Rect frame);
  ~YCenterView() override;

  YCenterViewDataSource* dataSource = nullptr;  // the panel, which owns the grid
  YCenterViewDelegate* delegate = nullptr;

  // Removes the old buttons, lays out the data source's items and moves them in.
  void reloadData();
  // The visible buttons leave downwards.
  void dismis();
  void layoutBtnsWith(const std::vector<YItem>& items, bool isMore);

  const std::vector<std::shared_ptr<YCustomBtn>>& homeBtns() const { return homeBtns_; }
  const std::vector<std::shared_ptr<YCustomBtn>>& moreBtns() const { return moreBtns_; }
  const std::vector<std::shared_ptr<YCustomBtn>>& visableBtnArray() const { return visableBtnArray_; }
  bool btnCanceled() const { return btnCanceled_; }
  const char* kind() const override { return "YCenterView"; }

 private:
  void touchDown(YCustomBtn& button);
  void dragInside(YCustomBtn& button);
  void touchUpInside(YCustomBtn& button);
  void pick(YCustomBtn& button, const YItem& item);

  std::vector<std::shared_ptr<YCustomBtn>> homeBtns_, moreBtns_, visableBtnArray_;
  YItem currentGroup_;
  bool btnCanceled_ = false;
};

// The bar under the grid with the "取消" strip (which takes no touches itself:
// a tap on it reaches the panel).
class YBottomBar : public plat::View {
 public:
  explicit YBottomBar(plat::Rect frame);
  const std::shared_ptr<plat::Button>& closeBtn() const { return closeBtn_; }
  bool isMoreBar() const { return isMoreBar_; }
  // A group page fades the strip out; back on the first page it fades in.
  void setIsMoreBar(bool more);
  std::function<void()> backClick, closeClick;
  const char* kind() const override { return "YBottomBar"; }

 private:
  std::shared_ptr<plat::Button> closeBtn_;
  bool isMoreBar_ = false;
};

class YPopView : public plat::View, public YCenterViewDataSource, public YCenterViewDelegate {
 public:
  using SelectBlock = std::function<void(const YItem&)>;

  // The durations of the panel's animations (seconds).
  static constexpr double kFadeIn = 0.25;
  static constexpr double kHideDelay = 0.3;
  static constexpr double kHideFade = 0.03;
  static constexpr double kDimFade = 0.15;

  // A panel over `view` (its bounds) sized for the items; the dimming view goes
  // on the key window.
  static std::shared_ptr<YPopView> showToView(plat::View& view, std::vector<YItem> items, SelectBlock selectBlock);
  static std::shared_ptr<YPopView> showToView(plat::View& view, const std::vector<std::string>& images,
                                              const std::vector<std::string>& titles, SelectBlock selectBlock);
  // After kHideDelay, fades the view out and removes it.
  static void hideWithView(const std::shared_ptr<plat::View>& view);
  static void hideFromView(plat::View& view);
  void hide();
  void showItems();
  void hideItems();

  explicit YPopView(plat::Rect frame, std::size_t itemCount);
  ~YPopView() override;

  const std::vector<YItem>& items() const { return items_; }
  const std::shared_ptr<YCenterView>& centerView() const { return centerView_; }
  std::shared_ptr<YBottomBar> bottomBar() const { return bottomBar_.lock(); }
  const std::shared_ptr<plat::View>& blackView() const { return blackView_; }

  std::size_t numberOfItemsWithCenterView(YCenterView&) override { return items_.size(); }
  YItem itemWithCenterView(YCenterView&, std::size_t item) override { return items_.at(item); }
  void didSelectItemWithCenterView(YCenterView& centerView, const YItem& item) override;
  void didSelectMoreWithCenterView(YCenterView& centerView, const YItem& group) override;

  // A tap that no button takes closes the panel.
  void touchesBegan(const plat::Touch&) override {}
  void touchesEnded(const plat::Touch& t) override;
  const char* kind() const override { return "YPopView"; }

 private:
  void close();
  std::vector<YItem> items_;
  SelectBlock selectBlock_;
  std::shared_ptr<YCenterView> centerView_;
  std::weak_ptr<YBottomBar> bottomBar_;
  std::shared_ptr<plat::View> blackView_;
  bool closing_ = false;
};
