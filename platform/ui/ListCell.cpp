/*
 * Turns touches into highlighting and selection. A touch down highlights the cell, leaving its
 * bounds drops the highlight for the rest of that touch, and a release inside a still highlighted
 * cell runs the selection handler.
 */
#include "platform/ui/ListCell.h"

#include <cmath>

#include "platform/ui/Touch.h"

namespace plat {

class ListCell::ContentView : public View {
 public:
  explicit ContentView(const char* kind) : kind_(kind) {}
  const char* kind() const override { return kind_; }

 private:
  const char* kind_;
};

ListCell::ListCell(std::string reuseIdentifier, const char* contentKind) : reuse_(std::move(reuseIdentifier)) {
  content_ = std::make_shared<ContentView>(contentKind);
  content_->setAutoresizingMask(AutoresizeFill);
  addSubview(content_);
}

void ListCell::setHighlighted(bool h) {
  // Without this check a second highlight would save the selected colour as the resting one.
  if (h == highlighted_) return;
  if (h) restingBackground_ = backgroundColor();
  highlighted_ = h;
  setBackgroundColor(h ? selectedBackground_ : restingBackground_);
}

void ListCell::touchesBegan(const Touch&) { setHighlighted(true); }

void ListCell::touchesMoved(const Touch& t) {
  // Moving off the cell gives up the selection.
  if (!bounds().contains(t.locationInView(this))) setHighlighted(false);
}

void ListCell::touchesEnded(const Touch& t) {
  // Read before the next line clears the highlight.
  bool select = highlighted_ && bounds().contains(t.locationInView(this));
  setHighlighted(false);
  if (select && onSelect_) {
    // Holds the cell alive while its handler runs, even if the list lets go of it.
    auto keep = weak_from_this().lock();
    // A copy runs: a selection that reloads its list replaces the cell's handler.
    auto onSelect = onSelect_;
    onSelect(*this);
  }
}

void ListCell::touchesCancelled(const Touch&) { setHighlighted(false); }

Label* TableViewCell::textLabel() {
  if (!text_) {
    Rect b = contentView()->bounds();
    text_ = View::make<Label>(Rect(15, 0, std::max(0.0, b.width() - 30), b.height()));
    text_->setAutoresizingMask(AutoresizeFill);
    contentView()->addSubview(text_);
  }
  return text_.get();
}

void TableViewCell::layoutSubviews() {
  contentView()->setFrame(bounds());
  // A 320-point cell gives a 290-point label; below 30 points the width stops at zero.
  if (text_) text_->setFrame(Rect(15, 0, std::max(0.0, bounds().width() - 30), bounds().height()));
}

}  // namespace plat
