// The native category page.
#pragma once

#include "pages/NativePage.h"

class ClassificationListViewController : public NativePage {
 public:
  ClassificationListViewController() : NativePage("ClassificationListViewController") {}
};
