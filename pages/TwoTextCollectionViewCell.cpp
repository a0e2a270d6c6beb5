/*
 * Draws a stack of lines, each with a left and a right text. The cell's setModel makes one line
 * view per entry and places it below the one before; setItem then draws that line. The labels are
 * added empty, and CellText::buildLines hands the finished texts to a callback that sets the
 * labels' height and fills them.
 */
#include "pages/TwoTextCollectionViewCell.h"

#include "pages/CellText.h"
#include "pages/NativeLayout.h"

using NativeLayout::aH;
using NativeLayout::aW;
using plat::Rect;

// Only the left text's size counts, even if the right one is larger. The line's frame and its
// labels both use this height, so they agree.
double TwoTextItemView::heightOf(const TwoTextItemModel& item) { return aH(item.left_textsize) + aH(15); }

void TwoTextItemView::setItem(TwoTextItemModel item) {
  item_ = std::move(item);
  drawView();
}

void TwoTextItemView::drawView() {
  const double W = NativeLayout::screenWidth();
  const Rect box(aW(10), 0, W - aW(20), aH(50));
  left_ = CellText::makeLabel(box);
  // Both labels fill the same box; opposite alignment is what keeps their texts apart.
  right_ = CellText::makeLabel(box);
  left_->setTextAlignment(plat::TextAlignment::Left);
  right_->setTextAlignment(plat::TextAlignment::Right);
  addSubview(left_);
  addSubview(right_);
  const TwoTextItemModel& m = item_;
  std::vector<CellText::LineSpec> specs{{m.left_imgleft, m.left_imgleftwidth, m.left_imgleftheight, m.left_imgright,
                                         m.left_imgrightwidth, m.left_imgrightheight, m.left_text},
                                        {m.right_imgleft, m.right_imgleftwidth, m.right_imgleftheight, m.right_imgright,
                                         m.right_imgrightwidth, m.right_imgrightheight, m.right_text}};
  // The callback gets its own copies of the labels and the entry instead of `this`, so it doesn't
  // depend on the line view still existing.
  auto left = left_, right = right_;
  const TwoTextItemModel item = item_;
  CellText::buildLines(std::move(specs), [left, right, item, W](std::vector<plat::RichText> texts) {
    const double h = heightOf(item);
    for (auto& l : {left, right}) {
      Rect f = l->frame();
      l->setFrame(Rect(f.x(), f.y(), f.width(), h));
    }
    // The order follows `specs`: texts[0] is the left text, texts[1] the right.
    const plat::Size container{W - aW(20), h};
    CellText::applyLine(*left, std::move(texts[0]), container, 1, item.left_textsize, item.left_textcolor,
                        plat::TextAlignment::Left);
    CellText::applyLine(*right, std::move(texts[1]), container, 0, item.right_textsize, item.right_textcolor,
                        plat::TextAlignment::Right);
  });
}

void TwoTextCollectionViewCell::setModel(TwoTextModel model) {
  model_ = std::move(model);
  const double W = NativeLayout::screenWidth();
  double y = 0;
  for (const TwoTextItemModel& entry : model_.itemModelArray) {
    auto line = plat::View::make<TwoTextItemView>(Rect(0, y, W, TwoTextItemView::heightOf(entry)));
    line->setItem(entry);
    contentView()->addSubview(line);
    y += line->frame().height();
  }
}
