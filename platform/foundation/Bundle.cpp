#include "platform/foundation/Bundle.h"

#include <filesystem>

#include "platform/foundation/AppFolders.h"

namespace plat {

namespace {
Bundle& mainStorage() {
  static Bundle b;
  return b;
}

// True when a relative resource name stays inside the bundle.
bool safeName(std::string_view name) {
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return name.find('\0') == std::string_view::npos;
}
}  // namespace

Bundle::Bundle(std::string directory) : dir_(std::move(directory)) { load(nullptr); }

bool Bundle::load(std::string* error) {
  info_ = Value::dictionary();
  auto text = readFile(dir_ + "/Info.plist");
  if (!text) {
    if (error) *error = "no Info.plist in bundle " + dir_;
    return false;
  }
  std::string why;
  auto v = Value::fromPlist(*text, &why);
  if (!v || !v->isDictionary()) {
    if (error) *error = "unreadable Info.plist in bundle " + dir_ + (why.empty() ? "" : ": " + why);
    return false;
  }
  info_ = std::move(*v);
  return true;
}

bool Bundle::setMain(const std::string& directory, std::string* error) {
  Bundle b;
  // Absolute and canonical once, here: resource paths and the file addresses
  // made of them stay the same whatever the working folder, and compare equal to
  // the bundle's own addresses however the folder was named on the command line.
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(directory, ec);
  if (!ec) dir = std::filesystem::weakly_canonical(dir, ec);
  b.dir_ = ec ? directory : dir.string();
  while (b.dir_.size() > 1 && b.dir_.back() == '/') b.dir_.pop_back();
  if (!b.load(error)) return false;
  mainStorage() = std::move(b);
  return true;
}

Bundle& Bundle::main() { return mainStorage(); }

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type) const {
  if (dir_.empty() || name.empty() || !safeName(name) || !safeName(type) || type.find('/') != std::string_view::npos)
    return std::nullopt;
  std::string path = dir_;
  if (name.front() != '/') path += '/';
  path += name;
  if (!type.empty()) {
    path += '.';
    path += type;
  }
  if (!fileExists(path)) return std::nullopt;
  return path;
}

std::optional<std::string> Bundle::contentsOfResource(std::string_view name, std::string_view type) const {
  auto p = pathForResource(name, type);
  if (!p) return std::nullopt;
  return readFile(*p);
}

std::string Bundle::displayName() const {
  std::string n = info_["CFBundleDisplayName"].asString();
  return n.empty() ? info_["CFBundleName"].asString() : n;
}

}  // namespace plat
