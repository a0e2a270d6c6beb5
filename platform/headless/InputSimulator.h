// Pointer input for tests, through the shared TouchRouter, on the headless run
// loop's virtual clock: a tap, a drag from A to B over time, a long press.
// Points are in window (screen) coordinates.
#pragma once

#include "platform/headless/HeadlessRunLoop.h"
#include "platform/ui/Geometry.h"

namespace plat {
class View;
}

namespace plat::headless {

class InputSimulator {
 public:
  explicit InputSimulator(HeadlessRunLoop& loop) : loop_(loop) {}

  void tap(Point p, double hold = 0.05);
  // Taps the centre of the view (as it lies on screen, transforms included).
  void tapView(const View& v);
  // Down at `from`, `steps` moves evenly to `to` over `duration`, up at `to`.
  void drag(Point from, Point to, double duration = 0.3, int steps = 10);
  void longPress(Point p, double hold = 1.0);
  // Two taps 0.1 s apart, as a double click gives them.
  void doubleTap(Point p);
  // Two fingers about `centre`, from scale 1 to `scale` in `steps` over `duration`.
  void pinch(Point centre, double scale, double duration = 0.3, int steps = 5);

  // The single steps, for gestures the helpers above do not cover.
  void down(Point p);
  void moveTo(Point p, double afterSeconds);
  void up(double afterSeconds = 0);
  void cancel();

 private:
  HeadlessRunLoop& loop_;
  Point at_;
};

}  // namespace plat::headless
