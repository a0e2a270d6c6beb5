/*
 * Moves remote pictures and videos into the photo album and reports their progress as text. A
 * picture arrives in memory and its bytes go straight to the album, while a video is streamed to a
 * hidden partial file, renamed once complete, checked, and then copied. Album writes are queued in
 * the background so that the completion callbacks do not wait for them. Failures are at most
 * logged; no error reaches the caller.
 */
#include "services/DownLoaderManager.h"

#include <cstdio>
#include <filesystem>

#include "base/StringExtras.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "services/BrowserType.h"
#include "services/DownloadProgress.h"
#include "services/ImageDownloader.h"
#include "services/LCDownloadManager.h"
#include "services/SafeFileName.h"

DownLoaderManager& DownLoaderManager::DownloadMyManager() {
  static DownLoaderManager manager;
  return manager;
}

// Puts "image/" before the kind recognised from the leading bytes. Unrecognised data gives an
// empty string, which `judgeImageWithUrl` reads as "not an image".
std::string DownLoaderManager::contentTypeForImageData(std::string_view data) {
  const std::string kind = plat::imageKindOfData(data);
  return kind.empty() ? std::string() : "image/" + kind;
}

bool DownLoaderManager::judgeImageWithUrl(const std::string& url) {
  if (!plat::isWebAddress(url)) return false;
  plat::HttpRequest request;
  request.url = url;
  // Byte ranges include both ends, so 0-11 asks for twelve bytes.
  request.setHeader("Range", "bytes=0-11");
  std::string head;
  int status = 0;
  // Twelve bytes tell the kind; a server that ignores the range is cut off there.
  request.bodyStream = [&](int s, const plat::HttpHeaders&, std::string_view piece) {
    status = s;
    // Takes only what is still lacking: with 8 bytes held, at most 4 are added, however large the
    // piece. `head` therefore never exceeds 12 bytes.
    head.append(piece.substr(0, 12 - std::min<std::size_t>(head.size(), 12)));
    return head.size() < 12;
  };
  plat::HttpClient::perform(request);
  // `status` is set only when a body piece arrives, so a failed connection or an empty body leaves
  // it at 0 and is rejected here. A partial-content answer (206) lies within the accepted range.
  if (status < 200 || status > 299) return false;
  return !contentTypeForImageData(head).empty();
}

void DownLoaderManager::saveImage(const plat::ImagePtr& image) {
  if (!image) return;
  plat::dispatchBackground([image] { plat::PhotoAlbum::saveImage(image); });
}

void DownLoaderManager::progressOverAndChangeViewContents() { plat::log("下载完成"); }

// The second name contains the MD5 of the whole address, so it is the same each time for one
// address and holds no characters from it.
std::string DownLoaderManager::videoPathForUrl(const std::string& url) {
  return plat::AppFolders::caches() + "/" +
         SafeFileName::component(SafeFileName::lastComponentOfUrl(url),
                                 "video-" + StringExtras::md5String(url) + ".mp4");
}

void DownLoaderManager::startDownloadImageWithUrl(const std::string& url) {
  // Both callbacks below share this object, which keeps it alive until the downloader lets go of
  // them.
  auto progress = std::make_shared<DownloadProgress>(finish_);
  ImageDownloader::shared().downloadImage(
      url, ImageDownloadPriority::Default,
      [progress](long long received, long long expected) { progress->update(received, expected); },
      [progress, url](plat::ImagePtr image, std::string data, std::optional<plat::HttpError> error, bool finished) {
        // The callback may also run with an unfinished picture, so `finished` has to be true
        // before anything is saved.
        if (!image || error || !finished) return;  // a failed download ends silently
        progress->finish();
        plat::log("下载图片成功");
        // The picture's own bytes go to the album, as they came.
        plat::dispatchBackground([data = std::move(data), url] {
          if (!plat::PhotoAlbum::saveImageData(data)) plat::logf("album: %s not saved", url.c_str());
        });
      });
}

void DownLoaderManager::startDownloadVedioWithUrl(const std::string& url) {
  if (!plat::isWebAddress(url)) {
    plat::logf("%s----不是视频地址", url.c_str());
    return;
  }
  const std::string target = videoPathForUrl(url);
  const std::filesystem::path t(target);
  // For a target named `clip.mp4` this is `.clip.mp4.part` in the same folder. Staying in one
  // folder keeps the later rename within one file system, where it needs no copying.
  const std::string partial = (t.parent_path() / ("." + t.filename().string() + ".part")).string();
  auto progress = std::make_shared<DownloadProgress>(finish_);
  // The member holds the latest video transfer only; starting another replaces the pointer that
  // `downloadTask()` returns.
  downloadTask_ = LCDownloadManager::download(
      url, partial, [progress](long long received, long long total, double) { progress->update(received, total); },
      [progress, partial, target](const std::optional<plat::HttpError>& error) {
        // On an error the rename is not reached, so an incomplete transfer never appears under the
        // target name.
        if (error) {
          plat::logf("video download: %s", error->message.c_str());
          return;
        }
        progress->finish();
        std::error_code ec;
        // On POSIX systems this replaces an existing file of that name in one step. The error code
        // form lets a failure be logged below instead of throwing inside the callback.
        std::filesystem::rename(partial, target, ec);
        if (ec) {
          plat::logf("video download: %s", ec.message().c_str());
          return;
        }
        plat::dispatchBackground([target] {
          // The check opens the file by its final name, so it has to come after the rename. A file
          // that fails it is not copied to the album but stays in Caches.
          if (!plat::PhotoAlbum::isVideoCompatible(target)) {
            plat::logf("保存视频有问题吗%s", "not a video the album takes");
            return;
          }
          if (!plat::PhotoAlbum::saveVideo(target)) plat::logf("保存视频有问题吗%s", "the copy failed");
        });
      });
}
