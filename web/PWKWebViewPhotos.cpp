// "OpenImages": the photo browser over the app.
#include "services/DZMPhotoBrowser.h"
#include "web/PWKWebView.h"

// Anything but a filled array shows nothing, so the browser is never built for an empty list and
// starts at the first photo.
void PWKWebView::openImgs(const plat::Value& imgs, const plat::Value& title, int orientation) {
  if (!imgs.isArray() || imgs.size() == 0) return;
  auto browser = DZMPhotoBrowser::make();
  browser->setPhotos(DZMPhotoBrowser::photosFromList(imgs));
  browser->setInitSelectIndex(0);
  browser->setTitles(title);
  browser->setOrientation(orientation);
  browser->show();
}
