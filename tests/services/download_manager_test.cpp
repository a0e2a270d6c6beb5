// Resumable downloads against local servers that honour "Range", ignore it,
// answer a range with other bytes, refuse with an error status or break off:
// the file always ends holding the resource's bytes once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>

#include "platform/foundation/AppFolders.h"
#include "services/LCDownloadManager.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

// Each route of the local server is one way of answering a download. The handlers run on the
// server's own threads, which is why the flags that tests change during a transfer are atomic.
class DownloadTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The fixed seed gives the same bytes in each run. Random content makes a repeated, missing or
    // shifted piece show up when the file is compared.
    std::mt19937 random(20);
    resource.resize(300000);
    for (char& c : resource) c = static_cast<char>(random());
    other = std::string(5000, 'o');
    auto& s = server.server();
    // Honours ranges (the server library cuts the body and answers 206).
    s.Get("/honours",
          [this](const httplib::Request&, httplib::Response& res) { res.set_content(resource, "video/mp4"); });
    s.Get("/other", [this](const httplib::Request&, httplib::Response& res) { res.set_content(other, "video/mp4"); });
    // Ignores ranges: always the whole resource with 200.
    s.Get("/ignores", [this](const httplib::Request&, httplib::Response& res) {
      res.status = 200;
      streamFrom(res, 0);
    });
    // Answers a range with bytes from 100, whatever was asked; the whole resource without one.
    s.Get("/wrongstart", [this](const httplib::Request& req, httplib::Response& res) {
      if (req.has_header("Range")) {
        res.status = 206;
        res.set_header("Content-Range",
                       "bytes 100-" + std::to_string(resource.size() - 1) + "/" + std::to_string(resource.size()));
        streamFrom(res, 100);
      } else {
        res.status = 200;
        streamFrom(res, 0);
      }
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      // The error reply carries a page, so the tests can tell that none of its bytes reach the
      // file.
      res.set_chunked_content_provider("text/html", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset == 0) sink.write("<html>not here</html>", 21);
        sink.done();
        return true;
      });
    });
    // The whole file is there already.
    s.Get("/complete", [this](const httplib::Request&, httplib::Response& res) {
      // The reply to a range that begins at the end of the resource: no bytes, only the total
      // size. The client has to take this as success when its file already has that size.
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(resource.size()));
    });
    // The first transfer breaks off after `breakAt` bytes; later ones honour ranges.
    s.Get("/breaks", [this](const httplib::Request&, httplib::Response& res) {
      // exchange reads and clears the flag in one step, so exactly one request gets the broken
      // transfer.
      if (breaks.exchange(false)) {
        res.status = 200;
        res.set_chunked_content_provider("video/mp4", [this](std::size_t offset, httplib::DataSink& sink) {
          if (offset >= breakAt) return false;  // drops the connection
          // The smaller of the two sizes makes the break fall exactly at `breakAt`: 17 pieces of
          // 4096 are 69632 bytes, and the last piece is 368, together 70000.
          sink.write(resource.data() + offset, std::min<std::size_t>(4096, breakAt - offset));
          return true;
        });
      } else {
        res.set_content(resource, "video/mp4");
      }
    });
    // Sends a first piece, then holds the rest until the test releases it.
    s.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      res.status = 200;
      res.set_chunked_content_provider("video/mp4", [this](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= resource.size()) {
          sink.done();
          return true;
        }
        if (offset > 0) {
          // At most 2000 waits of 0.01 seconds, about 20 seconds, so a test that never releases
          // the transfer cannot hold this thread for good.
          for (int i = 0; i < 2000 && !released; ++i) server.sleepUnlessStopped(0.01);
          if (!released) return false;
        }
        // The first piece is 1000 bytes, enough for a partial file to appear; the remaining 299000
        // go out in one piece after the release.
        sink.write(resource.data() + offset, offset == 0 ? 1000 : resource.size() - offset);
        return true;
      });
    });
    server.start();
    // The `dl` folder does not exist yet, so the download has to create it.
    dest = data_->path() + "/dl/video.mp4";
  }

  // Sends the resource from byte `from` in pieces of up to 16384. A chunked provider is used
  // because the library would cut a set_content body to the requested range itself. `offset`
  // counts the bytes sent, so with `from` 100 the first piece starts at byte 100 and 299900 bytes
  // follow in all. `from` is captured by value because the provider runs after this function has
  // returned.
  void streamFrom(httplib::Response& res, std::size_t from) {
    res.set_chunked_content_provider("video/mp4", [this, from](std::size_t offset, httplib::DataSink& sink) {
      const std::size_t at = from + offset;
      if (at >= resource.size()) {
        sink.done();
        return true;
      }
      sink.write(resource.data() + at, std::min<std::size_t>(16384, resource.size() - at));
      return true;
    });
  }

  struct Outcome {
    bool done = false;
    std::optional<plat::HttpError> error;
    std::vector<std::pair<long long, long long>> progress;
    bool onMain = true;
  };

  // Both callbacks write into `out` by reference, so it must outlive the transfer: a test waits
  // for the end before its Outcome goes out of scope.
  std::shared_ptr<LCDownloadOperation> start(const std::string& path, Outcome& out, const std::string& file = "") {
    return LCDownloadManager::download(
        server.url(path), file.empty() ? dest : file,
        [&out](long long r, long long t, double) {
          // Once a callback has run off the main thread, the flag stays false whatever the later
          // ones do.
          out.onMain = out.onMain && plat::mainLoop().isMainThread();
          out.progress.emplace_back(r, t);
        },
        [&out](const std::optional<plat::HttpError>& e) {
          out.onMain = out.onMain && plat::mainLoop().isMainThread();
          out.error = e;
          out.done = true;
        });
  }

  // A failed ASSERT leaves only this helper, not the test that called it.
  void wait(const Outcome& out) {
    ASSERT_TRUE(loop_->runUntil([&] { return out.done; }, 60));
  }

  // An unreadable file gives a text that differs from both resources, so a comparison fails with a
  // visible reason.
  std::string fileText(const std::string& path) { return plat::readFile(path).value_or("<missing>"); }

  testsupport::LocalHttpServer server;
  std::string resource, other, dest;
  std::atomic<bool> breaks{true}, released{false};
  std::size_t breakAt = 70000;
};

TEST_F(DownloadTest, EveryServerAnswerLeavesTheResourceOnceOrNothing) {
  struct Case {
    const char* name;
    const char* path;
    long long partial;      // bytes of the resource in the file before; -1: no file
    const char* rangeSent;  // the first request's "Range" ("" none)
    bool ok;
    std::size_t requests;
  };
  // In the "/wrongstart" row the client holds 1000 bytes and asks for "bytes=1000-", but the
  // answer begins at 100. Appending it would repeat 900 bytes, so a second request fetches the
  // whole resource.
  const Case cases[] = {
      {"first download", "/honours", -1, "", true, 1},
      {"resumed by a server that honours ranges", "/honours", 1000, "bytes=1000-", true, 1},
      {"an empty file is no partial file", "/honours", 0, "", true, 1},
      {"a server that ignores ranges replaces the partial file", "/ignores", 1000, "bytes=1000-", true, 1},
      {"a range from another byte starts the file again", "/wrongstart", 1000, "bytes=1000-", true, 2},
      {"an error status writes nothing", "/missing", 1000, "bytes=1000-", false, 1},
      {"an error status makes no file", "/missing", -1, "", false, 1},
      {"a complete file stays as it is", "/complete", 300000, "bytes=300000-", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data_->path() + "/dl");
    if (c.partial >= 0) testsupport::writeText(dest, resource.substr(0, static_cast<std::size_t>(c.partial)));
    // The server's list grows over all the cases, so this count is also the index of the case's
    // first request.
    const std::size_t before = server.requestCount();
    Outcome out;
    start(c.path, out);
    wait(out);
    EXPECT_EQ(!out.error, c.ok) << (out.error ? out.error->message : "");
    EXPECT_TRUE(out.onMain);
    auto requests = server.requests();
    ASSERT_EQ(requests.size() - before, c.requests);
    EXPECT_EQ(requests[before].header("Range"), c.rangeSent);
    if (c.requests == 2) {
      // The retry must not ask for a range, or the server would answer with the wrong bytes again.
      EXPECT_EQ(requests[before + 1].header("Range"), "");
    }
    if (c.ok) {
      EXPECT_TRUE(fileText(dest) == resource) << "file holds " << LCDownloadManager::fileSizeForPath(dest) << " bytes";
      ASSERT_FALSE(out.progress.empty());
      // Holds for the complete file as well: although no bytes are transferred, progress is
      // reported once at the full size.
      const std::pair<long long, long long> last{300000, 300000};
      EXPECT_EQ(out.progress.back(), last);
    } else if (c.partial >= 0) {
      EXPECT_EQ(out.error->domain, LCDownloadManager::kErrorDomain);
      EXPECT_EQ(out.error->code, LCDownloadManager::kBadStatus);
      // The bytes from before the failed request stay, so a later try can still resume from them.
      EXPECT_TRUE(fileText(dest) == resource.substr(0, 1000));
    } else {
      EXPECT_FALSE(std::filesystem::exists(dest));
    }
  }
}

TEST_F(DownloadTest, ABrokenOffTransferIsResumedByTheNextOne) {
  Outcome first;
  start("/breaks", first);
  wait(first);
  ASSERT_TRUE(first.error);
  // What arrived before the break stays on disk; its size is the start of the next request's
  // range.
  EXPECT_EQ(LCDownloadManager::fileSizeForPath(dest), static_cast<long long>(breakAt));

  Outcome second;
  start("/breaks", second);
  wait(second);
  ASSERT_FALSE(second.error) << second.error->message;
  EXPECT_EQ(server.requests().back().header("Range"), "bytes=" + std::to_string(breakAt) + "-");
  EXPECT_TRUE(fileText(dest) == resource);
  // The counts include the bytes that were already there.
  ASSERT_FALSE(second.progress.empty());
  EXPECT_GE(second.progress.front().first, static_cast<long long>(breakAt));
  EXPECT_EQ(second.progress.front().second, static_cast<long long>(resource.size()));
}

TEST_F(DownloadTest, OneTransferPerFile) {
  // The same address again joins the running transfer.
  Outcome a, b;
  // The held route keeps the first transfer unfinished, so the second call is sure to meet it
  // running.
  auto opA = start("/held", a);
  auto opB = start("/held", b);
  EXPECT_EQ(opA, opB);
  EXPECT_EQ(LCDownloadManager::runningTransfer(dest), opA);
  // One request serves both callers, and each of them still gets its own completion.
  released = true;
  wait(a);
  wait(b);
  EXPECT_FALSE(a.error);
  EXPECT_FALSE(b.error);
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_TRUE(fileText(dest) == resource);
  EXPECT_FALSE(LCDownloadManager::runningTransfer(dest));

  // Another address for the same file stops the first and starts afresh after it.
  released = false;
  std::filesystem::remove(dest);
  Outcome c, d;
  start("/held", c);
  // Waits until the first transfer has written something, so that the second finds a partial file
  // from another resource. Resuming from it would mix the two, hence the check below for an empty
  // "Range".
  ASSERT_TRUE(loop_->runUntil([&] { return LCDownloadManager::fileSizeForPath(dest) > 0; }, 30));
  start("/other", d);
  wait(c);
  wait(d);
  ASSERT_TRUE(c.error);
  EXPECT_EQ(c.error->code, plat::urlerror::Cancelled);
  ASSERT_FALSE(d.error) << d.error->message;
  EXPECT_EQ(server.requests().back().header("Range"), "");
  EXPECT_EQ(fileText(dest), other);
}

TEST_F(DownloadTest, TheAppDownloadFolderTakesOnlyPlainFileNames) {
  bool ok = false, done = false;
  // On success only the first callback sets `ok`; both set `done`, so a failure ends the wait
  // instead of running into the limit.
  LCDownloadManager::downloadFileWithURLString(
      server.url("/other"), "pelkwebappVideo.mp4", {}, [&](LCDownloadOperation&) { ok = done = true; },
      [&](LCDownloadOperation&, const plat::HttpError&) { done = true; });
  ASSERT_TRUE(loop_->runUntil([&] { return done; }, 60));
  EXPECT_TRUE(ok);
  EXPECT_EQ(fileText(plat::AppFolders::documents() + "/Tessaroon/Download/pelkwebappVideo.mp4"), other);

  // The empty name, the two dot names and names with a separator could lead out of the folder or
  // name no file. They are refused before a request is sent.
  for (const char* name : {"", ".", "..", "../escape.mp4", "a/b.mp4", "/etc/x"}) {
    SCOPED_TRACE(name);
    std::optional<plat::HttpError> error;
    const std::size_t before = server.requestCount();
    // A success would fill `error` as well, with a default HttpError, so it is the code below that
    // tells a refusal from a download.
    LCDownloadManager::downloadFileWithURLString(
        server.url("/other"), name, {}, [&](LCDownloadOperation&) { error = plat::HttpError{}; },
        [&](LCDownloadOperation&, const plat::HttpError& e) { error = e; });
    loop_->runUntilIdle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, LCDownloadManager::kBadFileName);
    EXPECT_EQ(server.requestCount(), before);
  }
  // Where "../escape.mp4" would land when resolved from the Download folder.
  EXPECT_FALSE(std::filesystem::exists(plat::AppFolders::documents() + "/Tessaroon/escape.mp4"));
}

}  // namespace
