// The container's downloads: images and videos into the photo album, other
// files into the download folder and their preview in the desktop's default
// application for the file's kind.
#include <sys/stat.h>

#include <filesystem>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/net/AddressEncoding.h"
#include "platform/net/Url.h"
#include "platform/ui/ExternalUrl.h"
#include "services/BrowserType.h"
#include "services/DownLoaderManager.h"
#include "services/DownloadProgress.h"
#include "services/LCDownloadManager.h"
#include "services/SafeFileName.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace fs = std::filesystem;

// A null picture is dropped here, so a caller such as saveLongPressImage can pass on whatever it
// holds. The write belongs to the bridge: with PWKWebViewNoBridge in place, nothing is saved.
void PWKWebView::saveImage(const plat::ImagePtr& image) {
  if (!image) return;
  bridge().saveImageToPhotosAlbum(image);
}

void PWKWebView::saveImageToAlbumInBackground(const plat::ImagePtr& image) { DownLoaderManager::saveImage(image); }

bool PWKWebView::judgVideoWithUrl(const std::string& url) {
  // The address test comes first, so the probe, which has to read the address, is not run for
  // anything that is no web address.
  return plat::isWebAddress(url) && plat::MediaProbe::hasVideoTrack(url);
}

void PWKWebView::jsSaveImageAndVideoWithArray(const plat::Value& urls) {
  // The strings are copied out before the work leaves this call; entries that are not text are
  // skipped and the rest keep their order.
  std::vector<std::string> list;
  for (std::size_t i = 0; i < urls.size(); ++i)
    if (urls.at(i).isString()) list.push_back(urls.at(i).asString());
  if (list.empty()) return;
  std::weak_ptr<PWKWebView> weak = self();
  // The checks read the addresses: one after another, off the main queue; each
  // download starts on the main queue with the callback of that moment.
  plat::dispatchBackground([weak, list] {
    for (const std::string& url : list) {
      const bool video = judgVideoWithUrl(url);
      // Video wins: the picture check is made only when no video track was found, which spares a
      // second read of the address.
      const bool image = !video && DownLoaderManager::judgeImageWithUrl(url);
      plat::dispatchMain([weak, url, video, image] {
        // Once the container is gone no further download starts, although the loop still checks
        // the remaining addresses.
        auto c = weak.lock();
        if (!c) return;
        if (!video && !image) {
          plat::logf("%s----不是图片", url.c_str());
          return;
        }
        std::weak_ptr<PWKWebView> again = c;
        const std::string callback = c->bridgeState().saveCallback;
        DownLoaderManager& manager = DownLoaderManager::DownloadMyManager();
        // Set anew for each address and before its start, so that the download has its handler. It
        // holds the container weakly, because a stored handler must not keep a closed page alive.
        manager.setDownloadManagerFinish([again, callback](const std::string& text) {
          if (auto container = again.lock()) JSSDKManager::callBackWebView(container->myWebView(), callback, text);
        });
        if (video)
          manager.startDownloadVedioWithUrl(url);
        else
          manager.startDownloadImageWithUrl(url);
      });
    }
  });
}

std::string PWKWebView::downloadFilePath(const std::string& fileUrl, const std::string& fileName) {
  // jsSaveManyFileUrl looks for an earlier file under this path and also saves under it, so both
  // uses must keep getting the same name.
  const std::string name = SafeFileName::component(fileName, SafeFileName::lastComponentOfUrl(fileUrl));
  return LCDownloadManager::downloadFolder() + "/" + name;
}

void PWKWebView::jsSaveManyFileUrl(const std::string& fileUrl, const std::string& AndName) {
  const std::string target = downloadFilePath(fileUrl, AndName);
  std::error_code ec;
  // The name alone decides: a file already there is opened without asking the network. With the
  // error code, a missing folder counts as "not there" instead of throwing.
  if (fs::is_regular_file(target, ec)) {
    myNewfilepath_ = target;
    openDocxWithPath(target);
    return;
  }
  downloadOtherPath(LCDownloadManager::downloadFolder(), fs::path(target).filename().string(), fileUrl);
}

void PWKWebView::downloadOtherPath(const std::string& folder, const std::string& fileName,
                                   const std::string& AndfileUrl) {
  if (!plat::isWebAddress(AndfileUrl)) {
    plat::logf("download: not a web address: %s", AndfileUrl.c_str());
    return;
  }
  const std::optional<std::string> address = plat::encodedAddress(AndfileUrl);
  if (!address) return;
  // Both names lie in one folder, so the rename at the end stays on one file system. For "a.pdf"
  // the partial file is ".a.pdf.part".
  const std::string target = folder + "/" + fileName;
  // The file takes its name only when it is whole.
  const std::string partial = folder + "/." + fileName + ".part";
  // The key is the target path, not the address. It goes in after the checks above, so an early
  // return leaves no entry behind.
  if (!pageDownloads_.insert(target).second) return;  // this page's download of it runs already
  plat::logf("文件路径＝＝＝%s", target.c_str());
  std::weak_ptr<PWKWebView> weak = self();
  const std::string callback = bridgeState().saveCallback;
  auto progress = std::make_shared<DownloadProgress>([weak, callback](const std::string& text) {
    if (auto c = weak.lock()) JSSDKManager::callBackWebView(c->myWebView(), callback, text);
  });
  LCDownloadManager::download(
      *address, partial, [progress](long long received, long long total, double) { progress->update(received, total); },
      [weak, progress, partial, target](const std::optional<plat::HttpError>& error) {
        // Erased before the error is looked at, so the page can ask for a failed download again.
        if (auto c = weak.lock()) c->pageDownloads_.erase(target);
        if (error) {
          plat::logf("download of %s: %s", target.c_str(), error->message.c_str());
          return;
        }
        std::error_code ec;
        fs::rename(partial, target, ec);
        if (ec) {
          plat::logf("download of %s: %s", target.c_str(), ec.message().c_str());
          return;
        }
        ::chmod(target.c_str(), 0600);  // a downloaded file is never a program
        // Reported only after the rename, when the file can be found under its final name.
        progress->finish();
        plat::logf("下载完成文件路径＝＝＝%s", target.c_str());
      });
}

std::string PWKWebView::fileUrlForPath(const std::string& path) {
  std::string url = "file://";
  for (const auto& part : fs::path(path).relative_path()) url += "/" + plat::percentEncode(part.string());
  return url;
}

void PWKWebView::openDocxWithPath(const std::string& path) {
  // The desktop's default application for the file's kind shows it.
  plat::openExternalUrl(fileUrlForPath(path), [path](bool opened) {
    if (!opened) plat::logf("preview: no application shows %s", path.c_str());
  });
}
