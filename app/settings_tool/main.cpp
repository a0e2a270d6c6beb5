// appshell-settings encrypt|decrypt --key K --iv V [IN [OUT]]
// Turns a property list into the bundle's Setting.txt and back. Reads standard
// input and writes standard output unless files are named. Any failure prints one
// line on stderr, exits 1 and writes nothing.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/SettingCipher.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Value.h"

namespace {

constexpr const char* kUsage = "usage: appshell-settings encrypt|decrypt --key K --iv V [IN [OUT]]";

int fail(const std::string& message) {
  std::cerr << "appshell-settings: " << message << "\n";
  return 1;
}

std::optional<std::string> readInput(const std::string& path) {
  if (path.empty() || path == "-") {
    std::string all((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (std::cin.bad()) return std::nullopt;
    return all;
  }
  return plat::readFile(path);
}

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || (args[0] != "encrypt" && args[0] != "decrypt")) return fail(kUsage);
  const bool encrypting = args[0] == "encrypt";
  std::optional<std::string> key, iv;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--key" || a == "--iv") {
      if (i + 1 >= args.size()) return fail(a + " needs a value");
      (a == "--key" ? key : iv) = args[++i];
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return fail("unknown option " + a + "; " + kUsage);
    } else {
      files.push_back(a);
    }
  }
  if (!key || !iv) return fail(std::string("--key and --iv are required; ") + kUsage);
  if (key->size() != 16) return fail("--key must be 16 ASCII characters");
  if (iv->size() != 16) return fail("--iv must be 16 ASCII characters");
  if (files.size() > 2) return fail(kUsage);
  const std::string in = files.size() > 0 ? files[0] : "";
  const std::string out = files.size() > 1 ? files[1] : "";

  auto input = readInput(in);
  if (!input) return fail("cannot read " + (in.empty() ? std::string("standard input") : in));

  std::string result, why;
  if (encrypting) {
    // Refuse what the app could not read: it would start with an empty configuration.
    if (!SettingCipher::isUtf8(*input)) return fail("input is not UTF-8 text");
    auto plist = plat::Value::fromPlist(*input, &why);
    if (!plist) return fail("input is not a property list: " + why);
    if (!plist->isDictionary()) return fail("input property list has no dictionary at its root");
    auto enc = SettingCipher::encrypt(*input, *key, *iv, &why);
    if (!enc) return fail(why);
    result = std::move(*enc);
  } else {
    auto dec = SettingCipher::decrypt(*input, *key, *iv, &why);
    if (!dec) return fail("input " + why);
    // A wrong IV garbles only the first block; the XML declaration usually shows it.
    auto plist = plat::Value::fromPlist(*dec, &why);
    if (!plist || !plist->isDictionary())
      return fail("decrypted text is not a property list with a dictionary root (wrong key or IV?)");
    result = std::move(*dec);
  }

  if (out.empty() || out == "-") {
    if (!writeAll(STDOUT_FILENO, result))
      return fail(std::string("cannot write standard output: ") + std::strerror(errno));
    return 0;
  }
  // The decrypted list holds the app's secrets: owner-only.
  std::string err;
  if (!plat::writeFileAtomically(out, result, encrypting ? 0644 : 0600, &err)) return fail("cannot write " + err);
  return 0;
}
