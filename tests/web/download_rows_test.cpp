// The download rows through a real container on the headless web view, against
// a local server: files into the download folder (whole files only, one safe
// name each) and their preview, pictures and videos into the album.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "platform/headless/ExternalUrlRecorder.h"
#include "platform/media/PhotoAlbum.h"
#include "services/LCDownloadManager.h"
#include "tests/services/MediaFixture.h"
#include "tests/web/BridgeRowsFixture.h"

namespace fs = std::filesystem;

namespace {

using plat::Value;

// Files are fetched from a local server through the container's rows, then the folders on disk,
// the fractions sent to the page and the recorded openings are checked. A download is written
// under a hidden partial name and gets its own name when it is whole, and the fixture's download()
// waits on that partial name. Pictures and videos take another row and end in the album, which is
// polled until the expected files appear. The opener, its checker and the album folder are
// process-wide, so TearDown puts them back.
std::string resource(std::size_t size) {
  std::string s(size, '\0');
  // The i / 7 term keeps the bytes from repeating every 256, so a piece written at a wrong offset
  // does not match by chance. The content is the same on each run: index 7 gives 917 + 1 = 918,
  // which is 150 in the low byte.
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return s;
}

class DownloadRowsTest : public BridgeRowsTest {
 protected:
  void SetUp() override {
    BridgeRowsTest::SetUp();
    urls = plat::headless::ExternalUrlRecorder::install();
    // File addresses count as openable and are recorded instead of being handed to a real program.
    urls->setHandledSchemes({"file"});
    plat::PhotoAlbum::setFolder(data_->path() + "/Pictures");
    Value s = Value::dictionary();
    s["isjsDownloadFile"] = "1";
    start(s);
  }
  void TearDown() override {
    plat::setExternalUrlOpener({});
    plat::setExternalUrlChecker({});
    plat::PhotoAlbum::setFolder("");
    BridgeRowsTest::TearDown();
  }
  // Posts a file row and waits until its download has ended (or nothing runs).
  void download(const char* row, const std::string& url, const std::string& name) {
    post(row, {{"fileUrl", url}, {"fileName", name}});
    // The transfer is looked up by its partial path, so big.zip is waited for as .big.zip.part.
    // The name is taken from target() because the page's own name may be changed: ".." is stored
    // as doc.bin.
    const std::string partial =
        LCDownloadManager::downloadFolder() + "/." + fs::path(target(url, name)).filename().string() + ".part";
    // The condition holds at once when no transfer was started, as for a file that is already
    // there.
    loop_->runUntil([&] { return !LCDownloadManager::runningTransfer(partial); }, 30);
    loop_->drain(5);
  }
  static std::string target(const std::string& url, const std::string& name) {
    return PWKWebView::downloadFilePath(url, name);
  }
  std::set<std::string> albumFiles() const {
    std::set<std::string> out;
    // With the error code a folder that does not exist yet gives an empty set instead of throwing,
    // so this can be polled before the first save.
    std::error_code ec;
    // The album's own files being written are hidden until they are whole.
    for (const auto& e : fs::directory_iterator(plat::PhotoAlbum::folder(), ec))
      if (!e.path().filename().string().starts_with(".")) out.insert(e.path().string());
    return out;
  }

  testsupport::LocalHttpServer server;
  std::shared_ptr<plat::headless::ExternalUrlRecorder> urls;
};

TEST_F(DownloadRowsTest, AFileIsDownloadedWithItsFractionsAndAskingAgainShowsIt) {
  const std::string body = resource(300000);
  media::serve(server, "/report.pdf", body, media::Serve::Ranges, "application/pdf");
  server.start();
  download("IOSDownloadOtherFile", server.url("/report.pdf"), "报告.pdf");
  const std::string file = LCDownloadManager::downloadFolder() + "/报告.pdf";
  EXPECT_EQ(plat::readFile(file), body);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // 0111 covers the execute bits of owner, group and others.
  EXPECT_EQ(st.st_mode & 0111, 0u) << "a downloaded file is never a program";
  const std::vector<std::string> fractions = answers();
  ASSERT_FALSE(fractions.empty());
  EXPECT_EQ(fractions.back(), "1.000000");
  // Each fraction must be larger than the one before, so neither repeats nor steps back are
  // accepted. They are compared as numbers because they arrive as text.
  for (std::size_t i = 1; i < fractions.size(); ++i) EXPECT_LT(std::stod(fractions[i - 1]), std::stod(fractions[i]));
  EXPECT_TRUE(urls->opened().empty()) << "the first call only downloads";

  // The second call (the show row, which keeps the earlier callback) opens it.
  post("IOSDownloadShowOtherFile", {{"fileUrl", server.url("/report.pdf")}, {"fileName", "报告.pdf"}});
  EXPECT_EQ(urls->opened(), std::vector<std::string>{PWKWebView::fileUrlForPath(file)});
  EXPECT_EQ(container->myNewfilepath(), file);
  // Showing a kept file sends no fraction and, as the request count below shows, does not ask the
  // server again.
  EXPECT_TRUE(answers().empty());
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(DownloadRowsTest, PageNamesStayInsideTheDownloadFolder) {
  media::serve(server, "/doc.bin", "content", media::Serve::Ranges);
  server.start();
  // This file lies outside the download folder and must keep its text, although two of the names
  // below are stored as setting.plist.
  testsupport::writeText(plat::AppFolders::documents() + "/setting.plist", "the configuration");
  const std::pair<const char*, const char*> cases[] = {
      {"../setting.plist", "setting.plist"}, {"a/b", "b"}, {"..", "doc.bin"}, {"", "doc.bin"},
      {"setting.plist", "setting.plist"},
  };
  // Only the last part of a page's name counts, so a/b becomes b. When that leaves no usable name,
  // as with ".." or an empty one, the name comes from the address: doc.bin.
  for (const auto& [name, stored] : cases) {
    EXPECT_EQ(target(server.url("/doc.bin"), name), LCDownloadManager::downloadFolder() + "/" + stored) << name;
    download("IOSDownloadOtherFile", server.url("/doc.bin"), name);
    EXPECT_EQ(plat::readFile(LCDownloadManager::downloadFolder() + "/" + stored), "content") << name;
  }
  EXPECT_EQ(plat::readFile(plat::AppFolders::documents() + "/setting.plist"), "the configuration");
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(LCDownloadManager::downloadFolder())) names.insert(e.path().filename());
  // Five calls leave three names, as two pairs share one. Hidden files are listed here too, so a
  // partial file left behind would fail this.
  EXPECT_EQ(names, (std::set<std::string>{"setting.plist", "b", "doc.bin"}));
}

TEST_F(DownloadRowsTest, ABrokenOffFileIsNeverShownAndTheNextCallResumesIt) {
  const std::string body = resource(200000);
  // The mode is shared with the running server, so it can be switched between the two downloads
  // without a new route.
  auto way = std::make_shared<std::atomic<media::Serve>>(media::Serve::BreaksOff);
  media::serve(server, "/big.zip", body, way);
  server.start();
  const std::string file = LCDownloadManager::downloadFolder() + "/big.zip";
  download("IOSDownloadOtherFile", server.url("/big.zip"), "big.zip");
  EXPECT_FALSE(fs::exists(file)) << "half a file keeps its hidden name";
  post("IOSDownloadShowOtherFile", {{"fileUrl", server.url("/big.zip")}, {"fileName", "big.zip"}});
  EXPECT_TRUE(urls->opened().empty()) << "half a file is never previewed";
  // Throws away the fractions of the broken download, so that the later check sees those of the
  // resumed one alone.
  answers();

  way->store(media::Serve::Ranges);
  download("IOSDownloadOtherFile", server.url("/big.zip"), "big.zip");
  EXPECT_EQ(plat::readFile(file), body) << "byte for byte";
  const auto requests = server.requests();
  // The server broke off after half, so of 200000 bytes 100000 are kept and the second request
  // asks for bytes=100000- onwards.
  EXPECT_EQ(requests.back().header("Range"), "bytes=" + std::to_string(body.size() / 2) + "-");
  const std::vector<std::string> fractions = answers();
  ASSERT_FALSE(fractions.empty());
  // 100000 of 200000 bytes are there before the first new one arrives, so counting starts at a
  // half and not at zero.
  EXPECT_GE(std::stod(fractions.front()), 0.5) << "the resumed download counts what it had";
  EXPECT_EQ(fractions.back(), "1.000000");
}

TEST_F(DownloadRowsTest, ServersThatIgnoreRangesErrOrNameNoSize) {
  const std::string body = resource(50000);
  media::serve(server, "/whole.bin", body, media::Serve::IgnoresRange);
  media::serve(server, "/broken.bin", body, media::Serve::Error);
  server.start();
  // A partial copy from before: the server's whole body replaces it.
  testsupport::writeText(LCDownloadManager::downloadFolder() + "/.whole.bin.part", body.substr(0, 1000));
  download("IOSDownloadOtherFile", server.url("/whole.bin"), "whole.bin");
  // Appending to the old partial copy would give 51000 bytes with the first 1000 doubled, so
  // equality proves that it was replaced.
  EXPECT_EQ(plat::readFile(LCDownloadManager::downloadFolder() + "/whole.bin"), body);
  EXPECT_EQ(answers(), std::vector<std::string>{"1.000000"}) << "no size: the end alone";

  download("IOSDownloadOtherFile", server.url("/broken.bin"), "broken.bin");
  EXPECT_FALSE(fs::exists(LCDownloadManager::downloadFolder() + "/broken.bin"));
  // The partial name is checked as well, because an error body kept there would be taken as the
  // start of the file by the next call.
  EXPECT_FALSE(fs::exists(LCDownloadManager::downloadFolder() + "/.broken.bin.part")) << "an error page is not written";
  EXPECT_TRUE(answers().empty());

  // A file address must not bring a local file into the download folder.
  post("IOSDownloadOtherFile", {{"fileUrl", "file:///etc/passwd"}, {"fileName", "passwd"}});
  EXPECT_FALSE(fs::exists(LCDownloadManager::downloadFolder() + "/passwd"));
}

TEST_F(DownloadRowsTest, PicturesAndVideosGoToTheAlbumAndOtherAddressesAreLeft) {
  if (!media::kReadsMediaOverHttp) GTEST_SKIP() << "the video check reads over http (see MediaFixture.h)";
  const std::string jpeg = media::makeJpeg(600, 400);
  const std::string video = media::makeVideo(data_->file("clip.mp4"));
  ASSERT_FALSE(video.empty());
  media::serve(server, "/photo.jpg", jpeg, media::Serve::Ranges, "image/jpeg");
  media::serve(server, "/clip.mp4", video, media::Serve::Ranges, "video/mp4");
  media::serve(server, "/page.html", "<html>not media at all, only a page</html>", media::Serve::Ranges, "text/html");
  server.start();
  Value list = Value::array();
  for (const char* path : {"/photo.jpg", "/page.html", "/clip.mp4"}) list.push_back(server.url(path));
  // The row takes its addresses as JSON text, not as an array value. The page sits between the
  // photo and the video, so refusing it must not stop the entries after it.
  post("DownloadFile", {{"imageUrlArray", list.toJson()}});
  ASSERT_TRUE(loop_->runUntil([&] { return albumFiles().size() >= 2; }, 60)) << "a photo and a video";
  // Runs on after the second file, so that a third one saved wrongly would still be seen below.
  loop_->drain(5);
  std::set<std::string> kinds;
  for (const std::string& f : albumFiles()) {
    kinds.insert(fs::path(f).extension().string());
    const std::string& expected = fs::path(f).extension() == ".jpg" ? jpeg : video;
    EXPECT_EQ(plat::readFile(f), expected) << f << ": the file keeps its bytes";
  }
  EXPECT_EQ(kinds, (std::set<std::string>{".jpg", ".mp4"}));
  EXPECT_TRUE(fs::exists(plat::AppFolders::caches() + "/clip.mp4")) << "the video waits in Caches under its name";
  const std::vector<std::string> fractions = answers();
  // Each saved file ends with its own 1.000000, and the refused page sends none, hence two.
  EXPECT_EQ(std::count(fractions.begin(), fractions.end(), "1.000000"), 2) << testing::PrintToString(fractions);
}

TEST_F(DownloadRowsTest, SaveImageWritesAPngIntoTheAlbum) {
  container->saveImage(plat::Image::fromData(media::makeJpeg()));
  // A null picture is ignored, which is why exactly one file is expected below.
  container->saveImage(nullptr);  // nothing to save
  ASSERT_TRUE(loop_->runUntil([&] { return !albumFiles().empty(); }, 20));
  const std::set<std::string> files = albumFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::path(*files.begin()).extension(), ".png");
  // The source is a JPEG, so the bytes are checked too: a renamed JPEG would pass the extension
  // check alone.
  EXPECT_EQ(plat::imageKindOfData(plat::readFile(*files.begin()).value_or("")), "png");
}

}  // namespace
