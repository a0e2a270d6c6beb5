/*
 * Finds the vision library on disk, loads it and hands out its table of functions. The candidate
 * paths are tried in order, and the first library whose entry function returns a table with the
 * expected abi wins. The outcome is then held for the rest of the process, so a failed load is not
 * tried again.
 */
#include "platform/media/VisionModule.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/foundation/Log.h"

namespace plat {

namespace {

std::vector<std::string> modulePaths() {
  std::vector<std::string> paths;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) paths.push_back((exe.parent_path() / APPSHELL_VISION_MODULE_FROM_EXE).lexically_normal().string());
  paths.push_back(APPSHELL_VISION_MODULE);
  return paths;
}

}  // namespace

const AppshellVisionFunctions* loadVisionModule(const std::vector<std::string>& paths, std::string& error) {
  error.clear();
  for (const std::string& path : paths) {
    std::error_code ec;
    if (!error.empty()) error += "; ";
    if (!std::filesystem::exists(path, ec)) {
      error += "no " + path;
      continue;
    }
    // RTLD_NOW makes an unresolved symbol fail here, where the next path can still be tried, and
    // not at a later call through the table.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      error += why ? why : "cannot load " + path;
      continue;
    }
    auto entry = reinterpret_cast<AppshellVisionEntry>(dlsym(lib, APPSHELL_VISION_ENTRY));
    const AppshellVisionFunctions* functions = entry ? entry() : nullptr;
    // The abi is checked before the table leaves this function, because the layout of its other
    // fields is agreed only for a matching number.
    if (!functions || functions->abi != APPSHELL_VISION_ABI) {
      error += path + " is not a vision module of this version";
      dlclose(lib);
      continue;
    }
    // Kept loaded for the life of the process.
    error.clear();
    return functions;
  }
  return nullptr;
}

const AppshellVisionFunctions* visionModule() {
  static const AppshellVisionFunctions* const functions = [] {
    std::string error;
    const AppshellVisionFunctions* loaded = loadVisionModule(modulePaths(), error);
    if (!loaded) logf("vision module could not be loaded (%s): no faces or barcodes are found", error.c_str());
    return loaded;
  }();
  return functions;
}

}  // namespace plat
