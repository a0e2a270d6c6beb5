// What the container's share operations have in common: the share switch, the
// picture read from a page's address, and the page's answer.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "web/FeatureOffAlert.h"

namespace sharesupport {

// A message key's text (a number as written); empty for anything else.
std::string text(const plat::Value& message, const char* key);
// The bytes at an http(s) address, read on the worker pool within the request
// time-out (`http_timeout`); none for any other address (never a local file),
// a failure or a status outside 200-299. `done` runs later on the main thread.
void fetchBytes(const std::string& address, std::function<void(plat::Bytes)> done);
plat::ImagePtr decode(const plat::Bytes& bytes);
// An image as PNG, or JPEG at quality 1.0 when PNG gives nothing.
plat::Bytes encode(const plat::ImagePtr& image);
void alert(FeatureOffAlertPresenter& alerts, std::string title, std::string message);
// `is_share`; off, its alert.
bool shareSwitchOn(FeatureOffAlertPresenter& alerts);

}  // namespace sharesupport
