/*
 * Draws a circular progress indicator in the style its appearance selects. Setting the progress or
 * replacing the appearance asks for a redraw, and draw then reads both afresh. Views without an
 * appearance of their own share one object, and changing a field of an appearance does not by
 * itself redraw the views using it.
 */
#include "services/DZMProgressView.h"

#include <cmath>

#include "platform/ui/ViewRenderer.h"

namespace {
constexpr double kTop = -M_PI / 2;  // every style starts at 12 o'clock
}

const std::shared_ptr<DZMProgressAppearance>& DZMProgressAppearance::progressAppearance() {
  static const auto shared = std::make_shared<DZMProgressAppearance>();
  return shared;
}

// Overwrites the three derived colours, so a tint of one's own must be set after this call.
void DZMProgressAppearance::setSchemeColor(plat::Color c) {
  schemeColor = c;
  progressTintColor = c.withAlpha(1);
  backgroundTintColor = c.withAlpha(0.1);
  percentageTextColor = c.withAlpha(1);
}

DZMProgressView::DZMProgressView(plat::Rect frame) : plat::DrawingView(frame) {
  setBackgroundColor(plat::Color::clear());
}

void DZMProgressView::setProgress(double value) {
  progress_ = value;
  setNeedsDisplay();
}

const std::shared_ptr<DZMProgressAppearance>& DZMProgressView::progressAppearance() {
  if (!appearance_) appearance_ = DZMProgressAppearance::progressAppearance();
  return appearance_;
}

void DZMProgressView::setProgressAppearance(std::shared_ptr<DZMProgressAppearance> appearance) {
  // A null appearance is allowed: the next read falls back to the shared default.
  appearance_ = std::move(appearance);
  setNeedsDisplay();
}

std::string DZMProgressView::percentageText() {
  const DZMProgressAppearance& a = *progressAppearance();
  if (!a.showPercentage || (a.type != 0 && a.type != 1)) return {};
  // The cast cuts off the fraction, so 0.999 still reads "99%".
  return std::to_string(static_cast<int>(progress_ * 100)) + "%";
}

void DZMProgressView::drawPercentage(plat::GraphicsContext& context, plat::Rect b) {
  const std::string text = percentageText();
  if (text.empty()) return;
  const DZMProgressAppearance& a = *progressAppearance();
  const plat::Size size = plat::measureText(text, a.percentageTextFont, false, 0, 1);
  // In a box 60 wide and high, a text 20 wide starts at x = 30 + 3 - 10 = 23 and y = 30 - 6 = 24,
  // before the offset is added.
  context.drawText(text,
                   {a.percentageTextOffset.x + std::floor(b.width() / 2) + 3 - size.width / 2,
                    a.percentageTextOffset.y + std::floor(b.height() / 2) - 6},
                   a.percentageTextFont, a.percentageTextColor);
}

void DZMProgressView::draw(plat::GraphicsContext& context, plat::Rect b) {
  const DZMProgressAppearance& a = *progressAppearance();
  const plat::Point centre{b.midX(), b.midY()};
  // Half done gives pi - pi / 2 = pi / 2, which is 6 o'clock.
  const double end = 2 * M_PI * progress_ + kTop;
  const plat::Rect inset(b.x() + 2, b.y() + 2, b.width() - 4, b.height() - 4);
  if (a.type == 0) {
    // Ring: the full track, then the progress arc over it.
    const double radius = (b.width() - 5) / 2;
    context.setLineWidth(5);
    context.setRoundLineCap();
    // The radius leaves room for half the line: at a width of 60 it is 27.5, and the 5 wide stroke
    // reaches just to the edge at 30.
    context.addArc(centre, radius, 0, 2 * M_PI);
    context.setStrokeColor(a.backgroundTintColor);
    context.strokePath();
    if (progress_ > 0) {
      context.addArc(centre, radius, kTop, end);
      context.setStrokeColor(a.progressTintColor);
      context.strokePath();
    }
    drawPercentage(context, b);
  } else if (a.type == 1) {
    // Disc: a faint disc, then the part of a strong one inside the sector.
    context.setLineWidth(2);
    context.addEllipseInRect(inset);
    context.setFillColor(a.backgroundTintColor.withAlpha(0.05));
    context.setStrokeColor(a.progressTintColor.withAlpha(0.2));
    context.fillAndStrokePath();
    if (progress_ > 0) {
      // The clip must be undone before the percentage is drawn, or the text would be cut to the
      // sector.
      context.save();
      context.moveTo(centre);
      // The sector's radius exceeds the disc's, 32 against 28 at a width of 60, so only its two
      // straight sides cut the disc.
      context.addArc(centre, (b.width() + 4) / 2, kTop, end);
      context.closePath();
      context.clip();
      context.addEllipseInRect(inset);
      context.setFillColor(a.backgroundTintColor);
      context.setStrokeColor(a.progressTintColor);
      context.fillAndStrokePath();
      context.restore();
    }
    drawPercentage(context, b);
  } else {
    // Pie: an outlined disc and a filled sector inside it.
    context.setLineWidth(2);
    context.addEllipseInRect(inset);
    context.setFillColor(a.backgroundTintColor.withAlpha(0.1));
    context.setStrokeColor(a.progressTintColor);
    context.fillAndStrokePath();
    if (progress_ > 0) {
      context.moveTo(centre);
      // At a width of 60 the sector's radius is 25 inside a disc of 28, which leaves a gap before
      // the outline.
      context.addArc(centre, (b.width() - 4) / 2 - 3, kTop, end);
      context.closePath();
      context.setFillColor(a.progressTintColor);
      context.fillPath();
    }
  }
}
