// The native bar and the cells on a 375 x 667 screen: geometry from the
// design sizes, the rich text lines with their small images, colour texts and
// the taps that cells report.
#include <gtest/gtest.h>

#include <cmath>

#include "pages/BannerGridCells.h"
#include "pages/GoodsListCells.h"
#include "pages/ListLeftImgCollectionViewCell.h"
#include "pages/NativeLayout.h"
#include "pages/NavView.h"
#include "pages/TitleImgCells.h"
#include "pages/TwoTextCollectionViewCell.h"
#include "platform/ui/Screen.h"
#include "services/ImageCache.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::Rect;
using plat::Value;

// Encodes one solid frame of w by h pixels as PNG bytes, so a test knows the exact size of the
// picture the server hands out. The product is taken as int before the cast, so w * h has to fit
// an int.
std::string png(int w, int h) {
  plat::Image::Frame f{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), 0xff00ff00u), 0};
  return plat::Image::fromFrames({f})->pngData();
}

class CellsTest : public testsupport::AppTest {
 protected:
  // The memory cache of pictures is shared by the whole process, so it is emptied here; otherwise
  // a picture kept by an earlier test could answer in place of this server. The profile is set
  // before any cell exists, since the expected frames assume a screen 375 wide. No route is added
  // for "/missing.png", which one test relies on.
  void SetUp() override {
    AppTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    ImageCache::shared().clearMemory();
    server_.server().Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(png(60, 40), "image/png");
    });
    server_.server().Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(png(240, 160), "image/png");
    });
    server_.start();
  }
  // Cells finish their text and icons after setModel has returned, so tests call this before they
  // look at rows, colours or icon sizes. The check on drain marks the test as failed but lets it
  // run on.
  void settle() {
    EXPECT_TRUE(loop_->drain(10));
    loop_->runUntilIdle();
  }
  // Gives the cell its frame and one layout pass before the caller sets a model, as later frames
  // are measured from the cell's size. The cell has no superview, so the returned pointer is what
  // keeps it alive.
  template <typename Cell>
  std::shared_ptr<Cell> cell_(Rect frame) {
    auto c = plat::View::make<Cell>();
    c->setFrame(frame);
    c->layoutIfNeeded();
    return c;
  }
  // Keeps the order of the subviews, so comparing the result with a list checks their number and
  // order as well as their places.
  static std::vector<Rect> frames(const plat::View& v) {
    std::vector<Rect> out;
    for (auto& s : v.subviews()) out.push_back(s->frame());
    return out;
  }
  testsupport::LocalHttpServer server_;
};

struct Recorder : NavViewDelegate {
  std::vector<std::string> calls;
  void leftBtnAction() override { calls.push_back("left"); }
  void rightBtnAction() override { calls.push_back("right"); }
};

TEST_F(CellsTest, TheBarPlacesItsTitleAndButtonsBelowTheStatusBand) {
  struct Case {
    const char* profile;
    double band;
  };
  // The bar grows with the band: 64 high for a band of 20, and 64 + 24 = 88 for a band of 44. The
  // title row stays 44 high below it.
  for (const Case& c : {Case{"iphone8", 20}, Case{"iphonex", 44}}) {
    SCOPED_TRACE(c.profile);
    plat::Screen::main().setProfile(c.profile);
    auto bar = NavView::make();
    bar->setFrame(Rect(0, 0, 375, 64 + (c.band - 20)));
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->titleLabel()->frame(), Rect(0, c.band, 375, 44));
    // A button of 20 in a row of 44 leaves 24, hence 12 above it. The right one starts at 375 - 15
    // - 20 = 340, the same margin of 15 as on the left.
    EXPECT_EQ(bar->leftButton()->frame(), Rect(15, c.band + 12, 20, 20));
    EXPECT_EQ(bar->rightButton()->frame(), Rect(340, c.band + 12, 20, 20));
    EXPECT_EQ(bar->backgroundColor(), plat::Color::clear());
  }
  auto bar = NavView::make();
  bar->setTitleColor(plat::Color::white());
  bar->setTitleColor(std::nullopt);
  EXPECT_EQ(bar->titleLabel()->textColor(), plat::Color::white()) << "none keeps the colour";
  // No tint was set before this call, so the check shows that none leaves the buttons black; it
  // does not cover replacing an earlier tint.
  bar->setLeftBtnTintColor(std::nullopt);
  EXPECT_EQ(bar->leftBtnTintColor(), plat::Color::black());
  bar->leftAction();  // no delegate, no block: nothing happens
  auto recorder = std::make_shared<Recorder>();
  bar->setDelegate(recorder);
  // The block captures the variable by reference and so adds no owner. Captured by value, it would
  // keep the recorder alive through the bar and the expiry check below would fail. After the reset
  // the left action must not be called, because the block would go through a null pointer.
  bar->setNavViewBack([&] { recorder->calls.push_back("block"); });
  bar->leftAction();
  bar->rightAction();
  // One left tap reaches both listeners, the block first and then the delegate.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"block", "left", "right"}));
  std::weak_ptr<Recorder> gone = recorder;
  recorder.reset();
  bar->rightAction();  // the delegate is held weakly
  EXPECT_TRUE(gone.expired());
}

TEST_F(CellsTest, PictureListLinesBesideTheirPicture) {
  struct Case {
    const char* type;
    Rect picture;
    double lineX;
    plat::TextAlignment align;
  };
  // The text is 365 - 100 - 3 * 10 = 235 wide in both cases. With the picture on the left it
  // starts at 10 + 100 + 10 = 120; on the right the picture starts at 365 - 10 - 100 = 255 and the
  // text at 10. The last part of the type sets the alignment, independently of the picture's side.
  const Case cases[] = {{"piclistimgleft_subright", Rect(10, 10, 100, 100), 120, plat::TextAlignment::Right},
                        {"piclistimgright_subleft", Rect(255, 10, 100, 100), 10, plat::TextAlignment::Left}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Four titles go in, but the cell has three lines, so the last text has no place. The three
    // shown differ in their colour entry: a value, none at all, and an empty string.
    ListImgModel m = ListImgModel::from(*Value::fromJson(R"({"titles":[
      {"text":"A first line much longer than the width of its box, on one row","textsize":14,"textcolor":"FF0000"},
      {"text":"The second line breaks at word boundaries within its sixty point box when it is long enough to","textsize":14},
      {"text":"third","textsize":12,"textcolor":""},{"text":"never"}]})"));
    m.type = c.type;
    auto cell = cell_<ListLeftImgCollectionViewCell>(Rect(0, 0, 365, 130));
    cell->setModel(m);
    // Frames are right before settle() because they come from the cell's size alone: heights 30 +
    // 60 + 20 from y 10 end at 120, which leaves 10 below in a cell of 130. What depends on the
    // laid-out text is checked after it.
    EXPECT_EQ(cell->picture()->frame(), c.picture);
    EXPECT_EQ(cell->line(0)->frame(), Rect(c.lineX, 10, 235, 30));
    EXPECT_EQ(cell->line(1)->frame(), Rect(c.lineX, 40, 235, 60));
    EXPECT_EQ(cell->line(2)->frame(), Rect(c.lineX, 100, 235, 20));
    EXPECT_EQ(cell->contentView()->subviews().size(), 4u);
    settle();
    EXPECT_EQ(cell->line(0)->textAlignment(), c.align);
    EXPECT_EQ(cell->line(0)->rowCount(), 1) << "line 1 shows one row";
    EXPECT_GT(cell->line(1)->rowCount(), 1) << "line 2 wraps";
    // Rows are counted at the font size of 14, with one row of slack: five rows make 70 and pass,
    // six make 84 and fail.
    EXPECT_LE(cell->line(1)->rowCount() * 14, 60 + 14) << "within its box";
    EXPECT_EQ(cell->line(0)->textColor(), plat::Color::rgb(0xFF0000));
    // An empty colour string makes the text invisible instead of falling back to black.
    EXPECT_EQ(cell->line(2)->textColor(), plat::Color::clear());
    EXPECT_EQ(cell->line(0)->fontSize(), 14);
  }
}

TEST_F(CellsTest, GoodsListCellsOnTheSideAndOnTop) {
  Value json = *Value::fromJson(
      R"({"titles":[{"text":"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen","textsize":14,"textcolor":"#FF0000"},{"text":"b","textsize":12}]})");
  GoodsListImgModel m = GoodsListImgModel::from(json);
  m.type = "goodslistimgleft_subleft";
  auto side = cell_<GoodsView2CollectionViewCell>(Rect(0, 0, 365, 160));
  side->setModel(m);
  EXPECT_EQ(side->picture()->frame(), Rect(10, 10, 140, 140));
  // The picture is a square of 160 - 20 = 140, and the lines take the remaining 365 - 160 - 10 =
  // 195. Each line starts 10 below the one before: 10 + 40 + 10 = 60, then 90 and 120. All four
  // labels have frames although the model holds two titles.
  EXPECT_EQ(frames(*side->contentView()),
            (std::vector<Rect>{Rect(10, 10, 140, 140), Rect(160, 10, 195, 40), Rect(160, 60, 195, 20),
                               Rect(160, 90, 195, 20), Rect(160, 120, 195, 20)}));
  m.type = "goodslistimgup_subright";
  auto top = cell_<GoodsView3CollectionViewCell>(Rect(0, 0, 177.5, 310));
  top->setModel(m);
  // With the picture on top the same four lines start at 10 + 160 + 10 = 180, and the last one,
  // 290 + 20, ends exactly at the cell's height of 310.
  EXPECT_EQ(frames(*top->contentView()),
            (std::vector<Rect>{Rect(10, 10, 157.5, 160), Rect(10, 180, 157.5, 40), Rect(10, 230, 157.5, 20),
                               Rect(10, 260, 157.5, 20), Rect(10, 290, 157.5, 20)}));
  settle();
  EXPECT_EQ(side->line(0)->textAlignment(), plat::TextAlignment::Left);
  EXPECT_EQ(top->line(0)->textAlignment(), plat::TextAlignment::Right);
  EXPECT_EQ(side->line(0)->rowCount(), 2) << "the first line shows two rows at most";
  // The picture list test gives the same digits without the sign and gets red, so colours in the
  // data have to come as bare hex digits.
  EXPECT_EQ(side->line(0)->textColor(), plat::Color::black()) << "a number sign reads black";
  EXPECT_TRUE(side->line(1)->textLayout());
  EXPECT_FALSE(side->line(2)->textLayout()) << "an item with two entries shows two lines";
}

TEST_F(CellsTest, SmallImagesAreFetchedOnTheWorkerPoolAndReducedToTheirSize) {
  ListImgModel m = ListImgModel::from(
      *Value::fromJson(R"({"titles":[{"text":"x","textsize":14,"imgleft":")" + server_.url("/big.png") +
                       R"(","imgleftwidth":40,"imgleftheight":20,"imgright":")" + server_.url("/missing.png") +
                       R"(","imgrightwidth":16,"imgrightheight":16}]})"));
  m.type = "piclistimgleft_subleft";
  auto cell = cell_<ListLeftImgCollectionViewCell>(Rect(0, 0, 365, 130));
  cell->setModel(m);
  EXPECT_FALSE(cell->line(0)->textLayout()) << "nothing waits on the main queue";
  settle();
  // Asserted, because the lines below read through this pointer and would crash the whole run if
  // it were null.
  ASSERT_TRUE(cell->line(0)->textLayout());
  const auto& runs = cell->line(0)->textLayout()->text.runs();
  // The runs are left image, text, right image. The failed right image keeps its run with width 0,
  // so the positions in the list stay the same whether or not a picture arrives.
  ASSERT_EQ(runs.size(), 3u);
  ASSERT_TRUE(runs[0].image);
  EXPECT_NEAR(runs[0].size.width, 40, 0.5) << "the longer side at most 40";
  // The height follows the picture's own shape: 240 x 160 reduced to a width of 40 gives 26.67,
  // not the 20 named in the model.
  EXPECT_NEAR(runs[0].size.height, 40 * 40.0 / 60, 0.5);
  EXPECT_FALSE(runs[2].image) << "a missing picture takes no room";
  EXPECT_EQ(runs[2].size.width, 0);
  auto placed = cell->line(0)->attachmentFrames();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].x(), 0) << "before the text";
}

TEST_F(CellsTest, TwoTextLinesStackByTheLeftTextSize) {
  TwoTextModel m = TwoTextModel::from(*Value::fromJson(
      R"({"titles":[{"left_text":"L","left_textsize":14,"right_text":"R","right_textsize":30},{"left_textsize":12}]})"));
  auto cell = cell_<TwoTextCollectionViewCell>(Rect(0, 0, 375, 56));
  cell->setModel(m);
  ASSERT_EQ(cell->contentView()->subviews().size(), 2u);
  // Both rows are 15 higher than their left text size: 14 gives 29 and 12 gives 27, together the
  // cell's 56. The right size of 30 plays no part, and the second entry takes a row although it
  // has no text.
  EXPECT_EQ(frames(*cell->contentView()), (std::vector<Rect>{Rect(0, 0, 375, 29), Rect(0, 29, 375, 27)}));
  auto* line = dynamic_cast<TwoTextItemView*>(cell->contentView()->subviews()[0].get());
  ASSERT_NE(line, nullptr);
  // Until the text is laid out the label has a provisional height of 50; after settle() it has
  // shrunk to the row's 29.
  EXPECT_EQ(line->leftLabel()->frame(), Rect(10, 0, 355, 50));
  settle();
  EXPECT_EQ(line->leftLabel()->frame().height(), 29);
  EXPECT_EQ(line->rightLabel()->textLayout()->container.size, (plat::Size{355, 29}));
  EXPECT_EQ(line->leftLabel()->textLayout()->container.maximumNumberOfRows, 1);
  EXPECT_EQ(line->rightLabel()->fontSize(), 30);
  EXPECT_EQ(line->rightLabel()->textAlignment(), plat::TextAlignment::Right);
}

TEST_F(CellsTest, TitledGroupsPlaceTheirPicturesAndReportTaps) {
  // Hides the bar's recorder of the same name inside this test. It serves both delegate types with
  // one list, so the links of the two cells can be compared in the order of the taps.
  struct Recorder : TitleImgViewDelegate, TitleImg3ViewDelegate {
    std::vector<std::string> links;
    void didSelectTitleImgViewItem(const std::string& l) override { links.push_back(l); }
    void didSelectTitleImg3ViewItem(const std::string& l) override { links.push_back(l); }
  };
  auto recorder = std::make_shared<Recorder>();
  const Value json =
      *Value::fromJson(R"({"title":"T","titlecolor":"FF0000","subtitle":"S","imgleft":")" + server_.url("/icon.png") +
                       R"(","list":[{"link":"a"},{"link":"b"},{"link":"c"},{"link":"d"}]})");
  auto wide = cell_<TitleImgCollectionViewCell>(Rect(0, 0, 365, 252.5));
  wide->setModel(TitleImgModel::from(json));
  // This form of shared_ptr shares ownership with the recorder while pointing at one of its base
  // types.
  wide->setDelegate(std::shared_ptr<TitleImgViewDelegate>(recorder, recorder.get()));
  wide->drawNavigationView();
  ASSERT_EQ(wide->pictures().size(), 1u);
  // The picture is 365 - 20 = 345 wide and half as high. Below a title area of 50 it ends at
  // 222.5, where the subtitle's 30 complete the cell's 252.5. Only the first of the four list
  // entries is drawn.
  EXPECT_EQ(wide->pictures()[0]->frame(), Rect(10, 50, 345, 172.5));
  EXPECT_EQ(wide->buttons().at(0)->frame(), wide->pictures()[0]->frame()) << "the tap button covers the picture";
  EXPECT_EQ(wide->subtitleLabel()->frame(), Rect(10, 222.5, 345, 30));
  EXPECT_EQ(wide->titleLabel()->textColor(), plat::Color::rgb(0xFF0000));
  wide->clickAction(*wide->buttons()[0]);
  settle();
  // The icon of 60 x 40 is drawn 30 x 20, centred on the title line.
  EXPECT_EQ(wide->leftIcon()->frame(), Rect(10, 15, 30, 20));
  // The title moves right by the icon's drawn width, 10 + 30, so its place is known only once the
  // icon has arrived.
  EXPECT_EQ(wide->titleLabel()->frame().x(), 40);
  EXPECT_EQ(wide->rightIcon()->frame(), Rect(335 + 20, 25, 0, 0)) << "no address: the icon collapses";

  auto three = cell_<TitleImg3CollectionViewCell>(Rect(0, 0, 365, 188.33));
  three->setModel(TitleImgModel::from(json));
  three->setDelegate(std::shared_ptr<TitleImg3ViewDelegate>(recorder, recorder.get()));
  three->drawNavigationView();
  ASSERT_EQ(three->pictures().size(), 3u) << "the fourth item is never shown";
  // Three squares share 365 less four gaps of 10. Each is 108.33 wide, and they start at 10,
  // 128.33 and 246.67.
  const double s = 325.0 / 3;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(three->pictures()[static_cast<std::size_t>(i)]->frame().x(), 10 * (i + 1) + s * i, 1e-9);
    EXPECT_NEAR(three->pictures()[static_cast<std::size_t>(i)]->frame().width(), s, 1e-9);
  }
  three->clickAction(*three->buttons()[2]);
  EXPECT_EQ(recorder->links, (std::vector<std::string>{"a", "c"}));

  auto two = cell_<TitleImg2CollectionViewCell>(Rect(0, 0, 365, 252.5));
  two->setModel(TitleImgModel::from(*Value::fromJson(R"({"list":[{"link":"a"}]})")));
  two->drawNavigationView();
  EXPECT_TRUE(two->pictures().empty()) << "too few items: nothing to tap";
  EXPECT_TRUE(two->buttons().empty());
  settle();
  // The square is (365 - 30) / 2 = 167.5, and its room stays reserved above the subtitle even
  // though no picture is drawn.
  EXPECT_NEAR(two->subtitleLabel()->frame().y(), 25 + 167.5 + 10, 1e-9) << "a gap of one square";
}

TEST_F(CellsTest, MosaicsDrawOnlyWithEnoughPicturesAndAnImageRowFollowsItsCell) {
  const Value four = *Value::fromJson(R"({"type":"img4","list":[{},{},{}]})");
  auto mosaic = cell_<FourMapCollectionViewCell>(Rect(0, 0, 365, 200));
  mosaic->setModel(MapModel::from(four));
  mosaic->drawNavigationView();
  EXPECT_TRUE(mosaic->contentView()->subviews().empty()) << "three pictures: an empty card";
  auto three = cell_<ThreeMapCollectionViewCell>(Rect(0, 0, 365, 200));
  // One picture more than needed is no obstacle: the first three are placed and the fourth is left
  // out, whereas one too few above draws nothing.
  three->setModel(MapModel::from(*Value::fromJson(R"({"type":"img3right","list":[{},{},{},{}]})")));
  three->drawNavigationView();
  EXPECT_EQ(frames(*three->contentView()),
            (std::vector<Rect>{Rect(0, 0, 182.5, 200), Rect(182.5, 0, 182.5, 100), Rect(182.5, 100, 182.5, 100)}));

  // A reused image-row cell of another size keeps its picture in step.
  auto row = cell_<ImgRowCollectionViewCell>(Rect(0, 0, 115, 80));
  row->setModel(ImgRowItemsModel{"", ""});
  EXPECT_EQ(row->imgView()->frame(), Rect(0, 0, 115, 80));
  row->setFrame(Rect(0, 0, 125, 60));
  // No layout pass is requested after the new frame, so a reused cell has to bring its picture to
  // the new size without one.
  row->setModel(ImgRowItemsModel{"", ""});
  EXPECT_EQ(row->imgView()->frame(), Rect(0, 0, 125, 60));
}

}  // namespace
