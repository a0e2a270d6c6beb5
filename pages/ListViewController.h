// The native list page.
#pragma once

#include "pages/NativePage.h"

class ListViewController : public NativePage {
 public:
  ListViewController() : NativePage("ListViewController") {}
};
