// A second share sheet, ready for use though nothing shows it: over the dimmed
// screen, a grid of icon buttons (show type 0) or a list of text rows, under
// the prompt "分享至" when a prompt text is given, with a "取消" button. A tap
// on an entry closes the sheet and hands its index to `btnClick`; a tap on
// the dimmed area closes it without a pick. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The grid's button: the image centred at the top, the title under it.
class ActionButton : public plat::Button {
 public:
  explicit ActionButton(plat::Rect frame);
  plat::Rect imageRectForContentRect(plat::Rect content) const override;
  plat::Rect titleRectForContentRect(plat::Rect content) const override;
  const char* kind() const override { return "ActionButton"; }
};

// The list's row: white, the title centred, a thin line along the bottom.
class VerButton : public plat::Button {
 public:
  explicit VerButton(plat::Rect frame);
  const std::shared_ptr<plat::View>& lineView() const { return lineView_; }
  void layoutSubviews() override;
  const char* kind() const override { return "VerButton"; }

 private:
  std::shared_ptr<plat::View> lineView_;
};

class ActionSheetView : public plat::View {
 public:
  static constexpr double kDuration = 0.25;  // sliding in and out
  static constexpr int kListTag = 100, kGridTag = 200;

  // Builds the sheet for the titles and bundle image names and slides it in;
  // the caller adds it to a window and sets `btnClick`.
  static std::shared_ptr<ActionSheetView> initWithShareHeadOprationWith(std::vector<std::string> titles,
                                                                        std::vector<std::string> andImageArry,
                                                                        std::string andProTitle, int showType);
  ActionSheetView();

  std::vector<std::string> shareBtnTitleArray, shareBtnImgArray;
  std::string protext;
  int showtype = 0;
  std::function<void(int index)> btnClick;
  double LXActionSheetHeight = 0;

  const std::shared_ptr<plat::View>& backGroundView() const { return backGroundView_; }
  const std::shared_ptr<plat::View>& topsheetView() const { return topsheetView_; }
  const std::shared_ptr<plat::Button>& cancelBtn() const { return cancelBtn_; }
  const std::shared_ptr<plat::Label>& proL() const { return proL_; }

  void setCancelBtnColor(plat::Color color);
  void setCancelBtnFont(double size);
  void setProStr(std::string text);
  void setProFont(double size);
  // The list rows: the buttons right inside the background view tagged 100 or more.
  void setOtherBtnColor(plat::Color color);
  void setOtherBtnFont(double size);
  // The dimming: black at this alpha.
  void setDuration(double alpha);

  void tappedCancel();
  void BtnClick(plat::Button& button);

  // A tap on the dimmed area closes the sheet.
  void touchesBegan(const plat::Touch&) override {}
  void touchesEnded(const plat::Touch&) override { tappedCancel(); }
  const char* kind() const override { return "ActionSheetView"; }

  // Style values as last set.
  std::string proStr;
  double proFont = 0, cancelBtnFont = 0, otherBtnFont = 0, duration = 0;
  plat::Color cancelBtnColor, otherBtnColor;

 private:
  void build();
  void buildList();
  void buildGrid();
  void addPrompt(plat::View& parent);  // the "分享至" label at the top
  std::shared_ptr<plat::Button> makeCancel(plat::Rect frame);
  std::shared_ptr<plat::View> backGroundView_, topsheetView_;
  std::shared_ptr<plat::Button> cancelBtn_;
  std::shared_ptr<plat::Label> proL_;
  bool closing_ = false;
};
