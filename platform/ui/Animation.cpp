#include "platform/ui/Animation.h"

#include "platform/foundation/EventLoop.h"

namespace plat {

namespace {
int gInFlight = 0;
}

void animate(double duration, AnimationChanges changes, AnimationCompletion completion) {
  animate(duration, 0, std::move(changes), std::move(completion));
}

void animate(double duration, double delay, AnimationChanges changes, AnimationCompletion completion) {
  if (changes) changes();
  ++gInFlight;
  auto done = [completion = std::move(completion)] {
    --gInFlight;
    if (completion) completion(true);
  };
  double total = (duration > 0 ? duration : 0) + (delay > 0 ? delay : 0);
  if (total > 0)
    dispatchAfter(total, std::move(done));
  else
    dispatchMain(std::move(done));
}

int animationsInFlight() { return gInFlight; }

}  // namespace plat
