// Remote pictures: downloads with progress, decoded off the main queue, kept in
// memory and on disk under the MD5 of the address; image views keep only the
// answer for the address they show now.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/StringExtras.h"
#include "platform/foundation/AppFolders.h"
#include "services/ImageCache.h"
#include "services/ImageDownloader.h"
#include "services/ImageManager.h"
#include "tests/services/ScanFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace {

// The fixture keeps the served bytes in png and big, so tests can compare what arrives with what
// was sent. The handlers read these strings through this, so they are filled before the server
// starts and not changed afterwards.
class ImageLoaderTest : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    png = *plat::readFile(codeFile("pic"));
    // A large picture so that progress has several steps.
    big = *plat::readFile(picture("big.png", 1500, 1500));
    server.server().Get("/a.png",
                        [this](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    server.server().Get("/big.png", [this](const httplib::Request&, httplib::Response& res) {
      // The picture goes out in pieces of at most 4096 bytes, the last one shorter, and done()
      // ends the reply. A chunked reply carries no Content-Length, so the client is not told the
      // full size beforehand.
      res.set_chunked_content_provider("image/png", [this](std::size_t offset, httplib::DataSink& sink) {
        const std::size_t n = std::min<std::size_t>(4096, big.size() - offset);
        sink.write(big.data() + offset, n);
        if (offset + n >= big.size()) sink.done();
        return true;
      });
    });
    server.server().Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
      // The delay keeps this answer behind a request made just after it. It ends early when the
      // server stops, so a test that is over does not wait for it.
      server.sleepUnlessStopped(0.5);
      res.set_content(png, "image/png");
    });
    server.server().Get("/text",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server.start();
  }
  testsupport::LocalHttpServer server;
  std::string png, big;
};

TEST_F(ImageLoaderTest, ADownloadReportsProgressAndDecodesOffTheMainQueue) {
  std::vector<long long> progress;
  plat::ImagePtr got;
  bool done = false, finished = false, onMain = false;
  // The callbacks write to locals by reference, so the test has to run the loop until the last of
  // them has come.
  ImageDownloader::shared().downloadImage(
      server.url("/big.png"), ImageDownloadPriority::High,
      [&](long long received, long long) { progress.push_back(received); },
      [&](plat::ImagePtr image, std::string data, std::optional<plat::HttpError> error, bool end) {
        // The queue is noted inside the callback, since the test body itself runs on the main
        // queue and could not tell afterwards.
        onMain = plat::mainLoop().isMainThread();
        got = image;
        finished = end;
        done = true;
        EXPECT_FALSE(error);
        EXPECT_EQ(data.size(), big.size());
      });
  loop_->drain(20);
  ASSERT_TRUE(done);
  EXPECT_TRUE(onMain);
  EXPECT_TRUE(finished);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->pixelWidth(), 1500);
  ASSERT_FALSE(progress.empty());
  // Sorted allows equal neighbours, so the same count may be reported twice, but it may never go
  // back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The last report may lie below the full size, as a report for the very last piece is not
  // required.
  EXPECT_LE(progress.back(), static_cast<long long>(big.size()));
}

TEST_F(ImageLoaderTest, OnlyWebPicturesArrive) {
  struct Case {
    std::string url;
    bool image;
    std::size_t requests;  // how many reached the server
  };
  const std::string file = codeFile("on disk");
  // A missing page and a text reply both cost one request and end in an error. The file address,
  // the bare path and the ftp address are refused before anything reaches the server.
  for (const Case& k : {Case{server.url("/a.png"), true, 1}, Case{server.url("/missing"), false, 1},
                        Case{server.url("/text"), false, 1}, Case{"file://" + file, false, 0}, Case{file, false, 0},
                        Case{"ftp://127.0.0.1/a.png", false, 0}}) {
    SCOPED_TRACE(k.url);
    // The server's count runs on through the cases, so only the difference belongs to this one.
    const std::size_t before = server.requestCount();
    bool done = false;
    plat::ImagePtr got;
    std::optional<plat::HttpError> failure;
    ImageDownloader::shared().downloadImage(k.url, ImageDownloadPriority::Default, {},
                                            [&](plat::ImagePtr image, std::string, auto error, bool) {
                                              got = image;
                                              failure = error;
                                              done = true;
                                            });
    loop_->drain(20);
    ASSERT_TRUE(done);
    EXPECT_EQ(got != nullptr, k.image);
    // Exactly one of picture and error is set, for good and bad addresses alike.
    EXPECT_EQ(failure.has_value(), !k.image);
    EXPECT_EQ(server.requestCount() - before, k.requests);
  }
}

TEST_F(ImageLoaderTest, PicturesAreKeptInMemoryAndOnDiskUnderTheAddressesMd5) {
  const std::string url = server.url("/a.png");
  const std::string path = ImageCache::diskPathForKey(url);
  EXPECT_EQ(path, plat::AppFolders::caches() + "/RemoteImages/" + StringExtras::md5String(url));
  // The optional tells an answer of false from no answer at all. If the callback never came, the
  // comparison with false would fail.
  std::optional<bool> onDisk;
  ImageCache::shared().diskImageExistsWithKey(url, [&](bool yes) { onDisk = yes; });
  loop_->drain(20);
  EXPECT_EQ(onDisk, false);

  std::vector<ImageCacheType> from;
  // Each call adds the source its picture came from, so the order of from is the order of the
  // loads.
  auto load = [&] {
    ImageManager::shared().loadImage(url, {}, [&](plat::ImagePtr image, auto, ImageCacheType type) {
      EXPECT_TRUE(image);
      from.push_back(type);
    });
    loop_->drain(20);
  };
  load();
  load();
  // With the memory emptied, the third load can only be served from disk. Without this step it
  // would report Memory like the second.
  ImageCache::shared().clearMemory();
  load();
  EXPECT_EQ(from, (std::vector<ImageCacheType>{ImageCacheType::None, ImageCacheType::Memory, ImageCacheType::Disk}));
  EXPECT_EQ(server.requestCount(), 1u);
  // The file holds the bytes exactly as the server sent them, not a picture encoded again.
  EXPECT_EQ(*plat::readFile(path), png);
  ImageCache::shared().diskImageExistsWithKey(url, [&](bool yes) { onDisk = yes; });
  loop_->drain(20);
  EXPECT_EQ(onDisk, true);
}

TEST_F(ImageLoaderTest, AnImageViewDropsTheLateAnswerForAnAddressItNoLongerShows) {
  auto view = plat::View::make<plat::ImageView>();
  std::vector<std::string> completed;
  // The loop does not run between this call and the next one, so the view already shows the second
  // address when the slow picture arrives.
  RemoteImageView::setImageWithURL(view, server.url("/slow.png"), nullptr, {},
                                   [&](auto, auto, auto) { completed.push_back("slow"); });
  plat::ImagePtr placeholder = plat::Image::fromData(png);
  RemoteImageView::setImageWithURL(view, server.url("/text"), placeholder, {},
                                   [&](auto, auto, auto) { completed.push_back("text"); });
  // The placeholder is in place as soon as the call returns, before the loop has run.
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_EQ(RemoteImageView::imageURL(*view), server.url("/text"));
  loop_->drain(20);
  // The failed newer address keeps the placeholder; the slow picture came too late.
  EXPECT_EQ(completed, std::vector<std::string>{"text"});
  EXPECT_EQ(view->image(), placeholder);

  RemoteImageView::setImageWithURL(view, server.url("/a.png"));
  loop_->drain(20);
  ASSERT_TRUE(view->image());
  // The served bytes are the same ones the placeholder was made from, so only a different object
  // shows that the view took the download.
  EXPECT_NE(view->image(), placeholder);

  // A view that has gone gets nothing, and nothing fails.
  auto gone = plat::View::make<plat::ImageView>();
  RemoteImageView::setImageWithURL(gone, server.url("/slow.png"), nullptr, {},
                                   [&](auto, auto, auto) { completed.push_back("gone"); });
  // This drops the test's own hold on the view while its download is still open.
  gone.reset();
  loop_->drain(20);
  // The load of a.png passed no callback, so "text" is still the last entry unless the view that
  // went was answered.
  EXPECT_EQ(completed.back(), "text");
}

}  // namespace
