/*
 * Builds the refresh header from a temporary bundle and checks its layout, its texts and when it
 * runs its action. The picture and the setting must be in the bundle before the new run starts and
 * the header is created. Tests then drive the header directly through setState and layoutSubviews.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ConfigFixture.h"
#include "base/MyDIYHeader.h"

namespace {

class MyDIYHeaderTest : public ConfigTest {
 protected:
  // A null type leaves the key out of the configuration, which is a case of its own.
  void useRefreshType(const char* type) {
    std::filesystem::copy_file(testsupport::sourceDir() + "/resources/refresh.gif", bundle_ + "/refresh.gif",
                               std::filesystem::copy_options::overwrite_existing);
    plat::Value config = plat::Value::dictionary();
    if (type) config["refreshType"] = type;
    writeSetting(config);
    newRun();
    header = MyDIYHeader::headerWithRefreshingAction([this] { ++refreshes; });
    // Only the width is imposed; the height stays the one the header chose for itself.
    header->setFrame(plat::Rect(0, 0, 375, header->frame().height()));
    header->layoutSubviews();
  }
  std::shared_ptr<MyDIYHeader> header;
  int refreshes = 0;
};

}  // namespace

TEST_F(MyDIYHeaderTest, TextAndImageSitSideBySideWithRefreshTypeZero) {
  useRefreshType("0");
  EXPECT_EQ(header->frame().height(), 50);
  plat::Label& label = *header->label();
  plat::ImageView& image = *header->headerImage();
  EXPECT_FALSE(label.isHidden());
  EXPECT_EQ(label.text(), "下拉可以刷新");
  // The label takes the middle 40 percent: x = 112.5, width = 150.
  EXPECT_EQ(label.frame(), plat::Rect(375 * 0.3, 0, 375 * 0.4, 50));
  EXPECT_TRUE(label.isBold());
  EXPECT_EQ(label.fontSize(), 16);
  // The bundle's picture is square: 30 x 30, centred 30 points left of the label.
  EXPECT_EQ(image.frame(), plat::Rect(375 * 0.3 - 30 - 15, 10, 30, 30));
  ASSERT_TRUE(image.image());
  EXPECT_TRUE(image.image()->isAnimated());
  EXPECT_EQ(image.contentMode(), plat::ContentMode::AspectFit);
}

TEST_F(MyDIYHeaderTest, OtherRefreshTypesShowOnlyTheCentredImage) {
  // The cast gives both list elements the type const char*; a bare nullptr would stop the list's
  // type from being deduced.
  for (const char* type : {"1", static_cast<const char*>(nullptr)}) {
    useRefreshType(type);
    EXPECT_TRUE(header->label()->isHidden());
    // Half of 375 is 187.5, less half the picture's 30; vertically (50 - 30) / 2 = 10.
    EXPECT_EQ(header->headerImage()->frame(), plat::Rect(187.5 - 15, 10, 30, 30));
  }
}

TEST_F(MyDIYHeaderTest, StatesSetTheLabelTextsAndRefreshingRunsTheAction) {
  useRefreshType("0");
  using S = plat::RefreshHeader::State;
  struct Step {
    S state;
    const char* text;
    int refreshes;
  } steps[] = {
      {S::Pulling, "松开立即刷新", 0},       {S::Refreshing, "正在加载数据...", 1},
      {S::Refreshing, "正在加载数据...", 1}, {S::NoMoreData, "正在加载数据...", 1},
      {S::Idle, "下拉可以刷新", 1},          {S::WillRefresh, "下拉可以刷新", 1},
  };
  // The steps share one header, so order matters: the repeated Refreshing must not run the action
  // again, and states without a text of their own keep the previous one.
  for (const Step& s : steps) {
    header->setState(s.state);
    EXPECT_EQ(header->state(), s.state);
    EXPECT_EQ(header->label()->text(), s.text) << static_cast<int>(s.state);
    EXPECT_EQ(refreshes, s.refreshes) << static_cast<int>(s.state);
  }
}

TEST_F(MyDIYHeaderTest, AMissingPictureLeavesTheImageWithoutWidth) {
  useRefreshType("1");
  std::filesystem::remove(bundle_ + "/refresh.gif");
  // The second layout must notice that the file is gone: the width follows from the picture's
  // proportions, while the height is fixed.
  header->layoutSubviews();
  EXPECT_EQ(header->headerImage()->frame().width(), 0);
  EXPECT_EQ(header->headerImage()->frame().height(), 30);
}
