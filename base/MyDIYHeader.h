// The app's pull-to-refresh header: the bundle's animated "refresh" picture
// and, with `refreshType` "0", a label that tells the user what a pull does
// ("下拉可以刷新", "松开立即刷新", "正在加载数据..."). It sits on any platform
// scroll surface: a web view (the web container's pages) or a native scroll
// view (the native pages' collection views).
//
// The image-size readers read an image's size from a few header bytes with a
// "Range" request (see plat::ImageSizeReader); the header itself only reads
// its bundle file with them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshHeader.h"

class MyDIYHeader : public plat::RefreshHeader {
 public:
  static constexpr double kHeight = 50;
  static constexpr double kImageHeight = 30;
  static constexpr const char* kIdleText = "下拉可以刷新";
  static constexpr const char* kPullingText = "松开立即刷新";
  static constexpr const char* kRefreshingText = "正在加载数据...";

  // A prepared header whose refreshing runs `action` (the owner's reload).
  static std::shared_ptr<MyDIYHeader> headerWithRefreshingAction(std::function<void()> action);
  explicit MyDIYHeader(std::function<void()> action = {}) : plat::RefreshHeader(std::move(action)) {}

  void prepare() override;
  void placeSubviews() override;
  void setState(State state) override;

  plat::ImageView* headerImage() const { return headerImage_.lock().get(); }
  plat::Label* label() const { return label_.lock().get(); }

  // Image sizes in pixels; zero when none can be read. Remote addresses block
  // the calling thread: never call these with one on the main thread.
  static plat::Size getImageSizeWithURL(const std::string& address);
  static plat::Size getPNGImageSizeWithRequest(const plat::HttpRequest& request);
  static plat::Size getGIFImageSizeWithRequest(const plat::HttpRequest& request);
  static plat::Size getJPGImageSizeWithRequest(const plat::HttpRequest& request);

  const char* kind() const override { return "MyDIYHeader"; }

 private:
  // Held by the header's view tree.
  std::weak_ptr<plat::ImageView> headerImage_;
  std::weak_ptr<plat::Label> label_;
};
