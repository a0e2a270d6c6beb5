// appshell-desktop-entry INFO_PLIST OUT: writes the desktop entry of the app, so
// the desktop hands the app's own addresses to it: its name from the bundle, and
// one x-scheme-handler MIME type for each scheme of the app's URL types.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Value.h"

namespace {

// A URL scheme: a letter, then letters, digits, "+", "-" and ".".
bool isScheme(const std::string& s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// Text for one line of a desktop entry: no line breaks.
std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: appshell-desktop-entry INFO_PLIST OUT\n");
    return 2;
  }
  std::optional<std::string> bytes = plat::readFile(argv[1]);
  std::optional<plat::Value> info = bytes ? plat::Value::fromPlist(*bytes) : std::nullopt;
  if (!info || !info->isDictionary()) {
    std::fprintf(stderr, "appshell-desktop-entry: %s is no property list\n", argv[1]);
    return 1;
  }
  std::string name = (*info)["CFBundleDisplayName"].asString();
  if (name.empty()) name = (*info)["CFBundleName"].asString();
  if (name.empty()) name = "appshell";
  std::vector<std::string> types;
  for (const plat::Value& type : (*info)["CFBundleURLTypes"].asArray())
    for (const plat::Value& scheme : type["CFBundleURLSchemes"].asArray())
      if (isScheme(scheme.asString())) types.push_back("x-scheme-handler/" + scheme.asString());
  std::string text = "[Desktop Entry]\nType=Application\nName=" + oneLine(name) +
                     "\nExec=appshell %u\nTerminal=false\nStartupNotify=true\nMimeType=";
  for (const std::string& t : types) text += t + ";";
  text += "\n";
  std::string error;
  if (!plat::writeFileAtomically(argv[2], text, 0644, &error)) {
    std::fprintf(stderr, "appshell-desktop-entry: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
