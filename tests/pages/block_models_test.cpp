// The block models read from the site's JSON and the home page's builders:
// the values they compute, the reading of each field kind, and what is skipped.
#include <gtest/gtest.h>

#include "pages/BlockModels.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::Value;

class BlockModelsTest : public testsupport::AppTest {
 protected:
  // The profile fixes the screen at 375 points wide, from which the models work out their widths
  // while being built. It must therefore be set before build() runs.
  void SetUp() override {
    AppTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
  }
  // Runs the builders on a JSON array and returns the entries they append. The text must be valid
  // JSON, because the parsed result is used unchecked.
  std::vector<BlockEntry> build(const char* json) {
    std::vector<BlockEntry> out;
    BlockBuilders::dealDataWithArray(*Value::fromJson(json), out);
    return out;
  }
};

TEST_F(BlockModelsTest, GridIconsShareTheScreenByColumnsAndANumBelowOneReadsOne) {
  struct Case {
    // Pasted into the JSON as it stands, so the quotes decide whether the block holds a number or
    // a text.
    const char* num;
    int column;
    double width;
  };
  // The width is the screen divided by the columns, cut to a whole number: 375 / 4 is 93.75 and
  // gives 93. Zero, a text without a number and null all read as one column, hence the full 375.
  const Case cases[] = {{"4", 4, 93},  {"\"4\"", 4, 93},    {"3", 3, 125},
                        {"0", 1, 375}, {"\"abc\"", 1, 375}, {"null", 1, 375}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num);
    const std::string json = std::string(R"([{"type":"gongge","num":)") + c.num +
                             R"(,"list":[{"title":"A","height":40,"width":"30","cornerRadius":"9"},7,{"title":"B"}]})" +
                             "]";
    auto entries = build(json.c_str());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, "NavigationModel");
    // A grid is one entry whose items sit together in arr, unlike the blocks below whose entries
    // hold a model directly.
    ASSERT_TRUE(entries[0].arr);
    ASSERT_EQ(entries[0].arr->size(), 2u) << "the item that is no object is skipped";
    const NavigationModel* a = (*entries[0].arr)[0].as<NavigationModel>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->column, c.column);
    EXPECT_EQ(a->itemWidth, c.width);
    EXPECT_EQ(a->itemHeight, 80) << "the icon's height + 40";
    EXPECT_EQ(a->cornerRadius, "5") << "whatever the JSON holds";
    EXPECT_EQ(a->width, 30) << "a text that holds a number";
    // The second icon gives no height, so only the added 40 remains.
    EXPECT_EQ((*entries[0].arr)[1].as<NavigationModel>()->itemHeight, 40);
  }
}

TEST_F(BlockModelsTest, ComputedSizesOfTwoTextRowsAndImageRows) {
  auto entries = build(R"([
    {"type":"twotext","list":[{"link":"l","titles":[{"left_textsize":14,"right_textsize":30},{"left_textsize":"14"}]},
                              {"titles":[]}]},
    {"type":"imgrow","radius":"1","height":"90","list":[{"img":"a"},{"img":"b"},{"img":"c"}]},
    {"type":"imgrow","radius":0,"list":[{"img":"a"},{"img":"b"},{"img":"c"}]},
    {"type":"imgrow","radius":"1"}])");
  // Each item of the twotext list becomes an entry of its own, which makes two, and each of the
  // three image rows adds one.
  ASSERT_EQ(entries.size(), 5u);
  // Were the right size of 30 counted, the first line alone would take 45. The second line gives
  // its size as a text and still counts as 14.
  EXPECT_EQ(entries[0].as<TwoTextModel>()->lineH, 58) << "two lines of 14 + 15; the right size does not count";
  EXPECT_EQ(entries[0].as<TwoTextModel>()->link, "l");
  // Without titles there are no lines to add up.
  EXPECT_EQ(entries[1].as<TwoTextModel>()->lineH, 0);
  // A third of 375 is 125. With radius "1" each image is 10 narrower, while the row with radius 0
  // below keeps the full 125.
  EXPECT_EQ(entries[2].as<ImgRowModel>()->width, 115);
  EXPECT_EQ(entries[2].as<ImgRowModel>()->height, 90);
  EXPECT_EQ(entries[3].as<ImgRowModel>()->width, 125);
  EXPECT_EQ(entries[3].as<ImgRowModel>()->radius, "0") << "a number as its decimal text";
  // A row without a list still gives an entry, only with no images in it.
  EXPECT_TRUE(entries[4].as<ImgRowModel>()->itemModelArray.empty());
}

TEST_F(BlockModelsTest, EachBlockKindGivesItsEntriesAndUnknownOrBrokenBlocksAreSkipped) {
  auto entries = build(R"([
    {"type":"banner","height":150,"list":[{"imgurl":"u1","link":"l1"},{"link":"l2"},"x"]},
    {"type":"piclist","list":[{"title":"1"},{"title":"2"},{"title":"3"},{"title":"4"},{"title":5}]},
    {"type":"img4","list":[{"imgurl":"a","titlesize":"12"}]},
    {"type":"img3right","list":[]},
    {"type":"piclistimgright_subleft","list":[{"imgurl":"p","titles":[{"text":"t","textsize":13}]}]},
    {"type":"titleimg2","title":"T","list":[{"imgurl":"a","link":"1"},{"imgurl":"b","link":"2"}]},
    {"type":"goodslistimgleft_subright","list":[{"link":"g"}]},
    {"type":"goodslistimgup_subleft","list":[{"link":"u1"},{"link":"u2"}]},
    {"type":"goodslistimgup_subright"},
    {"type":"Banner"}, {"list":[]}, "text", 3, null, {"type":7}])");
  std::vector<std::string> kinds;
  for (const BlockEntry& e : entries) kinds.push_back(e.type);
  // Entries follow the order of the blocks: the banner gives one and the piclist one for each of
  // its five items. The last line of the JSON adds nothing, since "Banner" differs in case and the
  // others have no text as their type or are no objects.
  EXPECT_EQ(kinds, (std::vector<std::string>{"PageScrollModel", "GoodsViewModel", "GoodsViewModel", "GoodsViewModel",
                                             "GoodsViewModel", "GoodsViewModel", "FourMapModel", "ThreeMapModel",
                                             "ListImgModel", "TitleImgModel2", "GoodsListImgModel1",
                                             "GoodsListImgModel2", "GoodsListImgModel2"}));
  const PageScrollModel* banner = entries[0].as<PageScrollModel>();
  EXPECT_EQ(banner->height, 150);
  ASSERT_EQ(banner->itmeModelArray.size(), 2u);
  // The second slide has no image, so an empty address holds its place and an index fits both
  // lists. The text "x" is dropped from both.
  EXPECT_EQ(banner->imageArray, (std::vector<std::string>{"u1", ""})) << "one address per slide, in step";
  EXPECT_EQ(entries[5].as<GoodsViewModel>()->title, "5");
  EXPECT_EQ(entries[5].as<GoodsViewModel>()->style_type, 9);
  EXPECT_EQ(entries[6].as<MapModel>()->itemModelArray.at(0).titlesize, 12);
  EXPECT_EQ(entries[8].as<ListImgModel>()->type, "piclistimgright_subleft") << "the block's type";
  // The size comes from the first element of the item's titles, not from the item itself.
  EXPECT_EQ(entries[8].as<ListImgModel>()->itemModelArray.at(0).textsize, 13);
  const TitleImgModel* titled = entries[9].as<TitleImgModel>();
  EXPECT_EQ(titled->itemModelArray.size(), 2u) << "the items stay in one section";
  EXPECT_EQ(entries[10].as<GoodsListImgModel>()->type, "goodslistimgleft_subright");
  ASSERT_TRUE(entries[11].arr);
  // The two goods share one section here, while the goodslistimgleft_subright block above gave its
  // item as a separate entry.
  EXPECT_EQ(entries[11].arr->size(), 2u);
  EXPECT_EQ((*entries[11].arr)[1].as<GoodsListImgModel>()->type, "goodslistimgup_subleft");
  ASSERT_TRUE(entries[12].arr) << "a grid block without a list still has its (empty) section";
  EXPECT_TRUE(entries[12].arr->empty());
}

TEST_F(BlockModelsTest, TitledGroupsTakeTheKindOfTheirType) {
  // One entry for each block, whether it has no list or four items.
  EXPECT_EQ(build(R"([{"type":"titleimg1"},{"type":"titleimg3","list":[{},{},{},{}]}])").size(), 2u);
  auto wide = build(R"([{"type":"titleimg1"}])");
  EXPECT_EQ(wide[0].type, "TitleImgModel1");
}

TEST_F(BlockModelsTest, FieldReadingByKind) {
  // One field for each kind of input: a number becomes its decimal text, true becomes "1", an
  // array or null becomes empty, and a size is read from the digits at the front, so "14.5px"
  // gives 14.5.
  const Value j = *Value::fromJson(R"({"imgurl":12,"link":true,"title":[1],"titlesize":"14.5px","titlecolor":null})");
  MapItemModel m = MapItemModel::from(j);
  EXPECT_EQ(m.imgurl, "12");
  EXPECT_EQ(m.link, "1");
  EXPECT_EQ(m.title, "") << "a kind that is no text or number leaves it empty";
  EXPECT_FLOAT_EQ(m.titlesize, 14.5f);
  EXPECT_EQ(m.titlecolor, "");
}

}  // namespace
