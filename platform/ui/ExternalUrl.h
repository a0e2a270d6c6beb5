// Hands an address to the desktop, which opens it in the application that the
// user chose for it (the default browser for web addresses). The backend
// installs the opener; without one nothing opens and the completion hears false.
#pragma once

#include <functional>
#include <string>

namespace plat {

// `opened` is true when the desktop accepted the address.
using ExternalUrlCompletion = std::function<void(bool opened)>;
using ExternalUrlOpener = std::function<void(const std::string& url, ExternalUrlCompletion completion)>;

// The completion (optional) runs on the main queue.
void openExternalUrl(const std::string& url, ExternalUrlCompletion completion = {});
// Installed by the backend (the headless one leaves it to tests); empty removes it.
void setExternalUrlOpener(ExternalUrlOpener opener);

}  // namespace plat
