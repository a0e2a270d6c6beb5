// The native list page: the shared frame with its own keys; its content
// follows with its own issue.
#pragma once

#include "pages/NativePage.h"

class ListViewController : public NativePage {
 public:
  ListViewController() : NativePage("ListViewController", NativePageKeys::list()) {}
};
