// The photo album, the image files in Caches, safe file names, the download
// list store and the media checks, against real files, SQLite and a local server.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>

#include "platform/foundation/Base64.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/PhotoAlbum.h"
#include "services/DataBaseManager.h"
#include "services/DownLoaderManager.h"
#include "services/ImageIOSave.h"
#include "services/LCDownloadManager.h"
#include "services/SafeFileName.h"
#include "tests/services/MediaFixture.h"

namespace fs = std::filesystem;

namespace {

// Points the photo album at a folder inside the test's own data, so that saved pictures can be
// listed and counted.
class AlbumTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    // The base class comes first because the album path is built from data_.
    AppTest::SetUp();
    album = data_->path() + "/Pictures";
    plat::PhotoAlbum::setFolder(album);
  }
  void TearDown() override {
    // The folder is a static setting that would outlast this test, so it is cleared before the
    // base class tears down.
    plat::PhotoAlbum::setFolder("");
    AppTest::TearDown();
  }
  std::set<std::string> files() const {
    std::set<std::string> out;
    std::error_code ec;
    // With an error code the iterator does not throw on a missing folder; it is simply at its end,
    // so an album nobody has written to yet gives an empty set.
    for (const auto& e : fs::directory_iterator(album, ec)) out.insert(e.path().filename().string());
    return out;
  }
  std::string album;
};

TEST_F(AlbumTest, ImageKindsAreToldByTheirFirstBytes) {
  const struct {
    std::string bytes, kind;
  } cases[] = {
      {media::makeJpeg(), "jpeg"},
      {std::string("\x89PNG\r\n\x1a\n", 8), "png"},
      {"GIF89a", "gif"},
      {"II*\0", "tiff"},
      {"MM\0*", "tiff"},
      {media::webpBytes(), "webp"},
      {std::string("RIFF\x24\x00\x00\x00WAVE", 12), ""},  // a sound
      {"RIFF", ""},                                       // too short to be a WebP
      {"", ""},
      {"<html>", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::imageKindOfData(c.bytes), c.kind) << c.bytes;
    // The content type follows from the kind: jpeg gives image/jpeg, while unknown bytes give an
    // empty string and not a bare "image/".
    EXPECT_EQ(DownLoaderManager::contentTypeForImageData(c.bytes), c.kind.empty() ? "" : "image/" + c.kind);
  }
}

TEST_F(AlbumTest, SavedImagesKeepTheirBytesAndNeverReplaceAFile) {
  // Whatever already carries the names of this second and the next stays as it is.
  const std::time_t now = std::time(nullptr);
  std::set<std::string> taken;
  // The clock may tick between here and the saves below, so the names of both seconds are occupied
  // beforehand.
  for (std::time_t t : {now, now + 1}) {
    std::tm local{};
    localtime_r(&t, &local);
    char name[64];
    // This has to match the name pattern the album uses for a JPEG; otherwise the planted files
    // would never collide with a saved one and the test would prove nothing.
    std::strftime(name, sizeof name, "IMG_%Y%m%d_%H%M%S.jpg", &local);
    testsupport::writeText(album + "/" + name, "the user's own");
    taken.insert(name);
  }
  const std::string jpeg = media::makeJpeg();
  const auto first = plat::PhotoAlbum::saveImageData(jpeg);
  const auto second = plat::PhotoAlbum::saveImageData(jpeg);
  const auto webp = plat::PhotoAlbum::saveImageData(media::webpBytes());
  ASSERT_TRUE(first && second && webp);
  // The same bytes saved twice, most likely within one second, still need two files, so the name
  // cannot depend on the time or the content alone.
  EXPECT_NE(*first, *second);
  EXPECT_EQ(plat::readFile(*first), jpeg);
  EXPECT_EQ(plat::readFile(*second), jpeg);
  // The extension follows the kind found in the bytes, as the caller passes no name.
  EXPECT_EQ(fs::path(*webp).extension(), ".webp");
  EXPECT_EQ(plat::readFile(*webp), media::webpBytes());
  for (const std::string& name : taken) EXPECT_EQ(plat::readFile(album + "/" + name), "the user's own") << name;
  // Two planted files plus three saved ones make five.
  EXPECT_EQ(files().size(), 5u) << "no temporary file is left";

  // Data of no known image kind is refused before anything stays in the folder, so the count below
  // is still five.
  EXPECT_FALSE(plat::PhotoAlbum::saveImageData("<html>not a picture</html>"));
  EXPECT_EQ(files().size(), 5u);

  // A decoded image goes in as PNG.
  const auto png = plat::PhotoAlbum::saveImage(plat::Image::fromData(jpeg));
  ASSERT_TRUE(png);
  EXPECT_EQ(fs::path(*png).extension(), ".png");
  auto back = plat::Image::fromFile(*png, 1);
  ASSERT_TRUE(back);
  // The test JPEG is 40 pixels wide, so the PNG kept the picture's size.
  EXPECT_EQ(back->pixelWidth(), 40);
}

TEST_F(AlbumTest, OnlyAFileWithAVideoTrackIsAVideoForTheAlbum) {
  const std::string video = data_->file("clip.mp4");
  // makeVideo writes the file and returns its bytes; an empty result means no clip could be made,
  // and the checks below would have nothing to work on.
  ASSERT_FALSE(media::makeVideo(video).empty());
  testsupport::writeText(data_->file("photo.jpg"), media::makeJpeg());
  testsupport::writeText(data_->file("notes.txt"), "plain text");
  EXPECT_TRUE(plat::PhotoAlbum::isVideoCompatible(video));
  // Besides the real clip, the check has to turn down a valid picture, plain text and a path with
  // no file, even one ending in .mp4.
  EXPECT_FALSE(plat::PhotoAlbum::isVideoCompatible(data_->file("photo.jpg")));
  EXPECT_FALSE(plat::PhotoAlbum::isVideoCompatible(data_->file("notes.txt")));
  EXPECT_FALSE(plat::PhotoAlbum::isVideoCompatible(data_->file("missing.mp4")));
  const auto saved = plat::PhotoAlbum::saveVideo(video);
  ASSERT_TRUE(saved);
  EXPECT_EQ(fs::path(*saved).extension(), ".mp4");
  // The video is stored as it is, without being encoded again.
  EXPECT_EQ(plat::readFile(*saved), plat::readFile(video));
}

TEST_F(AlbumTest, RemoteChecksTellVideosAndImagesByWhatTheAddressHolds) {
  testsupport::LocalHttpServer server;
  const std::string video = media::makeVideo(data_->file("clip.mp4"));
  std::string bigJpeg = media::makeJpeg(800, 800);
  media::serve(server, "/clip.mp4", video, media::Serve::Ranges, "video/mp4");
  media::serve(server, "/photo.jpg", bigJpeg, media::Serve::Ranges, "image/jpeg");
  // This route answers a range request with the whole picture, so the image check must cope with
  // far more bytes than it asked for.
  media::serve(server, "/whole.jpg", bigJpeg, media::Serve::IgnoresRange, "image/jpeg");
  media::serve(server, "/pic.webp", media::webpBytes(), media::Serve::Ranges, "image/webp");
  media::serve(server, "/page.html", "<html><body>hello there, this is text</body></html>", media::Serve::Ranges,
               "text/html");
  media::serve(server, "/gone.jpg", "", media::Serve::Error);
  // The server starts once all its routes are in place.
  server.start();

  // The probe can read over HTTP only in some builds, so these three checks depend on that
  // constant. The data: address below needs no network and is checked in all of them.
  if (media::kReadsMediaOverHttp) {
    EXPECT_TRUE(plat::MediaProbe::hasVideoTrack(server.url("/clip.mp4")));
    EXPECT_FALSE(plat::MediaProbe::hasVideoTrack(server.url("/photo.jpg")));
    EXPECT_FALSE(plat::MediaProbe::hasVideoTrack(server.url("/page.html")));
  }
  EXPECT_FALSE(plat::MediaProbe::hasVideoTrack("data:video/mp4;base64,AAAA"));

  EXPECT_TRUE(DownLoaderManager::judgeImageWithUrl(server.url("/photo.jpg")));
  EXPECT_TRUE(DownLoaderManager::judgeImageWithUrl(server.url("/whole.jpg")));
  EXPECT_TRUE(DownLoaderManager::judgeImageWithUrl(server.url("/pic.webp")));
  // The page, the error answer and the file: address all count as no image; the last one is not a
  // web address at all.
  EXPECT_FALSE(DownLoaderManager::judgeImageWithUrl(server.url("/page.html")));
  EXPECT_FALSE(DownLoaderManager::judgeImageWithUrl(server.url("/gone.jpg")));
  EXPECT_FALSE(DownLoaderManager::judgeImageWithUrl("file:///etc/passwd"));
  bool ranged = false;  // the image check asks for the first twelve bytes
  // One matching request is enough, since other addresses were asked for as well. The range is
  // inclusive, so 0-11 is twelve bytes, which just covers a WebP header: RIFF, four bytes of size
  // and the WEBP mark.
  for (const auto& r : server.requests())
    ranged = ranged || (r.path == "/photo.jpg" && r.header("Range") == "bytes=0-11");
  EXPECT_TRUE(ranged);
}

TEST(SafeFileNameTest, NamesBecomeOneSafeComponent) {
  const struct {
    const char* name;
    const char* fallback;
    const char* expected;
  } cases[] = {
      {"report.pdf", "", "report.pdf"},
      {"../setting.plist", "", "setting.plist"},
      {"a/b", "", "b"},
      {"a\\b", "", "b"},
      {"..", "from-url.bin", "from-url.bin"},
      {".", "", "file"},
      {"", "from-url.bin", "from-url.bin"},
      {"", "", "file"},
      {"dir/", "x", "x"},
      {"line\nbreak\t.txt", "", "linebreak.txt"},
      {".hidden", "", "hidden"},
      {"说明书.docx", "", "说明书.docx"},
  };
  // Only the part after the last slash or backslash is kept, then control characters and leading
  // dots go. If nothing is left the fallback is used, and without a fallback the name is "file":
  // "dir/" with "x" gives "x", and "." alone gives "file".
  for (const auto& c : cases) EXPECT_EQ(SafeFileName::component(c.name, c.fallback), c.expected) << c.name;
  // 255 bytes is the usual limit for one file name on Linux file systems.
  EXPECT_EQ(SafeFileName::component(std::string(300, 'a')).size(), 255u);
  // These 240 bytes are within the limit but not valid UTF-8. Replacing each stray byte with a
  // three-byte replacement character would make 320, so the limit must hold for the result, not
  // the input.
  EXPECT_EQ(SafeFileName::component(std::string(200, 'a') + std::string(40, '\xe4')).size() <= 255, true);
  // The query and the fragment are cut off before the last component is taken.
  EXPECT_EQ(SafeFileName::lastComponentOfUrl("https://h.example/a/b/c.mp4?x=1#y"), "c.mp4");
  EXPECT_EQ(SafeFileName::lastComponentOfUrl("https://h.example/"), "");
  // Without a path there is no component, and the host must not be taken for a file name.
  EXPECT_EQ(SafeFileName::lastComponentOfUrl("https://h.example"), "");
}

class ImageIOSaveTest : public testsupport::AppTest {};

TEST_F(ImageIOSaveTest, ImagesAndTextsLiveInCachesUnderOneSafeName) {
  const auto image = plat::Image::fromData(media::makeJpeg());
  ASSERT_TRUE(ImageIOSave::writeImage(image, "face_user1"));
  // The file carries exactly the given name, with no extension added, and its content is a JPEG.
  const std::string stored = *plat::readFile(plat::AppFolders::caches() + "/face_user1");
  EXPECT_EQ(plat::imageKindOfData(stored), "jpeg");
  auto back = ImageIOSave::readImageWithname("face_user1");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixelWidth(), 40);
  // A name cannot reach outside Caches.
  ASSERT_TRUE(ImageIOSave::writeImage(image, "../Documents/setting.plist"));
  EXPECT_FALSE(fs::exists(plat::AppFolders::documents() + "/setting.plist"));
  // The name loses its folders, so the picture lands in Caches as setting.plist and nothing
  // appears in Documents.
  EXPECT_TRUE(fs::exists(plat::AppFolders::caches() + "/setting.plist"));
  EXPECT_FALSE(ImageIOSave::writeImage(nullptr, "none"));

  // A Base64 text with line breaks and stray characters still reads back.
  std::string text = plat::base64::encode(media::makeJpeg());
  // The ten characters before this point are valid Base64, so the decoder has to skip the strays
  // in the middle and carry on.
  text.insert(10, "\r\n*");
  ASSERT_TRUE(ImageIOSave::writeImageStr(text, "face.txt"));
  auto decoded = ImageIOSave::readImageStrWithname("face.txt");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelHeight(), 30);
  EXPECT_FALSE(ImageIOSave::writeImageStr("图片", "face2.txt")) << "only ASCII is written";
  EXPECT_FALSE(ImageIOSave::readImageStrWithname("missing.txt"));
}

class DataBaseManagerTest : public testsupport::AppTest {};

TEST_F(DataBaseManagerTest, TheDownloadListRoundTripsThroughItsSQLiteFile) {
  // This flag records that the table exists; it is unset until the first row is added.
  EXPECT_FALSE(plat::UserDefaults::standard().boolForKey("downloadlist"));
  Download done{"https://h.example/a.zip", "a.zip", 1000, 0, "zip", Download::kFinished, 0, "application/zip"};
  // Pasted into a statement, the quote in this address would end the string and the rest would
  // drop the table.
  Download half{"https://h.example/b'); drop table downloadlist; --", "b.bin", 400, 0, "bin", 1, 0, "bin"};
  ASSERT_TRUE(DataBaseManager::dataBaseAddList(done));  // creates the table on first use
  EXPECT_TRUE(plat::UserDefaults::standard().boolForKey("downloadlist"));
  ASSERT_TRUE(DataBaseManager::dataBaseAddList(half));
  EXPECT_TRUE(fs::exists(plat::AppFolders::documents() + "/htt.sql"));
  // The row says nothing about how much of b.bin has arrived; that comes from the size of this
  // file.
  testsupport::writeText(LCDownloadManager::downloadFolder() + "/b.bin", std::string(100, 'x'));

  auto rows = DataBaseManager::dataBaseGetAllData();
  ASSERT_EQ(rows.size(), 2u);
  // A finished download reports its full length as received, although the row was stored with 0
  // and a.zip was never written to disk.
  EXPECT_EQ(rows[0].recvLength, 1000);
  EXPECT_EQ(rows[0].progress, 1);
  EXPECT_EQ(rows[0].fileFormat, "application/zip");
  EXPECT_EQ(rows[1].downloadUrl, half.downloadUrl) << "the address is a value, not SQL";
  EXPECT_EQ(rows[1].recvLength, 100);
  // 100 bytes on disk out of 400 expected gives 0.25.
  EXPECT_DOUBLE_EQ(rows[1].progress, 0.25);

  EXPECT_TRUE(DataBaseManager::databaseCheckDownIfExistence(half));
  half.loadState = Download::kFinished;
  ASSERT_TRUE(DataBaseManager::dataBaseChangeDownState(half));
  // Now that the state is finished, the received length is the total of 400, even though b.bin
  // still holds 100 bytes.
  EXPECT_EQ(DataBaseManager::dataBaseGetAllData()[1].recvLength, 400);
  ASSERT_TRUE(DataBaseManager::dataBaseDeleteData(done));
  EXPECT_FALSE(DataBaseManager::databaseCheckDownIfExistence(done));
  EXPECT_EQ(DataBaseManager::dataBaseGetAllData().size(), 1u);

  EXPECT_TRUE(DataBaseManager::databaseCheckFileNameIfExistence("b.bin"));
  EXPECT_FALSE(DataBaseManager::databaseCheckFileNameIfExistence("../../htt.sql")) << "names stay in the folder";
  EXPECT_TRUE(DataBaseManager::databaseDeleteFile("b.bin"));
  // The answer changes with the file on disk, so deleting b.bin is enough to free its name.
  EXPECT_FALSE(DataBaseManager::databaseCheckFileNameIfExistence("b.bin"));
}

}  // namespace
