// Downloads in the real app, with a private home and XDG folders: a page
// downloads a file and hears its fractions, asks again and the desktop's default
// application for the file's kind is handed the file (a test handler records
// it); "DownloadFile" with a JPEG and a video fills the pictures folder; the
// other-app check answers from the desktop's scheme handlers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "services/LCDownloadManager.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/services/MediaFixture.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
REPORT
var shown = false;
function fileProgress(t) {
  report('file', t);
  if (t !== '1.000000' || shown) return;
  shown = true;
  ZRQJSBridge({methodName: 'IOSDownloadShowOtherFile', fileUrl: location.origin + '/manual.pdf', fileName: 'manual.pdf'});
  ZRQJSBridge({methodName: 'DownloadFile', callbackMethod: 'albumProgress',
               imageUrlArray: JSON.stringify([location.origin + '/photo.jpg', location.origin + '/clip.mp4'])});
}
function albumProgress(t) { report('album', t); }
function app(t) { report('app', t); }
window.addEventListener('load', function () {
  ZRQJSBridge({methodName: 'checkAppInstalled', urlScheme: 'e2eapp://open', callbackMethod: 'app'});
  ZRQJSBridge({methodName: 'checkAppInstalled', urlScheme: 'noapp://open', callbackMethod: 'app'});
  ZRQJSBridge({methodName: 'IOSDownloadOtherFile', fileUrl: location.origin + '/manual.pdf', fileName: 'manual.pdf',
               callbackMethod: 'fileProgress'});
});
</script></body></html>)";

TEST(DownloadsEndToEnd, AFileIsDownloadedAndShownAndPicturesAndVideosFillThePicturesFolder) {
  testsupport::TempDir tmp;
  const std::string home = e2e::usePrivateDesktop(tmp.path());
  // The pictures folder is the one the user's XDG folders name.
  testsupport::writeText(tmp.file("xdg-config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  // A viewer for PDF files that records what it is given, and an app for "e2eapp:".
  const std::string viewed = tmp.file("viewed.txt");
  testsupport::writeText(tmp.file("viewer.sh"), "#!/bin/sh\necho \"$1\" >> " + viewed + "\n");
  fs::permissions(tmp.file("viewer.sh"), fs::perms::owner_all);
  testsupport::writeText(tmp.file("xdg-data/applications/e2e-viewer.desktop"),
                         "[Desktop Entry]\nType=Application\nName=E2E viewer\nExec=" + tmp.file("viewer.sh") +
                             " %f\nNoDisplay=true\nMimeType=application/pdf;\n");
  testsupport::writeText(tmp.file("xdg-data/applications/e2e-app.desktop"),
                         "[Desktop Entry]\nType=Application\nName=E2E app\nExec=true %u\nNoDisplay=true\n"
                         "MimeType=x-scheme-handler/e2eapp;\n");
  testsupport::writeText(tmp.file("xdg-config/mimeapps.list"),
                         "[Default Applications]\napplication/pdf=e2e-viewer.desktop\n"
                         "x-scheme-handler/e2eapp=e2e-app.desktop\n");

  std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  while (pdf.size() < 200000) pdf += "1 0 obj << /Type /Catalog >> endobj\n";
  const std::string jpeg = media::makeJpeg(640, 480);
  const std::string video = media::makeVideo(tmp.file("clip.mp4"));
  ASSERT_FALSE(video.empty());
  e2e::Site site([&](httplib::Server& s) {
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
      std::string text = kPage;
      e2e::replaceAll(text, "REPORT", e2e::kReportScript);
      res.set_content(text, "text/html; charset=utf-8");
    });
    s.Get("/manual.pdf",
          [&](const httplib::Request&, httplib::Response& res) { res.set_content(pdf, "application/pdf"); });
    s.Get("/photo.jpg", [&](const httplib::Request&, httplib::Response& res) { res.set_content(jpeg, "image/jpeg"); });
    s.Get("/clip.mp4", [&](const httplib::Request&, httplib::Response& res) { res.set_content(video, "video/mp4"); });
  });
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["isjsDownloadFile"] = "1";
    c["isCheckAppInstalled"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  const std::string data = tmp.file("data");
  const std::string pictures = home + "/Bilder";
  const auto albumFiles = [&] {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pictures, ec))
      if (!e.path().filename().string().starts_with(".")) out.insert(e.path().filename().string());  // whole files
    return out;
  };
  {
    e2e::AppshellRun app(bundle, data, "", 25, tmp.file("stderr.txt"));
    const bool done = e2e::Site::waitUntil(
        [&] { return albumFiles().size() >= 2 && fs::exists(viewed) && site.reportsOf("album").size() >= 2; }, 60);
    app.join();
    EXPECT_TRUE(done) << app.errors();
  }
  const std::string file = data + "/Documents/Tessaroon/Download/manual.pdf";
  EXPECT_EQ(e2e::readFile(file), pdf);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);
  const std::vector<std::string> fractions = site.reportsOf("file");
  ASSERT_FALSE(fractions.empty());
  // Each fraction is reported by its own request, so the last to arrive need not be the last one heard.
  EXPECT_EQ(*std::max_element(fractions.begin(), fractions.end()), "1.000000");
  EXPECT_EQ(e2e::readFile(viewed), file + "\n") << "the default application was handed the whole file";

  std::set<std::string> kinds;
  for (const std::string& name : albumFiles()) {
    const std::string ext = fs::path(name).extension().string();
    kinds.insert(ext);
    EXPECT_EQ(e2e::readFile(pictures + "/" + name), ext == ".jpg" ? jpeg : video) << name;
  }
  EXPECT_EQ(kinds, (std::set<std::string>{".jpg", ".mp4"}));
  const auto album = site.reportsOf("album");
  EXPECT_EQ(std::count(album.begin(), album.end(), "1.000000"), 2);
  // Each answer is reported by its own request, so they may arrive in either order.
  std::vector<std::string> apps = site.reportsOf("app");
  std::sort(apps.begin(), apps.end());
  EXPECT_EQ(apps, (std::vector<std::string>{"{code:0,app:noapp://open}", "{code:1,app:e2eapp://open}"}));
}

}  // namespace
