// A row of the download list: a circular progress view, the file's name, state
// and progress, a type image and a state image, on a content view that slides
// left to reveal a 120-point panel with a delete and a download-again button.
// A left swipe shows the panel, a right swipe hides it; a pan moves it within
// 0 to 120 points and, when it ends, shows it when more than 60 points are open,
// else hides it; a tap hides an open panel, else selects the cell. Showing and
// hiding animate over 0.3 s. Nothing in the app shows the list yet.
#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/CircularProgressView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListCell.h"
#include "services/DataBaseManager.h"

class DownloadCell;

// Every operation is optional; the cell asks shouldShowRightBtn before a pan or a swipe.
struct DownloadCellDelegate {
  virtual ~DownloadCellDelegate() = default;
  virtual bool DownloadCellShouldShowRightBtn(DownloadCell&) { return true; }
  virtual void DownloadCellShowRightBtn(DownloadCell&) {}
  virtual void DownloadCellHiddenRightBtn(DownloadCell&) {}
  virtual void DownloadCellSelecteCell(DownloadCell&) {}
  virtual void DownloadCellDeleteCell(DownloadCell&) {}
  virtual void DownloadCellReDownloadCell(DownloadCell&) {}
};

class DownloadCell : public plat::TableViewCell {
 public:
  static constexpr double kPanelWidth = 120;
  static constexpr double kAnimationDuration = 0.3;

  explicit DownloadCell(std::string reuseIdentifier = "DownloadCell");
  void setDelegate(std::weak_ptr<DownloadCellDelegate> d) { delegate_ = std::move(d); }
  // Shows one download: name, state ("已完成" or "下载中"), percent and progress.
  void setDownload(const Download& download);

  // How far the panel is open (0 to 120 points), and whether it is shown.
  double openWidth() const { return open_; }
  bool isPanelShown() const { return shown_; }
  void showRightBtn();
  void hiddenRightBtn();

  // The gestures' effects (the recognizers call these).
  void swiped(bool left);
  void panMoved(double translationX);
  void panEnded();
  void tapped();
  void deleteTapped();
  void reDownloadTapped();

  plat::CircularProgressView* progressView() const { return progress_.get(); }
  plat::Label* nameLabel() const { return name_.get(); }
  plat::Label* stateLabel() const { return state_.get(); }
  plat::Label* progressLabel() const { return percent_.get(); }
  plat::View* slideView() const { return slide_.get(); }
  void layoutSubviews() override;
  const char* kind() const override { return "DownloadCell"; }

 private:
  std::shared_ptr<DownloadCellDelegate> delegate() const { return delegate_.lock(); }
  bool mayShow();
  void place();
  std::weak_ptr<DownloadCellDelegate> delegate_;
  std::shared_ptr<plat::View> slide_, panel_;
  std::shared_ptr<plat::CircularProgressView> progress_;
  std::shared_ptr<plat::Label> name_, state_, percent_;
  std::shared_ptr<plat::ImageView> typeImage_, stateImage_;
  std::shared_ptr<plat::Button> delete_, redownload_;
  double open_ = 0;
  bool shown_ = false;
};
