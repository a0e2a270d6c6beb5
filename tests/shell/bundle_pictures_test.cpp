// Every picture and resource that the system's code asks the bundle for by a
// fixed name is in the bundle the build assembles: the names are read out of
// the sources themselves, so a new name without its file fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What the code asks for: pictures by name, other resources by name and type,
// and the configuration keys whose values it loads as pictures.
struct Asked {
  std::map<std::string, std::string> pictures;   // name -> where it was asked for
  std::map<std::string, std::string> resources;  // "name|type" -> where
  std::map<std::string, std::string> pictureKeys;
};

Asked askedBySources() {
  static const std::regex named(R"re(Image::named\("([^"]+)"\))re");
  static const std::regex namedConstant(R"re(Image::named\((k\w+)\))re");
  static const std::regex constant(R"re(\b(k\w+) = "([^"]+)")re");
  static const std::regex namedByKey(R"re(Image::named\(GetPlist::enumText\("(\w+)"\)\))re");
  static const std::regex resource(R"re(pathForResource\("([^"]+)",\s*"([^"]*)"\))re");
  // The share sheet's rows: a title and the row's picture name.
  static const std::regex shareRow(R"re(YItem::initWithTitle\("[^"]*",\s*"([^"]+)"\))re");
  Asked asked;
  std::map<std::string, std::string> constants;
  std::map<std::string, std::string> constantUses;
  const fs::path root = testsupport::sourceDir();
  for (const char* dir : {"base", "shell", "web", "frames", "services", "accounts", "pages", "platform"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string text = read(entry.path());
      const std::string where = fs::relative(entry.path(), root).string();
      auto each = [&](const std::regex& re, auto&& take) {
        for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) take(*it);
      };
      each(named, [&](const std::smatch& m) { asked.pictures.emplace(m[1], where); });
      each(shareRow, [&](const std::smatch& m) { asked.pictures.emplace(m[1], where); });
      each(namedConstant, [&](const std::smatch& m) { constantUses.emplace(m[1], where); });
      each(constant, [&](const std::smatch& m) { constants.emplace(m[1], m[2]); });
      each(namedByKey, [&](const std::smatch& m) { asked.pictureKeys.emplace(m[1], where); });
      each(resource, [&](const std::smatch& m) { asked.resources.emplace(m.str(1) + "|" + m.str(2), where); });
    }
  }
  for (const auto& [name, where] : constantUses)
    if (auto it = constants.find(name); it != constants.end()) asked.pictures.emplace(it->second, where);
  return asked;
}

TEST(BundlePictures, EveryNameTheCodeAsksForIsInTheBuiltBundle) {
  const std::string bundle = std::string(APPSHELL_BINARY_DIR) + "/bundle";
  std::string error;
  ASSERT_TRUE(plat::Bundle::setMain(bundle, &error)) << error;
  plat::Screen::main().setProfile("iphone8");
  const Asked asked = askedBySources();
  // The scan itself finds the names (of the shapes that the code writes).
  for (const char* known : {"clean.gif", "logout.png", "qrcodClose", "back", "hud.gif", "MyNewlauchImg.png", "moment"})
    EXPECT_TRUE(asked.pictures.count(known)) << known << " was not found in the sources";
  EXPECT_TRUE(asked.resources.count("refresh|gif"));
  EXPECT_TRUE(asked.pictureKeys.count("BackBtn"));

  for (const auto& [name, where] : asked.pictures)
    EXPECT_TRUE(plat::Image::named(name)) << "no picture \"" << name << "\" (" << where << ") in " << bundle;
  for (const auto& [key, where] : asked.resources) {
    const std::string name = key.substr(0, key.find('|')), type = key.substr(key.find('|') + 1);
    EXPECT_TRUE(plat::Bundle::main().pathForResource(name, type))
        << "no resource \"" << name << "\" of type \"" << type << "\" (" << where << ") in " << bundle;
  }
  // The pictures that the bundled configuration names.
  std::optional<plat::Value> config =
      plat::Value::fromPlist(read(testsupport::sourceDir() + "/resources/setting.plist"));
  ASSERT_TRUE(config);
  for (const auto& [key, where] : asked.pictureKeys) {
    const plat::Value& value = (*config)[key];
    if (!value.isString() || value.asString().empty()) continue;
    EXPECT_TRUE(plat::Image::named(value.asString()))
        << "no picture \"" << value.asString() << "\" for " << key << " (" << where << ") in " << bundle;
  }
}

// The animations lie over other views (the loading indicator's over a clear
// panel on the page): between their shapes (the corners, the middle of a
// spinner's ring) every frame is transparent.
TEST(BundlePictures, TheAnimationsHaveNoGroundOfTheirOwn) {
  ASSERT_TRUE(plat::Bundle::setMain(std::string(APPSHELL_BINARY_DIR) + "/bundle"));
  for (const char* name : {"refresh.gif", "clean.gif", "hud.gif"}) {
    SCOPED_TRACE(name);
    plat::ImagePtr image = plat::Image::named(name);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isAnimated());
    const int w = image->pixelWidth(), h = image->pixelHeight();
    for (std::size_t f = 0; f < image->frameCount(); ++f)
      for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
        EXPECT_EQ(image->pixelAt(x, y, f).a, 0) << "frame " << f << " at " << x << "," << y;
  }
  for (const char* name : {"refresh.gif", "hud.gif"}) {
    SCOPED_TRACE(name);
    plat::ImagePtr spinner = plat::Image::named(name);
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->pixelAt(spinner->pixelWidth() / 2, spinner->pixelHeight() / 2).a, 0);
  }
}

}  // namespace
