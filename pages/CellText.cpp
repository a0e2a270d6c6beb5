/*
 * Builds the rich text lines and small pictures that the native cells show. A cell turns its items
 * into LineSpecs with lineOf and passes them to buildLines, which fetches and assembles on the
 * worker pool and returns to the main queue, where the cell calls applyLine on its labels. The
 * image memory cache is what the calls share, so a small picture already fetched at the same size
 * can be used again.
 */
#include "pages/CellText.h"

#include <algorithm>
#include <cmath>

#include "base/ImageExtras.h"
#include "pages/NativeLayout.h"
#include "platform/foundation/EventLoop.h"
#include "platform/net/HttpClient.h"
#include "services/ImageCache.h"
#include "services/ImageDownloader.h"
#include "services/ImageManager.h"

namespace CellText {

LineSpec lineOf(const ListImgItemModel& item) {
  return {item.imgleft,       item.imgleftwidth,   item.imgleftheight, item.imgright,
          item.imgrightwidth, item.imgrightheight, item.text};
}

plat::ImagePtr thumbnail(const std::string& url, double side) {
  // The whole number goes into the cache key, so sides 30.2 and 30.9 share the entry "#thumb30". A
  // side of 0.6 becomes 0 and ends here without a request.
  side = std::floor(side);
  if (side < 1 || !ImageDownloader::isFetchable(url)) return nullptr;
  const std::string key = url + "#thumb" + std::to_string(static_cast<int>(side));
  if (plat::ImagePtr kept = ImageCache::shared().imageFromMemory(key)) return kept;
  plat::HttpRequest request;
  request.url = url;
  const plat::HttpResult result = plat::HttpClient::perform(request);
  if (!result.ok() || result.response.status != 200 || result.response.body.empty()) return nullptr;
  plat::ImagePtr image = ImageExtras::getThumImgOfImgIOWithData(result.response.body, side);
  // Only a decoded picture is stored, so an address that failed is tried again at the next call.
  if (image) ImageCache::shared().storeImage(key, image, std::string(), false);
  return image;
}

namespace {

// A small picture reduced to its longer side.
plat::ImagePtr smallImage(const std::string& url, double width, double height) {
  return thumbnail(url, width > height ? width : height);
}

}  // namespace

plat::RichText textWithLine(const LineSpec& line) {
  plat::RichText text;
  if (!line.imgleft.empty()) text.appendImage(smallImage(line.imgleft, line.imgleftwidth, line.imgleftheight));
  text.appendText(line.text);
  if (!line.imgright.empty()) text.appendImage(smallImage(line.imgright, line.imgrightwidth, line.imgrightheight));
  return text;
}

void buildLines(std::vector<LineSpec> lines, std::function<void(std::vector<plat::RichText>)> done) {
  // The lambda is mutable so that done can be moved on to the main queue. The texts sit behind a
  // shared pointer, which keeps the inner lambda copyable and still lets it move the vector out.
  // With no lines, done is still called, with an empty list.
  plat::dispatchBackground([lines = std::move(lines), done = std::move(done)]() mutable {
    auto texts = std::make_shared<std::vector<plat::RichText>>();
    for (const LineSpec& l : lines) texts->push_back(textWithLine(l));
    plat::dispatchMain([texts, done = std::move(done)] { done(std::move(*texts)); });
  });
}

plat::TextAlignment alignmentOfType(const std::string& type) {
  const std::string suffix = "_subleft";
  // The length is checked first because the subtraction is unsigned and would wrap for a short
  // type. In "piclistimgright_subleft", 23 characters long, the comparison starts at 15.
  const bool left =
      type.size() >= suffix.size() && type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0;
  return left ? plat::TextAlignment::Left : plat::TextAlignment::Right;
}

void loadImage(const std::shared_ptr<plat::ImageView>& view, const std::string& url, plat::ImagePtr placeholder) {
  RemoteImageView::setImageWithURL(view, url, std::move(placeholder));
}

std::shared_ptr<plat::RichTextLabel> makeLabel(plat::Rect frame) {
  auto label = plat::View::make<plat::RichTextLabel>(frame);
  label->setDisplaysAsynchronously(true);
  return label;
}

void applyLine(plat::RichTextLabel& label, plat::RichText text, plat::Size container, int maxRows, double textsize,
               const std::string& colour, plat::TextAlignment alignment) {
  // The container is used as given, so callers pass scaled sizes, while textsize is the raw value
  // from the JSON and is scaled below.
  label.setTextLayout(plat::TextLayout{plat::TextContainer{container, maxRows}, std::move(text)});
  label.setFont(NativeLayout::aW(textsize));
  label.setTextColor(NativeLayout::colour(colour));
  label.setTextAlignment(alignment);
}

}  // namespace CellText
