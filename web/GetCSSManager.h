// The remote style sheet and script that the version check names (user default
// "cssDic": "cssno"/"cssurl"/"cssopen", "jsno"/"jsurl"/"jsopen"), and the app's
// two script libraries. A non-empty address in the settings asks for a fetch;
// the fetched file (Base64 text of the file's UTF-8 content, as the server sends
// it) is kept in a private folder of the data root, and its address emptied.
// Calls answer the decoded text of the kept file while no fetch is asked for.
//
// Fetched files are code that runs in every page, so a fetch is refused unless
// it uses https (http only for 127.0.0.1 and localhost) and comes from the
// version server's host or the site's host; a file is written whole and
// atomically, and only when it arrived whole and decodes.
// Main thread only; the fetch runs on the HTTP client's worker pool.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

class GetCSSManager {
 public:
  static GetCSSManager& shareManager();
  // Hands the style files and the libraries to every web container and lets
  // the version check start the fetches.
  static void install();

  // The style sheet on one line (line breaks turned into spaces, trimmed); none
  // without "cssno", while a fetch is asked for (which this call starts) or when
  // the kept file is missing or does not decode.
  std::optional<std::string> getCSS();
  // The script as it was sent; as getCSS with "jsno", "jsurl".
  std::optional<std::string> getJS();
  // The bundle's "zrq.jquery.js" and "zrq.Axios.js" as one text; none when both are missing.
  std::optional<std::string> getResourcesStr();

  void downloadCSS();
  void downloadJS();

  using DownloadSuccess = std::function<void()>;
  using DownloadFailure = std::function<void(const plat::HttpError& error)>;
  // POSTs `parameters` (a dictionary, or null) as a form to `interface` and, when
  // the whole reply is a decodable file, writes it to `savedPath` atomically.
  void downloadFileWithOption(const plat::Value& parameters, const std::string& interface, const std::string& savedPath,
                              DownloadSuccess downloadSuccess, DownloadFailure downloadFailure);

  // Deletes a file when it exists.
  static void removePath(const std::string& path);
  // Base64 text (characters outside the alphabet skipped) as UTF-8 text; none
  // for an empty text, bad Base64 or bytes that are not UTF-8.
  static std::optional<std::string> dencode(std::string_view text);
  // Whether a file may be fetched from `url`: https (http for 127.0.0.1 and
  // localhost), from the host of `CheckVersionURL` or of the site's home address.
  static bool downloadAllowed(const std::string& url);

  // The private folder of the kept files, created 0700 on first use.
  static std::string folder();
  static std::string cssPath() { return folder() + "/style.css"; }
  static std::string jsPath() { return folder() + "/zrqJS.js"; }

  // A fetch of that file is running.
  bool isDownloading(const std::string& savedPath) const;

 private:
  GetCSSManager() = default;
  struct Kind {
    const char* number;  // "cssno" / "jsno"
    const char* url;     // "cssurl" / "jsurl"
  };
  std::optional<std::string> keptText(const Kind& kind, const std::string& path);
  void download(const Kind& kind, const std::string& path);
  std::vector<std::string> running_;
};
