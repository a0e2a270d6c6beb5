// The native member page.
#pragma once

#include "pages/NativePage.h"

class PersonViewController : public NativePage {
 public:
  PersonViewController() : NativePage("PersonViewController") {}
};
