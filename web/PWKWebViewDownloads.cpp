// The container's downloads: images and videos into the photo album, other
// files into the download folder and their preview.
#include "platform/foundation/EventLoop.h"
#include "platform/media/PhotoAlbum.h"
#include "web/PWKWebView.h"

void PWKWebView::saveImage(const plat::ImagePtr& image) {
  if (!image) return;
  if (auto& save = hooks().saveImageToPhotosAlbum) save(image);
}

void PWKWebView::saveImageToAlbumInBackground(const plat::ImagePtr& image) {
  if (!image) return;
  plat::dispatchBackground([image] { plat::PhotoAlbum::saveImage(image); });
}
