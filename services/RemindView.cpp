/*
 * Lays out the picture and the text once, in the constructor, from the frame it is given.
 */
#include "services/RemindView.h"

#include "services/CircleView.h"
#include "services/ImageUtils.h"

RemindView::RemindView(plat::Rect f) : plat::View(f) {
  setBorder(1, CircleView::orange());
  setCornerRadius(17);
  // The picture is centred vertically: a height of 47 puts it at y = 10. The label then starts at
  // x = 20 + 27 + 15 = 62.
  imageView = plat::View::make<plat::ImageView>(plat::Rect(20, (f.height() - 27) / 2, 27, 27));
  imageView->setImage(ImageUtils::getImageResourceForName("warning"));
  addSubview(imageView);
  const plat::Rect image = imageView->frame();
  label = plat::View::make<plat::Label>(plat::Rect(image.maxX() + 15, image.y(), 120, image.height()));
  label->setTextColor(CircleView::orange());
  label->setFont(22);
  label->setText("请正对手机");
  addSubview(label);
}
