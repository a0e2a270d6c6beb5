// The native member page: the shared frame with its own keys; its content
// follows with its own issue.
#pragma once

#include "pages/NativePage.h"

class PersonViewController : public NativePage {
 public:
  PersonViewController() : NativePage("PersonViewController", NativePageKeys::member()) {}
};
