/*
 * Draws a pull-to-refresh header from a bundled picture and a text label. The views are created
 * once in prepare, laid out in placeSubviews, and the label's text follows the state changes that
 * arrive through setState. The view tree owns both views while the header holds weak references,
 * so each later step locks them and gives up when one it needs is gone.
 */
#include "base/MyDIYHeader.h"

#include "base/GetPlist.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageSizeReader.h"

namespace {

std::optional<std::string> refreshImagePath() { return plat::Bundle::main().pathForResource("refresh", "gif"); }

}  // namespace

std::shared_ptr<MyDIYHeader> MyDIYHeader::headerWithRefreshingAction(std::function<void()> action) {
  return plat::RefreshHeader::make<MyDIYHeader>(std::move(action));
}

void MyDIYHeader::prepare() {
  plat::RefreshHeader::prepare();
  // Only the height is imposed; position and width stay as the base class left them.
  setFrame(plat::Rect(frame().x(), frame().y(), frame().width(), kHeight));
  auto image = std::make_shared<plat::ImageView>();
  image->setContentMode(plat::ContentMode::AspectFit);
  image->setClipsToBounds(true);
  if (auto path = refreshImagePath()) image->setImage(plat::Image::fromFile(*path, 1));
  // The member is weak, so the local pointer keeps the view alive until addSubview takes it.
  headerImage_ = image;
  addSubview(image);
  auto text = std::make_shared<plat::Label>();
  text->setTextColor(plat::Color::black());
  text->setFont(16, true);
  text->setTextAlignment(plat::TextAlignment::Center);
  label_ = text;
  addSubview(text);
  // setState changes the text only on a transition, so the starting text is set here.
  text->setText(kIdleText);
}

void MyDIYHeader::placeSubviews() {
  plat::RefreshHeader::placeSubviews();
  auto image = headerImage_.lock();
  auto text = label_.lock();
  if (!image || !text) return;
  auto path = refreshImagePath();
  // The size is read again at each layout pass. The reader takes an address, hence the file scheme
  // before the path.
  const plat::Size size = path ? getImageSizeWithURL("file://" + *path) : plat::Size{};
  // A missing or unreadable picture has no width (rather than a division by zero).
  const double imageWidth = size.height > 0 ? size.width / size.height * kImageHeight : 0;
  const plat::Rect b = bounds();
  // The setting is looked up at layout time, so both views exist whatever it says and the label is
  // merely hidden.
  if (GetPlist::isEqual("refreshType", "0")) {
    text->setHidden(false);
    const double w = 0.4 * b.width();
    // With bounds 320 wide starting at 0, the label is 128 wide and begins at 96. The picture's
    // centre then lies at 66, 30 points left of the label's edge. The label must be framed first,
    // because the picture is placed from it.
    text->setFrame(plat::Rect(b.midX() - w / 2, b.midY() - b.height() / 2, w, b.height()));
    image->setFrame(plat::Rect(0, 0, imageWidth, kImageHeight));
    image->setCenter({text->frame().x() - 30, b.height() / 2});
  } else {
    text->setHidden(true);
    image->setFrame(plat::Rect(0, 0, imageWidth, kImageHeight));
    image->setCenter({b.midX(), b.midY()});
  }
}

void MyDIYHeader::setState(State state) {
  // The comparison has to come before the base call, which takes over the new state. A repeated
  // state skips the base class's work as well.
  if (state == this->state()) return;
  plat::RefreshHeader::setState(state);
  auto text = label_.lock();
  if (!text) return;
  switch (state) {
    case State::Idle:
      text->setText(kIdleText);
      break;
    case State::Pulling:
      text->setText(kPullingText);
      break;
    case State::Refreshing:
      text->setText(kRefreshingText);
      break;
    // Other states keep the text last shown.
    default:
      break;
  }
}

plat::Size MyDIYHeader::getImageSizeWithURL(const std::string& address) {
  return plat::ImageSizeReader::imageSizeWithURL(address);
}
plat::Size MyDIYHeader::getPNGImageSizeWithRequest(const plat::HttpRequest& request) {
  return plat::ImageSizeReader::pngSizeWithRequest(request);
}
plat::Size MyDIYHeader::getGIFImageSizeWithRequest(const plat::HttpRequest& request) {
  return plat::ImageSizeReader::gifSizeWithRequest(request);
}
plat::Size MyDIYHeader::getJPGImageSizeWithRequest(const plat::HttpRequest& request) {
  return plat::ImageSizeReader::jpgSizeWithRequest(request);
}
