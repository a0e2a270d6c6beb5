/*
 * Builds a share panel below the bottom edge of a dimmed full-screen view, slides it up, and
 * slides it down again on closing. The factory fills the fields and then runs build(), which picks
 * the grid or the list by the show type. Both builders leave the panel in backGroundView_, which
 * the row style setters and the closing work on, so those need a sheet that has been built. A tap
 * on an entry runs BtnClick, which starts the closing and turns the button's tag back into an
 * index.
 */
#include "accounts/ActionSheetView.h"

#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kRowHeight = 50, kPromptHeight = 45, kGridRow = 76, kGridButton = 70;

plat::Color grey(double level) { return {level, level, level, 1}; }

// The background of the rows and buttons: it keeps their taps from the
// dimmed area, which would close the sheet.
class SwallowingView : public plat::View {
 public:
  using plat::View::View;
  void touchesBegan(const plat::Touch&) override {}
  void touchesMoved(const plat::Touch&) override {}
  void touchesEnded(const plat::Touch&) override {}
  void touchesCancelled(const plat::Touch&) override {}
};

}  // namespace

// ---- ActionButton ----

ActionButton::ActionButton(plat::Rect frame) : plat::Button(frame) {
  setTitleAlignment(plat::TextAlignment::Center);
  setFont(11);
  setTitleColor(grey(0.44));
  setTitleColor(grey(0.64), plat::ControlHighlighted);
  setAdjustsImageWhenHighlighted(false);
}

plat::Rect ActionButton::imageRectForContentRect(plat::Rect content) const {
  const plat::ImagePtr image = currentImage();
  const plat::Size s = image ? image->size() : plat::Size{};
  // The image's centre lies at half its height plus 5.
  return plat::Rect(content.x() + (content.width() - s.width) / 2, content.y() + 5, s.width, s.height);
}

// The title begins 5 below the image: under a 40 high image in a 70 high content area it starts at
// 50 and gets 20. The height stops at 0 for an image taller than 60.
plat::Rect ActionButton::titleRectForContentRect(plat::Rect content) const {
  const plat::ImagePtr image = currentImage();
  const double top = (image ? image->size().height : 0) + 10;
  return plat::Rect(content.x(), content.y() + top, content.width(), std::max(0.0, content.height() - top));
}

// ---- VerButton ----

VerButton::VerButton(plat::Rect frame) : plat::Button(frame) {
  setBackgroundColor(plat::Color::white());
  setTitleAlignment(plat::TextAlignment::Center);
  lineView_ = plat::View::make(plat::Rect(0, frame.height() - 0.5, frame.width(), 0.5));
  lineView_->setBackgroundColor(grey(0.81));
  addSubview(lineView_);
}

void VerButton::layoutSubviews() { lineView_->setFrame(plat::Rect(0, bounds().height() - 0.5, bounds().width(), 0.5)); }

// ---- ActionSheetView ----

ActionSheetView::ActionSheetView() : plat::View(plat::Screen::main().bounds()) {
  setBackgroundColor(plat::Color{0, 0, 0, 0.4});
}

std::shared_ptr<ActionSheetView> ActionSheetView::initWithShareHeadOprationWith(std::vector<std::string> titles,
                                                                                std::vector<std::string> andImageArry,
                                                                                std::string andProTitle, int showType) {
  // The sheet must be owned by a shared_ptr before build() runs, since the builders call
  // shared_from_this(); the constructor is too early for that. btnClick is read at the tap, so it
  // may be set after this returns.
  auto sheet = std::make_shared<ActionSheetView>();
  sheet->shareBtnTitleArray = std::move(titles);
  sheet->shareBtnImgArray = std::move(andImageArry);
  sheet->protext = std::move(andProTitle);
  sheet->showtype = showType;
  sheet->build();
  return sheet;
}

void ActionSheetView::build() {
  if (showtype != 0)
    buildList();
  else
    buildGrid();
}

std::shared_ptr<plat::Button> ActionSheetView::makeCancel(plat::Rect frame) {
  auto cancel = std::make_shared<plat::Button>(frame);
  cancel->setBackgroundColor(plat::Color::white());
  cancel->setTitle("取消");
  cancel->setTitleColor(plat::Color::black());
  // The sheet keeps the button and the button keeps this handler, so a strong pointer here would
  // form a cycle and the sheet would never be freed.
  std::weak_ptr<ActionSheetView> weak = std::static_pointer_cast<ActionSheetView>(shared_from_this());
  cancel->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto self = weak.lock()) self->tappedCancel();
  });
  cancelBtn_ = cancel;
  return cancel;
}

void ActionSheetView::addPrompt(plat::View& parent) {
  proL_ = plat::View::make<plat::Label>(plat::Rect(0, 0, parent.bounds().width(), kPromptHeight));
  proL_->setText("分享至");
  proL_->setTextColor(grey(0.5));
  proL_->setBackgroundColor(plat::Color::white());
  proL_->setTextAlignment(plat::TextAlignment::Center);
  parent.addSubview(proL_);
}

// Stacks the prompt, the rows, a gap of 7 and the cancel row: three titles with a prompt give 150
// + 57 + 45 = 252, with rows from 45 to 195 and cancel from 202 to 252. The titles alone set the
// number of rows; the images are not used.
void ActionSheetView::buildList() {
  const double SW = bounds().width(), SH = bounds().height();
  const double n = static_cast<double>(shareBtnTitleArray.size());
  const double prompt = protext.empty() ? 0 : kPromptHeight;
  const double height = kRowHeight * n + 57 + prompt;
  backGroundView_ = std::make_shared<SwallowingView>(plat::Rect(0, SH, SW, height));
  backGroundView_->setBackgroundColor(grey(0.89));
  addSubview(backGroundView_);
  if (prompt > 0) addPrompt(*backGroundView_);
  std::weak_ptr<ActionSheetView> weak = std::static_pointer_cast<ActionSheetView>(shared_from_this());
  for (std::size_t i = 0; i < shareBtnTitleArray.size(); ++i) {
    auto row = std::make_shared<VerButton>(plat::Rect(0, prompt + kRowHeight * static_cast<double>(i), SW, kRowHeight));
    row->setTitle(shareBtnTitleArray[i]);
    row->setTitleColor(grey(0.3));
    // The tag carries the index to BtnClick. Indexes must stay under 100, because a tag of 200 or
    // more is read there as a grid tag.
    row->setTag(kListTag + static_cast<int>(i));
    row->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control& c) {
      if (auto self = weak.lock()) self->BtnClick(static_cast<plat::Button&>(c));
    });
    backGroundView_->addSubview(row);
  }
  backGroundView_->addSubview(makeCancel(plat::Rect(0, height - kRowHeight, SW, kRowHeight)));
  // Equals SH - height, so the panel ends flush with the bottom of the screen.
  const double top = SH - (kRowHeight * n + kRowHeight) - 7 - prompt;
  std::weak_ptr<plat::View> bg = backGroundView_;
  plat::animate(kDuration, [bg, top, SW, height] {
    if (auto v = bg.lock()) v->setFrame(plat::Rect(0, top, SW, height));
  });
}

void ActionSheetView::buildGrid() {
  const double SW = bounds().width(), SH = bounds().height();
  const std::size_t n = shareBtnImgArray.size();
  // Three columns for a multiple of three, else four; as many rows as they fill.
  const std::size_t columns = n > 0 && n % 3 == 0 ? 3 : 4;
  // Rounds up: 5 images take 2 rows of four, 6 take 2 rows of three. With no images the space of
  // one row is still kept.
  const double rows = std::max<std::size_t>(1, (n + columns - 1) / columns);
  const double prompt = protext.empty() ? 0 : kPromptHeight;
  const double width = SW - 14;
  // The fixed part holds the spacing round the buttons, 64 for cancel and its margins, and 45 for
  // a prompt. Two rows with a prompt give 152 + 123 = 275: a white sheet of 211, then cancel from
  // 218 to 268.
  const double height = kGridRow * rows + (prompt > 0 ? 123 : 78);
  backGroundView_ = std::make_shared<SwallowingView>(plat::Rect(7, SH, width, height));
  addSubview(backGroundView_);
  topsheetView_ = plat::View::make(plat::Rect(0, 0, width, height - 64));
  topsheetView_->setBackgroundColor(plat::Color::white());
  topsheetView_->setCornerRadius(4);
  // Without clipping, the square prompt label would cover the rounded top corners.
  topsheetView_->setClipsToBounds(true);
  backGroundView_->addSubview(topsheetView_);
  if (prompt > 0) addPrompt(*topsheetView_);
  // Top of the first button row inside the white sheet: 52 with a prompt, 7 without.
  LXActionSheetHeight = prompt + 7;
  std::weak_ptr<ActionSheetView> weak = std::static_pointer_cast<ActionSheetView>(shared_from_this());
  const double cell = width / static_cast<double>(columns);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = cell * static_cast<double>(i % columns);
    const double y = LXActionSheetHeight + kGridRow * static_cast<double>(i / columns);
    auto button = std::make_shared<ActionButton>(plat::Rect(x, y, cell, kGridButton));
    // The images set the number of buttons; one beyond the last title stays untitled, and surplus
    // titles are dropped.
    if (i < shareBtnTitleArray.size()) button->setTitle(shareBtnTitleArray[i]);
    button->setImage(plat::Image::named(shareBtnImgArray[i]));
    button->setTag(kGridTag + static_cast<int>(i));
    button->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control& c) {
      if (auto self = weak.lock()) self->BtnClick(static_cast<plat::Button&>(c));
    });
    topsheetView_->addSubview(button);
  }
  auto cancel = makeCancel(plat::Rect(0, height - 57, width, kRowHeight));
  cancel->setCornerRadius(4);
  backGroundView_->addSubview(cancel);
  std::weak_ptr<plat::View> bg = backGroundView_;
  plat::animate(kDuration, [bg, SH, width, height] {
    if (auto v = bg.lock()) v->setFrame(plat::Rect(7, SH - height, width, height));
  });
}

// Like the other cancel and prompt setters, this keeps the value in its field and changes the
// control only if it exists; a sheet without a prompt has no proL_.
void ActionSheetView::setCancelBtnColor(plat::Color color) {
  cancelBtnColor = color;
  if (cancelBtn_) cancelBtn_->setTitleColor(color);
}

void ActionSheetView::setCancelBtnFont(double size) {
  cancelBtnFont = size;
  if (cancelBtn_) cancelBtn_->setFont(size);
}

void ActionSheetView::setProStr(std::string text) {
  proStr = text;
  if (proL_) proL_->setText(std::move(text));
}

void ActionSheetView::setProFont(double size) {
  proFont = size;
  if (proL_) proL_->setFont(size);
}

// Looks at the direct children of the panel only: grid buttons sit one level deeper, in
// topsheetView_, and are not reached.
void ActionSheetView::setOtherBtnColor(plat::Color color) {
  otherBtnColor = color;
  for (const auto& v : backGroundView_->subviews())
    if (auto b = std::dynamic_pointer_cast<plat::Button>(v); b && b->tag() >= kListTag) b->setTitleColor(color);
}

void ActionSheetView::setOtherBtnFont(double size) {
  otherBtnFont = size;
  for (const auto& v : backGroundView_->subviews())
    if (auto b = std::dynamic_pointer_cast<plat::Button>(v); b && b->tag() >= kListTag) b->setFont(size);
}

// Sets the dimming alone; the slides keep to kDuration.
void ActionSheetView::setDuration(double alpha) {
  duration = alpha;
  setBackgroundColor(plat::Color{0, 0, 0, alpha});
}

// The flag is never reset, so a sheet closes once and later calls return at once. The animation
// holds the sheet strongly, which keeps it alive until it has left its superview even if its other
// owners let go.
void ActionSheetView::tappedCancel() {
  if (closing_) return;
  closing_ = true;
  auto self = shared_from_this();
  const double SH = bounds().height(), width = backGroundView_->frame().width();
  plat::animate(
      kDuration,
      [self, SH, width, bg = backGroundView_] {
        bg->setFrame(plat::Rect(0, SH, width, 0));
        self->setAlpha(0);
      },
      [self](bool) { self->removeFromSuperview(); });
}

// Tag 203 gives index 3 and tag 102 gives 2. The callback runs right after the closing starts,
// without waiting for the slide to end.
void ActionSheetView::BtnClick(plat::Button& button) {
  const int tag = button.tag();
  tappedCancel();
  if (btnClick) btnClick(tag - (tag >= kGridTag ? kGridTag : kListTag));
}
