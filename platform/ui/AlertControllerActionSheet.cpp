// The action-sheet style of an alert: a panel of stacked actions at the bottom
// of the screen, with the cancel action in a panel of its own below it.
#include <algorithm>

#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"

namespace plat {

namespace {
constexpr double kMargin = 8, kRowHeight = 57, kPad = 14;
const Color kPanel{0.97, 0.97, 0.97, 1};
}  // namespace

// The main panel is filled while its height is still 0 and gets its frame only once the texts are
// measured and the rows counted. Placement then runs upwards from the bottom safe area, so the
// cancel panel comes first.
void AlertController::loadActionSheet() {
  const Rect screen = Screen::main().bounds();
  auto root = View::make(screen);
  root->setBackgroundColor(Color{0, 0, 0, 0.4});
  setView(root);
  // Both panels share this width: a screen 320 wide gives 320 - 16 = 304, one of 414 or more gives
  // 398.
  const double width = std::min(screen.width(), 414.0) - 2 * kMargin;

  auto panel = [&](double height) {
    auto p = View::make(Rect(0, 0, width, height));
    p->setBackgroundColor(kPanel);
    p->setCornerRadius(13);
    p->setClipsToBounds(true);
    return p;
  };
  std::vector<std::size_t> rows, cancels;
  for (std::size_t i = 0; i < actions_.size(); ++i)
    (actions_[i].style == AlertActionStyle::Cancel ? cancels : rows).push_back(i);

  auto main = panel(0);
  double y = 0;
  // Adds a label at `y` and moves `y` past it, so the order of calls is the order on screen. The
  // wrapped height depends on the width, hence the measuring before the final frame. An empty text
  // takes no space.
  auto addText = [&](const std::string& text, double size, bool bold) {
    if (text.empty()) return;
    auto l = View::make<Label>(Rect(kPad, y + kPad / 2, width - 2 * kPad, 0));
    l->setText(text);
    l->setFont(size, bold);
    l->setTextColor(Color{0.55, 0.55, 0.55, 1});
    l->setNumberOfLines(0);
    l->setTextAlignment(TextAlignment::Center);
    const Size s = l->sizeThatFits({width - 2 * kPad, 0});
    l->setFrame(Rect(kPad, y + kPad / 2, width - 2 * kPad, s.height));
    main->addSubview(l);
    y += s.height + kPad / 2;
  };
  addText(title(), 13, true);
  addText(message_, 13, false);
  if (y > 0) y += kPad / 2;
  // Rows start below the texts: one text 16 high gives y = 16 + 7 + 7 = 30, and two actions make
  // the panel 30 + 2 * 57 = 144 high.
  for (std::size_t k = 0; k < rows.size(); ++k)
    addActionButton(*main, rows[k], Rect(0, y + k * kRowHeight, width, kRowHeight));
  const double mainHeight = y + rows.size() * kRowHeight;

  double bottom = screen.height() - kMargin - Screen::main().safeAreaInsets().bottom;
  const double x = screen.midX() - width / 2;
  const unsigned pinned = AutoresizeFlexibleLeftMargin | AutoresizeFlexibleRightMargin | AutoresizeFlexibleTopMargin;
  // The cancel panel lies at the bottom (only one cancel action is shown).
  if (!cancels.empty()) {
    auto cancel = panel(kRowHeight);
    addActionButton(*cancel, cancels.front(), Rect(0, 0, width, kRowHeight));
    cancel->setFrame(Rect(x, bottom - kRowHeight, width, kRowHeight));
    cancel->setAutoresizingMask(pinned);
    root->addSubview(cancel);
    panels_.push_back(cancel);
    bottom -= kRowHeight + kMargin;
  }
  // With neither texts nor rows the main panel is left out.
  if (mainHeight > 0) {
    main->setFrame(Rect(x, bottom - mainHeight, width, mainHeight));
    main->setAutoresizingMask(pinned);
    root->addSubview(main);
    panels_.push_back(main);
  }
}

}  // namespace plat
