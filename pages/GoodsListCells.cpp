/*
 * Draws one goods item as a picture and four labels placed beside or below it, as pictureOnTop of
 * the subclass decides. Frames are set at once, while the texts arrive later through
 * CellText::buildLines and are put into the labels on the main queue.
 */
#include "pages/GoodsListCells.h"

#include "pages/CellText.h"
#include "pages/NativeLayout.h"

using NativeLayout::aH;
using NativeLayout::aW;
using plat::Rect;

void GoodsListCell::setModel(GoodsListImgModel model) {
  model_ = std::move(model);
  drawGoodsView();
}

void GoodsListCell::drawGoodsView() {
  const Rect b = bounds();
  const bool top = pictureOnTop();
  const Rect pic = top ? Rect(aW(10), aH(10), std::max(0.0, b.width() - 2 * aW(10)), aH(160))
                       : Rect(aW(10), aH(10), aH(140), aH(140));
  picture_ = plat::View::make<plat::ImageView>(pic);
  contentView()->addSubview(picture_);
  CellText::loadImage(picture_, model_.imgurl);
  const double left = top ? aW(10) : pic.maxX() + aW(10);
  const double w = std::max(0.0, b.width() - aW(10) - left);
  double y = top ? pic.maxY() + aH(10) : aH(10);
  for (int i = 0; i < 4; ++i) {
    // The first line is twice as high as the others. Beside the picture, the lines start at 10,
    // 60, 90 and 120 on the height scale and end at 140, within the picture's 10 to 150.
    const double h = i == 0 ? aH(40) : aH(20);
    lines_[i] = CellText::makeLabel(Rect(left, y, w, h));
    y += h + aH(10);
    contentView()->addSubview(lines_[i]);
  }
  lines_[0]->setLineBreakMode(plat::LineBreakMode::WordWrap);
  lines_[0]->setNumberOfLines(0);
  lines_[3]->setLineBreakMode(plat::LineBreakMode::WordWrap);

  std::vector<CellText::LineSpec> specs;
  for (std::size_t i = 0; i < 4 && i < model_.itemModelArray.size(); ++i)
    specs.push_back(CellText::lineOf(model_.itemModelArray[i]));
  // The callback runs later, when the cell may already hold another model. It therefore works on
  // copies and on the labels made in this call, and uses no member.
  const std::string type = model_.type;
  const std::vector<GoodsListImgItemModel> items = model_.itemModelArray;
  auto l0 = lines_[0], l1 = lines_[1], l2 = lines_[2], l3 = lines_[3];
  CellText::buildLines(std::move(specs), [=](std::vector<plat::RichText> texts) {
    const std::shared_ptr<plat::RichTextLabel> labels[4] = {l0, l1, l2, l3};
    const plat::TextAlignment align = CellText::alignmentOfType(type);
    for (std::size_t i = 0; i < texts.size(); ++i)
      CellText::applyLine(*labels[i], std::move(texts[i]), {w, aH(40)}, i == 0 ? 2 : 0, items[i].textsize,
                          items[i].textcolor, align);
    // The last line shows one row.
    l3->setNumberOfLines(1);
    for (auto& l : labels) l->setTextAlignment(align);
  });
}
