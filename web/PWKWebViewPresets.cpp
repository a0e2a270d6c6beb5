// Page presets of the container: the preset of the page being shown.
#include "web/PWKWebView.h"

void PWKWebView::urlChanged(plat::WebView&) { preloadDic_.reset(); }

bool PWKWebView::handleDataFromUrl(const std::string&) {
  preloadDic_.reset();
  return false;
}

void PWKWebView::resetLastPage(plat::WebView&) { preloadDic_.reset(); }
