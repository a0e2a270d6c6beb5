// The native home page.
#pragma once

#include "pages/NativePage.h"

class MainViewController : public NativePage {
 public:
  MainViewController() : NativePage("MainViewController") {}
};
