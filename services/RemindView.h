// The hint box of the face screens: an orange-bordered rounded box with the
// warning picture and "请正对手机" (face the phone straight on).
#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class RemindView : public plat::View {
 public:
  explicit RemindView(plat::Rect frame);
  std::shared_ptr<plat::ImageView> imageView;
  std::shared_ptr<plat::Label> label;
  const char* kind() const override { return "RemindView"; }
};
