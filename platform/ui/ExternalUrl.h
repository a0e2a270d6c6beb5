// Hands an address to the desktop, which opens it in the application that the
// user chose for it (the default browser for web addresses). The backend
// installs the opener; without one nothing opens and the completion hears false.
// Beside it, a check whether the desktop has an application for an address's
// scheme at all, without opening anything.
#pragma once

#include <functional>
#include <string>

namespace plat {

// `opened` is true when the desktop accepted the address.
using ExternalUrlCompletion = std::function<void(bool opened)>;
using ExternalUrlOpener = std::function<void(const std::string& url, ExternalUrlCompletion completion)>;

// The completion (optional) runs on the main queue. An address that is only a
// scheme ("geo:") starts the scheme's application with nothing to open.
void openExternalUrl(const std::string& url, ExternalUrlCompletion completion = {});
// Installed by the backend (the headless one leaves it to tests); empty removes it.
void setExternalUrlOpener(ExternalUrlOpener opener);

// Whether an address names another application (tel:, mailto:, sms:, geo:, an
// app's own scheme) rather than something of this machine that the desktop's
// handler would show: files, folders, network shares, help pages, source views,
// the desktop's own places (trash:, recent:, computer:), or the web engine's own
// addresses (about:, data:, javascript:). An address without a scheme names
// nothing. Only addresses of the first kind are handed out for a page.
bool namesOtherApplication(const std::string& url);

// Whether the desktop has an application that takes the address (its scheme's
// default handler); false without an installed checker.
using ExternalUrlChecker = std::function<bool(const std::string& url)>;
bool canOpenExternalUrl(const std::string& url);
void setExternalUrlChecker(ExternalUrlChecker checker);

// Opens the desktop's sound settings (its microphone choice and levels) when
// one can be launched; false when none could. The backend installs the opener.
using SoundSettingsOpener = std::function<bool()>;
bool openSoundSettings();
void setSoundSettingsOpener(SoundSettingsOpener opener);

}  // namespace plat
