// The page controller's answer to its container's navigations: it never
// blocks a load (the container's own rules decide), but it has an answer, so
// non-web addresses that no rule took are handed to other apps.
#include "frames/ViewController.h"

bool ViewController::respondsToShouldStartLoad() const { return true; }

bool ViewController::webViewShouldStartLoadWithRequest(PWKWebView&, const plat::URLRequest&) { return true; }
