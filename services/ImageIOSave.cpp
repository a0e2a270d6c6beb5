/*
 * Stores a picture either as encoded bytes or as ASCII text, with a matching reader for each form.
 * Both forms share pathForName, so a text written under an image's name replaces it, and the
 * reader has to match the last writer.
 */
#include "services/ImageIOSave.h"

#include <cctype>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "services/SafeFileName.h"

std::string ImageIOSave::pathForName(const std::string& name) {
  return plat::AppFolders::caches() + "/" + SafeFileName::component(name);
}

std::string ImageIOSave::imageData(const plat::ImagePtr& image) {
  if (!image) return {};
  std::string data = image->jpegData(0.6);
  return data.empty() ? image->pngData() : data;
}

bool ImageIOSave::writeImage(const plat::ImagePtr& image, const std::string& withName) {
  const std::string data = imageData(image);
  // A null image also ends here, leaving a file already kept under the name untouched.
  if (data.empty()) return false;
  std::string error;
  if (plat::writeFileAtomically(pathForName(withName), data, 0600, &error)) return true;
  plat::logf("ImageIOSave: %s", error.c_str());
  return false;
}

bool ImageIOSave::writeImageStr(const std::string& text, const std::string& withName) {
  // The cast matters where char is signed: bytes above 0x7f would be negative there and pass the
  // test.
  for (char c : text)
    if (static_cast<unsigned char>(c) > 0x7f) return false;
  return plat::writeFileAtomically(pathForName(withName), text);
}

plat::ImagePtr ImageIOSave::readImageWithname(const std::string& name) {
  return plat::Image::fromFile(pathForName(name), 1);
}

plat::ImagePtr ImageIOSave::readImageStrWithname(const std::string& name) {
  const std::optional<std::string> text = plat::readFile(pathForName(name));
  if (!text) return nullptr;
  // Padding is dropped with the other skipped characters and rebuilt from the length: "QUI="
  // becomes "QUI" and gets its "=" back, while six letters get two.
  std::string alphabet;
  for (char c : *text)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/') alphabet += c;
  if (alphabet.size() % 4 == 1) alphabet.pop_back();  // a lone sextet holds no byte
  while (alphabet.size() % 4) alphabet += '=';
  const std::optional<plat::Bytes> bytes = plat::base64::decode(alphabet);
  if (!bytes) return nullptr;
  return plat::Image::fromData(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}
