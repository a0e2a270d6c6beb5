// The desktop's share sheet as the platform's share sheet: which rows it offers
// for which items and exclusions, and what each row's tap (through the drawn
// button) does: the clipboard's text or image, a file in the photo album, the
// address handed to the desktop (a browser or the mailto handler).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/Clipboard.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/ExternalUrlRecorder.h"
#include "platform/headless/InputSimulator.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/DesktopShareSheet.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestSupport.h"
#include "web/PWKWebView.h"

namespace {

using plat::ShareActivityItem;
using plat::ShareSheetRequest;
namespace activity = plat::ShareActivity;

plat::ImagePtr square(std::uint32_t argb) {
  plat::Image::Frame f;
  f.width = f.height = 6;
  f.pixels.assign(36, argb);
  return plat::Image::fromFrames({f});
}

class ShareSheetTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    // Standalone alerts that earlier tests left up would lie over the sheet.
    for (auto& w : plat::Window::allWindows()) w->setHidden(true);
    window = plat::Window::make();
    window->makeKeyAndVisible();
    root = plat::ViewController::make();
    window->setRootViewController(root);
    input = std::make_unique<plat::headless::InputSimulator>(*loop_);
    clipboard = std::make_shared<plat::MemoryClipboard>();
    plat::Clipboard::install(clipboard);
    opener = plat::headless::ExternalUrlRecorder::install();
    album = data_->path() + "/Pictures";
    plat::PhotoAlbum::setFolder(album);
    plat::ShareSheet::clearPresented();
    PWKWebView::installShareSheet();
  }
  void TearDown() override {
    plat::ShareSheet::setPresenter({});
    plat::ShareSheet::clearPresented();
    plat::PhotoAlbum::setFolder("");
    plat::Clipboard::install(nullptr);
    plat::setExternalUrlOpener({});
    window->setRootViewController(nullptr);
    window.reset();
    AppTest::TearDown();
  }
  void settle() { loop_->advance(plat::ViewController::kTransitionDuration); }
  // Presents the request as a page's share does and taps the row.
  void tapRow(const ShareSheetRequest& request, const std::string& title) {
    plat::ShareSheet::present(root.get(), request);
    settle();
    ASSERT_TRUE(alerts.tapAction(title, *input)) << title;
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
  }

  plat::headless::AlertRecorder alerts;
  plat::WindowPtr window;
  std::shared_ptr<plat::ViewController> root;
  std::unique_ptr<plat::headless::InputSimulator> input;
  std::shared_ptr<plat::MemoryClipboard> clipboard;
  std::shared_ptr<plat::headless::ExternalUrlRecorder> opener;
  std::string album;
};

TEST_F(ShareSheetTest, TheRowsFollowTheItemsAndTheExclusions) {
  const auto text = ShareActivityItem::ofText("分享");
  const auto image = ShareActivityItem::ofImage(square(0xff0000ffu));
  const auto web = ShareActivityItem::ofUrl("https://site.example/page");
  const auto app = ShareActivityItem::ofUrl("weixin://dl/chat");
  struct Case {
    std::vector<ShareActivityItem> items;
    std::vector<std::string> excluded;
    std::vector<std::string> rows;
    bool keepsAppTargets = false;
  };
  const std::vector<Case> cases = {
      {{text, image, web}, {}, {"复制文本", "复制链接", "复制图片", "在浏览器中打开", "存储到相册", "通过邮件发送"}},
      {{text}, {}, {"复制文本"}},
      {{image, image}, {}, {"复制图片", "存储到相册"}},
      {{app}, {}, {"复制链接", "通过邮件发送"}},  // no web address: no browser
      {{ShareActivityItem::ofText("")}, {}, {}},
      {{text, image, web}, {activity::CopyToPasteboard, activity::Mail}, {"在浏览器中打开", "存储到相册"}},
      {{image}, {activity::Mail, activity::CopyToPasteboard, activity::SaveToCameraRoll, activity::AirDrop}, {}},
      {{web}, {activity::OpenInBrowser, activity::Print}, {"复制链接", "通过邮件发送"}},
      // Keeping the apps' targets keeps the picture rows, and only those.
      {{text, image, web},
       {activity::CopyToPasteboard, activity::SaveToCameraRoll, activity::Mail},
       {"复制图片", "在浏览器中打开", "存储到相册"},
       true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    plat::ShareSheet::present(root.get(), {cases[i].items, cases[i].excluded, cases[i].keepsAppTargets});
    settle();
    ASSERT_EQ(alerts.presented().size(), i + 1);
    std::vector<std::string> rows = cases[i].rows;
    rows.push_back("取消");
    EXPECT_EQ(alerts.presented().back().actions, rows);
    EXPECT_EQ(root->presentedViewController(), alerts.visibleAlert());
    ASSERT_TRUE(alerts.tapAction("取消", *input));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
  }
  // The sheet still records what it was given; cancelling did nothing.
  EXPECT_EQ(plat::ShareSheet::presented().size(), cases.size());
  EXPECT_FALSE(clipboard->text());
  EXPECT_TRUE(opener->opened().empty());
  // The header shows the text over the link.
  plat::ShareSheet::present(root.get(), {{text, web}, {}});
  settle();
  EXPECT_EQ(alerts.presented().back().title, "分享");
  EXPECT_EQ(alerts.presented().back().message, "https://site.example/page");
  ASSERT_TRUE(alerts.tapAction("取消", *input));
  settle();

  // From a child controller while the window's root presents another page:
  // the sheet lies over that page.
  auto child = plat::ViewController::make();
  root->addChildViewController(child);
  root->view()->addSubview(child->viewPtr());
  auto page = plat::ViewController::make();
  root->presentViewController(page, false);
  settle();
  plat::ShareSheet::present(child.get(), {{text}, {}});
  settle();
  EXPECT_EQ(page->presentedViewController(), alerts.visibleAlert());
  EXPECT_TRUE(alerts.visibleAlert());
}

TEST_F(ShareSheetTest, EachRowReachesTheDesktop) {
  const ShareSheetRequest request{
      {ShareActivityItem::ofText("分享 & more"), ShareActivityItem::ofImage(square(0xff00ff00u)),
       ShareActivityItem::ofUrl("https://site.example/a?b=1&c=2")},
      {}};
  tapRow(request, "复制文本");
  EXPECT_EQ(clipboard->text(), "分享 & more");
  tapRow(request, "复制链接");
  EXPECT_EQ(clipboard->text(), "https://site.example/a?b=1&c=2");
  tapRow(request, "复制图片");
  EXPECT_FALSE(clipboard->text());
  ASSERT_TRUE(clipboard->image());
  EXPECT_EQ(clipboard->image()->pixelWidth(), 6);
  EXPECT_EQ(clipboard->image()->pixelAt(3, 3), (plat::Color{0, 1, 0, 1}));

  // Two images: two files in the album.
  ShareSheetRequest two{
      {ShareActivityItem::ofImage(square(0xffff0000u)), ShareActivityItem::ofImage(square(0xff0000ffu))}, {}};
  tapRow(two, "存储到相册");
  std::vector<std::filesystem::path> saved;
  for (const auto& e : std::filesystem::directory_iterator(album)) saved.push_back(e.path());
  ASSERT_EQ(saved.size(), 2u);
  std::set<std::uint32_t> colours;
  for (const auto& path : saved) {
    plat::ImagePtr written = plat::Image::fromFile(path.string(), 1);
    ASSERT_TRUE(written);
    colours.insert(written->frame(0).pixels.at(0));
  }
  EXPECT_EQ(colours, (std::set<std::uint32_t>{0xffff0000u, 0xff0000ffu}));

  tapRow(request, "在浏览器中打开");
  tapRow(request, "通过邮件发送");
  EXPECT_EQ(
      opener->opened(),
      (std::vector<std::string>{
          "https://site.example/a?b=1&c=2",
          "mailto:?subject=%E5%88%86%E4%BA%AB%20%26%20more&body=https%3A%2F%2Fsite.example%2Fa%3Fb%3D1%26c%3D2"}));
  // Without a text the mail has only a body.
  EXPECT_EQ(plat::shareMailtoAddress({{ShareActivityItem::ofUrl("https://x.example/")}, {}}),
            "mailto:?body=https%3A%2F%2Fx.example%2F");
}

}  // namespace
