/*
 * Builds the panel once, in the constructor, from configured texts and colours, laying it out from
 * top to bottom so that each position follows from the measured height of the statement. The
 * statement is measured first, the clause links go under it, and the height of the area then
 * places both buttons and sets the panel's own height. Taps end in the owner's callbacks, which
 * are looked up at tap time, so they may be set after construction, and a tap with none set does
 * nothing.
 */
#include "shell/PrivacyView.h"

#include <algorithm>

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "platform/ui/Screen.h"

namespace {

// The configured text, unless absent or the key's placeholder.
std::optional<std::string> configuredText(const char* key) {
  const plat::Value& v = GetPlist::getObjectFormKey(key);
  if (v.isNull() || ConfigValue::isPlaceholder(v, key)) return std::nullopt;
  return ConfigValue::enumText(v);
}

// Colours read as a hexadecimal number; an absent key reads as black, the
// empty text as clear.
plat::Color configuredColour(const char* key) {
  const plat::Value& v = GetPlist::getObjectFormKey(key);
  if (v.isNull()) return plat::Color::black();
  return ColorExtras::colorWithHexColourText(v);
}

std::optional<plat::Color> configuredColourUnlessPlaceholder(const char* key) {
  if (ConfigValue::isPlaceholder(GetPlist::getObjectFormKey(key), key)) return std::nullopt;
  return configuredColour(key);
}

// The search goes on after the inserted text, so a replacement is not scanned again. `from` must
// not be empty, since an empty text is found at each position and the loop would not end.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

// The first two patterns are a backslash and a letter as typed in the configuration, not control
// characters: "A[n]B" and "A\nB" both become two lines.
std::string PrivacyView::statementText(const std::string& configured) {
  std::string text = configured;
  replaceAll(text, "\\t", "\t");
  replaceAll(text, "\\n", "\n");
  replaceAll(text, "[n]", "\n");
  return text;
}

PrivacyView::PrivacyView(plat::Rect frame) : View(frame) { creatView(frame); }

void PrivacyView::creatView(plat::Rect frame) {
  const double w = frame.width();
  const plat::Rect screen = plat::Screen::main().bounds();

  title_ = plat::View::make<plat::Label>(plat::Rect(0, 0, w, 40));
  title_->setFont(15);
  title_->setTextAlignment(plat::TextAlignment::Center);
  if (auto t = configuredText("privacy_statement_title")) title_->setText(*t);
  addSubview(title_);

  // The statement: grey text at a size that follows the screen's width, in an
  // area that scrolls once it would be taller than the screen height - 400.
  content_ = plat::View::make<plat::ScrollView>(plat::Rect(0, 40, w, 150));
  content_->setShowsHorizontalScrollIndicator(false);
  text_ = plat::View::make<plat::Label>();
  text_->setNumberOfLines(0);
  text_->setTextAlignment(plat::TextAlignment::Center);
  // Scales from 11 on a screen 375 wide: a width of 414 gives about 12.1.
  text_->setFont(screen.width() / 375 * 11);
  text_->setTextColor(plat::Color{142 / 255.0, 142 / 255.0, 142 / 255.0, 1});
  const std::string text = statementText(configuredText("privacy_statement_content").value_or(""));
  text_->setText(text);
  // The very large height leaves the measurement bounded by the width alone, so wrapped text
  // reports its full height.
  const double textHeight = text_->sizeThatFits(plat::Size{w, 100000}).height;
  text_->setFrame(plat::Rect(0, 0, w, textHeight));
  content_->addSubview(text_);

  // The clause passages of the text become links under it.
  double linksHeight = 0;
  // Gives an empty text, and so no button, when the passage is unset or not in the statement. The
  // search runs on the converted text, so a passage has to match it after the tabs and line feeds
  // are in.
  auto passage = [&](const char* key) -> std::string {
    std::optional<std::string> p = configuredText(key);
    return p && !p->empty() && text.find(*p) != std::string::npos ? *p : std::string();
  };
  const std::string leftText = passage("privacy_statement_clause_left");
  const std::string rightText = passage("privacy_statement_clause_right");
  if (!leftText.empty()) left_ = clauseButton(leftText, &PrivacyView::tapLeftClause);
  if (!rightText.empty()) right_ = clauseButton(rightText, &PrivacyView::tapRightClause);
  // The links share one row, centred as a pair: with w 300 and widths 100 and 120, x starts at 40
  // and the right link at 140. A pair wider than the panel starts at 0.
  if (left_ || right_) {
    linksHeight = 28;
    const double lw = left_ ? left_->sizeThatFits(plat::Size{w, 28}).width + 8 : 0;
    const double rw = right_ ? right_->sizeThatFits(plat::Size{w, 28}).width + 8 : 0;
    double x = std::max(0.0, (w - lw - rw) / 2);
    if (left_) {
      left_->setFrame(plat::Rect(x, textHeight, lw, 28));
      x += lw;
    }
    if (right_) right_->setFrame(plat::Rect(x, textHeight, rw, 28));
  }
  const double fitting = textHeight + linksHeight;
  content_->setContentSize(plat::Size{w, fitting});
  // On a screen 800 high the limit is 400: text and links of 528 scroll in an area of 400, while
  // 228 get an area of exactly 228.
  const double limit = screen.height() - 400;
  const bool scrolls = fitting >= limit;
  content_->setScrollEnabled(scrolls);
  const double areaHeight = scrolls ? limit : fitting;
  content_->setFrame(plat::Rect(0, 40, w, areaHeight));
  addSubview(content_);

  agree_ = plat::View::make<plat::Button>(plat::Rect((w - 0.6 * w) / 2, 40 + areaHeight + 10, 0.6 * w, 40));
  if (auto t = configuredText("privacy_statement_sure_text")) agree_->setTitle(*t);
  if (auto c = configuredColourUnlessPlaceholder("privacy_statement_sureText_color")) agree_->setTitleColor(*c);
  if (auto c = configuredColourUnlessPlaceholder("privacy_statement_sureBt_bg_color")) agree_->setBackgroundColor(*c);
  agree_->setFont(13);
  agree_->setCornerRadius(20);
  agree_->setClipsToBounds(true);
  // The handler holds a plain pointer, as the panel owns the button and a strong reference back
  // would keep both alive.
  agree_->addTarget(plat::ControlEvent::TouchUpInside,
                    [this](plat::Control& c) { leftFunction(static_cast<plat::Button&>(c)); });
  addSubview(agree_);

  refuse_ = plat::View::make<plat::Button>(plat::Rect((w - 0.6 * w) / 2, agree_->frame().maxY() + 10, 0.6 * w, 40));
  if (auto t = configuredText("privacy_statement_refuse_text")) refuse_->setTitle(*t);
  if (auto c = configuredColourUnlessPlaceholder("privacy_statement_refuseText_color")) refuse_->setTitleColor(*c);
  refuse_->setFont(13);
  refuse_->addTarget(plat::ControlEvent::TouchUpInside,
                     [this](plat::Control& c) { rightFunction(static_cast<plat::Button&>(c)); });
  addSubview(refuse_);

  // Replaces the height passed in. With an area of 228 the agree button spans 278 to 318 and the
  // refuse button 328 to 368, which is the panel's height; a change to a gap above must be made
  // here too.
  setFrame(plat::Rect(frame.x(), frame.y(), w, 40 + areaHeight + 40 + 40 + 20));
}

// Needs `content_` to exist, as the button is added to it here. The frame is left to creatView,
// which must know both widths before it can centre the pair.
std::shared_ptr<plat::Button> PrivacyView::clauseButton(const std::string& passage, void (PrivacyView::*tap)()) {
  auto b = plat::View::make<plat::Button>();
  b->setTitle(passage);
  b->setTitleColor(configuredColour("privacy_statement_clauseText_color"));
  b->setFont(plat::Screen::main().bounds().width() / 375 * 11);
  b->addTarget(plat::ControlEvent::TouchUpInside, [this, tap](plat::Control&) { (this->*tap)(); });
  content_->addSubview(b);
  return b;
}

void PrivacyView::tapLeftClause() {
  if (didSelectLeftUrl) didSelectLeftUrl();
}

void PrivacyView::tapRightClause() {
  if (didSelectRightUrl) didSelectRightUrl();
}

void PrivacyView::leftFunction(plat::Button& sender) {
  if (didSelectLeftBtn) didSelectLeftBtn(sender);
}

void PrivacyView::rightFunction(plat::Button& sender) {
  if (didSelectRightBtn) didSelectRightBtn(sender);
}
