/*
 * Checks that the view helpers read and write single parts of a frame and the layer's corner and
 * border. The first test keeps one view throughout, so each expected frame builds on the step
 * before.
 */
#include <gtest/gtest.h>

#include "base/ViewExtras.h"

namespace {

TEST(ViewExtras, EachSetterChangesOnlyItsComponent) {
  plat::View v(plat::Rect(10, 20, 100, 50));
  ViewExtras::setX(v, 5);
  EXPECT_EQ(v.frame(), plat::Rect(5, 20, 100, 50));
  ViewExtras::setY(v, 6);
  EXPECT_EQ(v.frame(), plat::Rect(5, 6, 100, 50));
  ViewExtras::setWidth(v, 40);
  EXPECT_EQ(v.frame(), plat::Rect(5, 6, 40, 50));
  ViewExtras::setHeight(v, 30);
  EXPECT_EQ(v.frame(), plat::Rect(5, 6, 40, 30));
  ViewExtras::setSize(v, {8, 4});
  EXPECT_EQ(v.frame(), plat::Rect(5, 6, 8, 4));
  // Centring moves the origin and keeps the size: 100 - 8 / 2 = 96, and below 100 - 4 / 2 = 98.
  ViewExtras::setCenterX(v, 100);
  EXPECT_EQ(v.frame(), plat::Rect(96, 6, 8, 4));
  ViewExtras::setCenterY(v, 100);
  EXPECT_EQ(v.frame(), plat::Rect(96, 98, 8, 4));
  EXPECT_EQ(ViewExtras::x(v), 96);
  EXPECT_EQ(ViewExtras::y(v), 98);
  EXPECT_EQ(ViewExtras::width(v), 8);
  EXPECT_EQ(ViewExtras::height(v), 4);
  EXPECT_EQ(ViewExtras::size(v), (plat::Size{8, 4}));
  EXPECT_EQ(ViewExtras::centerX(v), 100);
  EXPECT_EQ(ViewExtras::centerY(v), 100);
}

TEST(ViewExtras, LayerCornerAndBorder) {
  plat::View v;
  ViewExtras::setCornerRadius(v, 6);
  EXPECT_EQ(ViewExtras::cornerRadius(v), 6);
  // The radius also controls clipping: a positive one turns it on, zero turns it off again.
  EXPECT_TRUE(v.clipsToBounds());
  ViewExtras::setCornerRadius(v, 0);
  EXPECT_FALSE(v.clipsToBounds());

  ViewExtras::setBorderWidth(v, 2);
  ViewExtras::setBorderColor(v, plat::Color::white());
  EXPECT_EQ(ViewExtras::borderWidth(v), 2);
  EXPECT_EQ(ViewExtras::borderColor(v), plat::Color::white());
  // Changing the width afterwards must not reset the colour.
  ViewExtras::setBorderWidth(v, 3);
  EXPECT_EQ(ViewExtras::borderColor(v), plat::Color::white());
}

}  // namespace
