/*
 * Checks how the size of a remote picture is found from a few bytes of its header instead of the
 * whole file. The range parsers are first fed hand-made bytes, then the full reader runs against a
 * local server that either honours or ignores ranges. Remote reads that block go through a worker
 * thread, since on the main thread they give an empty size. An empty size is also the answer for
 * input that cannot be read.
 */
#include <gtest/gtest.h>

#include <thread>
#include <tuple>

#include "UiTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageSizeReader.h"
#include "tests/support/LocalHttpServer.h"

using namespace plat;

namespace {

// Starts from zero bytes and sets only the listed positions. Indexes are not checked, so each must
// be below size.
std::string bytesOf(std::initializer_list<std::pair<std::size_t, unsigned char>> at, std::size_t size) {
  std::string b(size, '\0');
  for (auto [i, v] : at) b[i] = static_cast<char>(v);
  return b;
}

// A JPEG start whose frame header follows one (at 94) or two (at 163) quantisation tables.
std::string jpegStart(bool twoTables, unsigned w, unsigned h, std::size_t size) {
  // This is where the height field starts. A table segment with its marker takes 69 bytes, so a
  // second table moves it from 94 to 163, and byte 90 tells which case applies. Height comes
  // before width, high byte first: 480 is 0x01 0xE0 and 640 is 0x02 0x80.
  const std::size_t at = twoTables ? 163 : 94;
  return bytesOf({{21, 0xDB},
                  {90, static_cast<unsigned char>(twoTables ? 0xDB : 0xC0)},
                  {at, static_cast<unsigned char>(h >> 8)},
                  {at + 1, static_cast<unsigned char>(h)},
                  {at + 2, static_cast<unsigned char>(w >> 8)},
                  {at + 3, static_cast<unsigned char>(w)}},
                 size);
}

// A server for one picture: with `honourRange` it answers a "Range" with just
// those bytes (206), otherwise always with the whole picture (200).
struct PictureServer {
  PictureServer(std::string picture, bool honourRange) {
    // The picture is captured by value because the handler is called long after the constructor's
    // argument is gone. The route is in place before the server starts.
    server.server().Get(R"(/.*)", [picture, honourRange](const httplib::Request& req, httplib::Response& res) {
      // The library cuts the body to the parsed ranges after the handler returns. Clearing them
      // makes it send everything, and the cast is needed because handlers get a const request.
      if (!honourRange) const_cast<httplib::Request&>(req).ranges.clear();
      res.set_content(picture, "application/octet-stream");
    });
    server.start();
  }
  testsupport::LocalHttpServer server;
};

// The join makes it correct to read size without a lock. It also blocks the main loop meanwhile,
// so the reader has to finish without help from that loop.
Size onWorker(const std::string& address) {
  Size size;
  std::thread([&] { size = ImageSizeReader::imageSizeWithURL(address); }).join();
  return size;
}

using ImageSizeReaderTest = UiTest;

}  // namespace

TEST(ImageSizeRanges, ReadTheHeaderFieldsOfEachFormat) {
  struct Case {
    const char* what;
    // A plain function pointer lets one table drive all three parsers.
    Size (*read)(std::string_view);
    // PNG fields are big-endian, so 0x01 0x2C is 300; GIF fields are little-endian, so 0x2C 0x01
    // is 300 as well.
    std::string bytes;
    // An empty size marks input the parser must refuse. PNG takes exactly 8 bytes and GIF exactly
    // 4, so longer answers fail too. A JPEG answer may be short as long as it reaches the fields:
    // with one table they end at byte 97, so 150 bytes are enough.
    Size expected;
  } cases[] = {
      {"png", &ImageSizeReader::pngSizeFromRange, bytesOf({{2, 0x01}, {3, 0x2C}, {7, 0xC8}}, 8), {300, 200}},
      {"png short", &ImageSizeReader::pngSizeFromRange, bytesOf({{3, 1}}, 7), {}},
      {"png whole file", &ImageSizeReader::pngSizeFromRange, bytesOf({{3, 1}}, 40), {}},
      {"gif", &ImageSizeReader::gifSizeFromRange, bytesOf({{0, 0x2C}, {1, 0x01}, {2, 0xC8}}, 4), {300, 200}},
      {"gif long", &ImageSizeReader::gifSizeFromRange, bytesOf({{0, 1}}, 5), {}},
      {"jpeg two tables", &ImageSizeReader::jpgSizeFromRange, jpegStart(true, 640, 480, 210), {640, 480}},
      {"jpeg one table", &ImageSizeReader::jpgSizeFromRange, jpegStart(false, 640, 480, 210), {640, 480}},
      {"jpeg short answer", &ImageSizeReader::jpgSizeFromRange, jpegStart(false, 64, 48, 150), {64, 48}},
      {"jpeg no table at 21", &ImageSizeReader::jpgSizeFromRange, bytesOf({{96, 1}}, 210), {}},
      // Shorter than the size fields: nothing is read past the answer.
      {"jpeg too short", &ImageSizeReader::jpgSizeFromRange, bytesOf({{21, 0xDB}}, 90), {}},
      // The fields are signed 16-bit numbers.
      {"jpeg signed", &ImageSizeReader::jpgSizeFromRange, jpegStart(false, 0x8000, 10, 210), {-32768, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(c.bytes), c.expected) << c.what;
}

TEST_F(ImageSizeReaderTest, RangeRequestsGiveTheSizeOfEachFormat) {
  const std::string gif = [] {
    std::string g = "GIF89a";
    // The length 4 is explicit because the zero bytes would otherwise end the literal early.
    g += std::string("\x3c\x00\x2d\x00", 4);  // 60 x 45
    // The padding is no image data, so the size can only come from the header, not from decoding.
    return g + std::string(20, '\0');
  }();
  struct Case {
    // The extension picks the range, whatever its case and with the query ignored; a path without
    // one is tried as JPEG.
    const char* path;
    std::string picture;
    const char* range;
    Size expected;
  } cases[] = {
      {"/a.PNG", testsupport::encodedImage("png", 30, 20, 0xff0000ff), "bytes=16-23", {30, 20}},
      {"/b.gif?v=1", gif, "bytes=6-9", {60, 45}},
      {"/c.jpg", testsupport::encodedImage("jpeg", 33, 17, 0x00ff00ff), "bytes=0-209", {33, 17}},
      {"/d", testsupport::encodedImage("jpeg", 12, 40, 0x0000ffff), "bytes=0-209", {12, 40}},
  };
  for (const Case& c : cases) {
    // A fresh server for each case starts the request list empty, so one entry means the range
    // alone was enough.
    PictureServer s(c.picture, true);
    EXPECT_EQ(onWorker(s.server.url(c.path)), c.expected) << c.path;
    auto seen = s.server.requests();
    ASSERT_EQ(seen.size(), 1u) << c.path;
    EXPECT_EQ(seen[0].header("Range"), c.range) << c.path;
  }
}

TEST_F(ImageSizeReaderTest, AServerThatIgnoresTheRangeGetsTheWholePictureDecoded) {
  // The whole PNG is no 8-byte answer: it is loaded again and decoded. A whole
  // JPEG still starts with the fields the reader looks for.
  for (auto [type, path, requests] : {std::tuple{"png", "/p.png", 2u}, std::tuple{"jpeg", "/p.jpg", 1u}}) {
    PictureServer s(testsupport::encodedImage(type, 21, 13, 0x808080ff), false);
    EXPECT_EQ(onWorker(s.server.url(path)), (Size{21, 13})) << type;
    EXPECT_EQ(s.server.requestCount(), requests) << type;
  }
  PictureServer notAPicture("<html>not found</html>", false);
  // The answer is neither a valid range nor a picture that decodes, so both attempts fail and the
  // size stays empty.
  EXPECT_EQ(onWorker(notAPicture.server.url("/x.png")), (Size{}));
}

TEST_F(ImageSizeReaderTest, FilesAreReadAnywhereAndRemoteAddressesNeverOnTheMainThread) {
  testsupport::TempDir dir;
  testsupport::writeText(dir.file("pic.png"), testsupport::encodedImage("png", 7, 5, 0xffffffff));
  // Called directly on the main thread: local files are exempt from the rule for remote addresses.
  EXPECT_EQ(ImageSizeReader::imageSizeWithURL("file://" + dir.file("pic.png")), (Size{7, 5}));
  EXPECT_EQ(ImageSizeReader::imageSizeWithURL("file://" + dir.file("missing.png")), (Size{}));
  EXPECT_EQ(ImageSizeReader::imageSizeWithURL("not an address"), (Size{}));
  EXPECT_EQ(ImageSizeReader::imageSizeWithURL(""), (Size{}));

  PictureServer s(testsupport::encodedImage("png", 9, 4, 0xffffffff), true);
  EXPECT_EQ(ImageSizeReader::imageSizeWithURL(s.server.url("/q.png")), (Size{}));
  // The empty size came from refusing the call, not from a failed transfer, as the server saw no
  // request.
  EXPECT_EQ(s.server.requestCount(), 0u);

  std::optional<Size> answer;
  // This form may be called on the main thread. The callback comes back there too, so answer needs
  // no lock.
  ImageSizeReader::imageSizeWithURL(s.server.url("/q.png"), [&](Size size) {
    EXPECT_TRUE(loop_->isMainThread());
    answer = size;
  });
  EXPECT_FALSE(answer);
  // Real network work is involved, so the loop runs until the answer is there, with a limit of 30.
  // Waiting also keeps answer alive for the callback that refers to it.
  ASSERT_TRUE(loop_->runUntil([&] { return answer.has_value(); }, 30));
  EXPECT_EQ(*answer, (Size{9, 4}));
}
