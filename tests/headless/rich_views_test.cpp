// The views the native pages grew: the collection view's sections (insets,
// spacings, headers, reuse of cells for the visible region, sections added at
// the end), the rich text label and the image carousel.
#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageCarousel.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/ViewRenderer.h"

using namespace plat;

using RichViewsTest = UiTest;

namespace {

// Builds a side x side image with the same packed ARGB value in each pixel; 0xffff0000 is opaque
// red.
ImagePtr square(int side, std::uint32_t argb) {
  Image::Frame f{side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side * side), argb), 0};
  return Image::fromFrames({f});
}

}  // namespace

// Lays out three sections in a 300-point-wide grid and checks the frames by hand-worked sums, then
// scrolls to the end and appends a section. Section 0 has no insets, spacing or header; the others
// have them all, so both cases meet at the first boundary.
TEST_F(RichViewsTest, SectionsTakeTheirOwnInsetsSpacingsAndHeaders) {
  auto grid = View::make<CollectionView>(Rect(0, 0, 300, 200));
  window_->addSubview(grid);
  std::vector<int> counts = {3, 40, 2};
  int made = 0;
  // Counts are read through a reference each time the grid asks, so pushing to the vector later is
  // enough to change the data.
  grid->numberOfSections = [&](CollectionView&) { return static_cast<int>(counts.size()); };
  grid->numberOfItems = [&](CollectionView&, int s) { return counts[static_cast<std::size_t>(s)]; };
  grid->sizeForItem = [](CollectionView&, IndexPath) { return Size{90, 50}; };
  grid->insetForSection = [](CollectionView&, int s) {
    // Sections from 1 on have 300 - 20 = 280 points for a row, which three items of 90 with two
    // gaps of 5 fill exactly. Their x positions are 10, 105 and 200.
    return s == 0 ? EdgeInsets{0, 0, 0, 0} : EdgeInsets{5, 10, 5, 10};
  };
  grid->interitemSpacingForSection = [](CollectionView&, int s) { return s == 0 ? 0.0 : 5.0; };
  grid->lineSpacingForSection = [](CollectionView&, int s) { return s == 0 ? 0.0 : 10.0; };
  grid->headerSizeForSection = [](CollectionView&, int s) { return s == 0 ? Size{} : Size{300, 8}; };
  grid->viewForHeader = [](CollectionView& cv, int) {
    auto h = cv.dequeueReusableHeader("header");
    h->setBackgroundColor(Color::rgb(0xF5F5F5));
    return h;
  };
  grid->registerCell("cell", [&](const std::string& id) {
    // Runs when the grid needs a new cell rather than a used one, so the counter tells how many
    // cells exist in total.
    ++made;
    return View::make<CollectionViewCell>(id);
  });
  Size seenAtConfiguration;
  grid->cellForItem = [&](CollectionView& cv, IndexPath ip) {
    auto cell = cv.dequeueReusableCell("cell", ip);
    // Read before the cell is returned, because the owner's configuration code may already depend
    // on the size.
    seenAtConfiguration = cell->bounds().size;
    return cell;
  };
  grid->reloadData();
  EXPECT_EQ(seenAtConfiguration, (Size{90, 50})) << "a dequeued cell already has its item's size";
  EXPECT_EQ(grid->frameForItem({0, 2}), Rect(180, 0, 90, 50)) << "no spacing: items touch";
  EXPECT_EQ(grid->frameForHeader(1), Rect(0, 50, 300, 8));
  // The header ends at 50 + 8 = 58 and the top inset adds 5, giving 63. Rows are then 50 + 10 = 60
  // apart, so the fourth item starts at 123.
  EXPECT_EQ(grid->frameForItem({1, 0}), Rect(10, 63, 90, 50));
  EXPECT_EQ(grid->frameForItem({1, 2}), Rect(200, 63, 90, 50));
  EXPECT_EQ(grid->frameForItem({1, 3}), Rect(10, 123, 90, 50));
  const double end1 = 63 + 13 * 60 + 50 + 5;  // 14 rows of three (the last of one), then the bottom inset
  EXPECT_EQ(grid->frameForHeader(2), Rect(0, end1, 300, 8));
  // The end of section 1 is 63 + 780 + 50 + 5 = 898, and the total height comes to 966.
  EXPECT_EQ(grid->contentSize().height, end1 + 8 + 5 + 50 + 5);
  // Only the items near the visible region have cells, and scrolling reuses them.
  const int first = made;
  EXPECT_LT(first, 45);
  EXPECT_EQ(grid->cellForItemAt({2, 0}), nullptr);
  // Steps of 40 are shorter than a row, so rows pass through the visible region instead of being
  // jumped over. The last step may stop short of the end, which is why the maximum offset is set
  // once more afterwards.
  for (double y = 0; y <= grid->maximumOffset().y; y += 40) grid->setContentOffset({0, y});
  grid->setContentOffset(grid->maximumOffset());
  ASSERT_NE(grid->cellForItemAt({2, 1}), nullptr);
  EXPECT_EQ(grid->cellForItemAt({2, 1})->frame(), grid->frameForItem({2, 1}));
  EXPECT_EQ(grid->cellForItemAt({0, 0}), nullptr);
  EXPECT_LT(made, 45 + 5) << "cells are reused as the content scrolls";
  ASSERT_NE(grid->headerForSection(2), nullptr);

  // Sections added at the end keep the cells shown.
  CollectionViewCell* shown = grid->cellForItemAt({2, 1});
  // The data has to grow before the grid is told, since the grid learns the new section count from
  // its callback.
  counts.push_back(1);
  grid->insertSectionsAtEnd();
  EXPECT_EQ(grid->sectionCount(), 4);
  EXPECT_EQ(grid->cellForItemAt({2, 1}), shown);
  EXPECT_EQ(grid->frameForItem({3, 0}).y(), grid->frameForHeader(3).maxY() + 5);
}

TEST_F(RichViewsTest, RichTextWrapsWithinItsContainerAndPlacesImagesInline) {
  auto label = View::make<RichTextLabel>(Rect(0, 0, 120, 60));
  window_->addSubview(label);
  RichText text;
  text.appendImage(square(20, 0xffff0000u));
  text.appendText("one two three four five six seven eight nine ten");
  // A null image stands at the end of the text, so just the leading picture may show up among the
  // attachment frames.
  text.appendImage(nullptr);
  label->setFont(14);
  label->setNumberOfLines(0);
  label->setLineBreakMode(LineBreakMode::WordWrap);
  // The second value of the container limits the rows; 0 sets no limit, leaving the 60-point
  // height to decide.
  label->setTextLayout(TextLayout{TextContainer{{120, 60}, 0}, text});
  const int rows = label->rowCount();
  EXPECT_GT(rows, 1);
  EXPECT_LE(rows, 3) << "only the rows that fit in 60 points";
  auto rowTexts = label->rowTexts();
  ASSERT_FALSE(rowTexts.empty());
  // The bytes are UTF-8 for U+FFFC, the object replacement character that marks an attachment in
  // the text. Searching backwards from position 0 can match just at the start, so this is a
  // "starts with" test.
  EXPECT_EQ(rowTexts[0].rfind("\xEF\xBF\xBC", 0), 0u) << "the picture leads the first row";
  auto placed = label->attachmentFrames();
  ASSERT_EQ(placed.size(), 1u) << "an attachment without content takes no room";
  EXPECT_EQ(placed[0].size, (Size{20, 20}));
  EXPECT_EQ(placed[0].x(), 0);

  label->setTextLayout(TextLayout{TextContainer{{120, 60}, 1}, text});
  EXPECT_EQ(label->rowCount(), 1) << "the container's row limit";
  label->setTextAlignment(TextAlignment::Right);
  label->setTextLayout(TextLayout{TextContainer{{120, 60}, 0}, RichText()});
  EXPECT_EQ(label->rowCount(), 0);

  // Drawn: the picture's red shows where it was placed.
  RichText shortText;
  shortText.appendImage(square(20, 0xffff0000u));
  shortText.appendText("ab");
  label->setTextAlignment(TextAlignment::Left);
  label->setTextLayout(TextLayout{TextContainer{{120, 60}, 0}, shortText});
  Rect at = label->attachmentFrames().at(0);
  ImagePtr shot = renderViewTree(*label, 1);
  // At scale 1 a point is a pixel, and the middle of the frame keeps clear of the picture's edges.
  Color c = shot->pixelAt(static_cast<int>(at.midX()), static_cast<int>(at.midY()));
  EXPECT_GT(c.r, 0.9);
  EXPECT_LT(c.g, 0.1);
}

TEST_F(RichViewsTest, TheCarouselLoopsAdvancesOnItsTimerAndReportsTaps) {
  auto carousel = View::make<ImageCarousel>(Rect(0, 0, 300, 150));
  window_->addSubview(carousel);
  std::vector<std::string> loaded;
  carousel->loadImage = [&](const std::shared_ptr<ImageView>&, const std::string& url) { loaded.push_back(url); };
  std::vector<int> taps;
  carousel->didSelectItemAtIndex = [&](int i) { taps.push_back(i); };
  carousel->setImageURLs({"a", "b", "c"});
  // Five pages stand for three images: c, a, b, c, a. The resting offset of 300 is therefore page
  // 1, the real first image, with a copy of the last to its left.
  EXPECT_EQ(loaded, (std::vector<std::string>{"c", "a", "b", "c", "a"})) << "copies of the ends for the loop";
  EXPECT_EQ(carousel->currentIndex(), 0);
  EXPECT_EQ(carousel->pageControl()->subviews().size(), 3u);
  EXPECT_EQ(carousel->scrollView()->contentOffset().x, 300);
  loop_->advance(2.05);
  EXPECT_EQ(carousel->currentIndex(), 1);
  // Two more steps go from 1 to 2 and then on to the trailing copy of the first image at 1200. The
  // offset must be back at 300 afterwards, or the next step would have no page to go to.
  loop_->advance(4.05);
  EXPECT_EQ(carousel->currentIndex(), 0) << "from the last back to the first";
  EXPECT_EQ(carousel->scrollView()->contentOffset().x, 300);
  EXPECT_EQ(carousel->pageControl()->subviews()[0]->backgroundColor(), Color::white());
  input_->tapView(*carousel);
  loop_->runUntilIdle();
  EXPECT_EQ(taps, (std::vector<int>{0}));

  carousel->setImageURLs({"only"});
  // Long enough for two steps with several images; a single one stays where it is.
  loop_->advance(5);
  EXPECT_EQ(carousel->currentIndex(), 0);
  EXPECT_TRUE(carousel->pageControl()->isHidden());
  carousel->setImageURLs({});
  input_->tapView(*carousel);
  // The one entry is from the earlier tap, so the count must not have grown.
  EXPECT_EQ(taps.size(), 1u) << "an empty carousel reports nothing";
}
