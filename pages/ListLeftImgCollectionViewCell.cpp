/*
 * Draws one picture-list item: a picture on the left or right and three stacked lines in the
 * remaining width. The model's type decides both the side and the alignment of the texts. Views
 * are placed at once; the texts, and after them the picture, follow when CellText::buildLines
 * calls back.
 */
#include "pages/ListLeftImgCollectionViewCell.h"

#include "pages/CellText.h"
#include "pages/NativeLayout.h"

using NativeLayout::aH;
using NativeLayout::aW;
using plat::Rect;

void ListLeftImgCollectionViewCell::setModel(ListImgModel model) {
  model_ = std::move(model);
  drawNavigationView();
}

void ListLeftImgCollectionViewCell::drawNavigationView() {
  const Rect b = bounds();
  // A search backwards from position 0 can match only at the start, so this is a prefix test;
  // "piclistimgright_subleft" fails it and puts the picture right.
  const bool pictureLeft = model_.type.rfind("piclistimgleft", 0) == 0;
  const double side = aW(100), sideH = aH(100);
  const Rect pic =
      pictureLeft ? Rect(aW(10), aH(10), side, sideH) : Rect(b.width() - aW(10) - side, aH(10), side, sideH);
  const double left = pictureLeft ? pic.maxX() + aW(10) : aW(10);
  const double right = pictureLeft ? b.width() - aW(10) : pic.x() - aW(10);
  // The texts get the same width on either side. With a width of 375 and a scale of 1 they span
  // 120 to 365 beside a left picture, or 10 to 255 beside a right one: 245 both times.
  const double w = std::max(0.0, right - left);
  picture_ = plat::View::make<plat::ImageView>(pic);
  contentView()->addSubview(picture_);
  const double heights[3] = {aH(30), aH(60), aH(20)};
  double y = aH(10);
  for (int i = 0; i < 3; ++i) {
    lines_[i] = CellText::makeLabel(Rect(left, y, w, heights[i]));
    y += heights[i];
    contentView()->addSubview(lines_[i]);
  }
  lines_[1]->setLineBreakMode(plat::LineBreakMode::WordWrap);
  lines_[1]->setNumberOfLines(0);

  std::vector<CellText::LineSpec> specs;
  // Items past the third are ignored; with fewer, the remaining labels stay without text. The
  // texts come back in this order, so one index serves labels, rows and items below.
  for (std::size_t i = 0; i < 3 && i < model_.itemModelArray.size(); ++i)
    specs.push_back(CellText::lineOf(model_.itemModelArray[i]));
  const std::string type = model_.type, imgurl = model_.imgurl;
  const std::vector<ListImgItemModel> items = model_.itemModelArray;
  auto picture = picture_;
  auto l0 = lines_[0], l1 = lines_[1], l2 = lines_[2];
  CellText::buildLines(std::move(specs), [=](std::vector<plat::RichText> texts) {
    const std::shared_ptr<plat::RichTextLabel> labels[3] = {l0, l1, l2};
    const int rows[3] = {1, 0, 0};
    const plat::TextAlignment align = CellText::alignmentOfType(type);
    for (std::size_t i = 0; i < texts.size(); ++i)
      CellText::applyLine(*labels[i], std::move(texts[i]), {w, labels[i]->frame().height()}, rows[i], items[i].textsize,
                          items[i].textcolor, align);
    for (auto& l : labels) l->setTextAlignment(align);
    // The picture is asked for only once the texts are built.
    CellText::loadImage(picture, imgurl);
  });
}
