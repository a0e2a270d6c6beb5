// The native category page: the shared frame with its own keys; its content
// follows with its own issue.
#pragma once

#include "pages/NativePage.h"

class ClassificationListViewController : public NativePage {
 public:
  ClassificationListViewController() : NativePage("ClassificationListViewController", NativePageKeys::linkage()) {}
};
