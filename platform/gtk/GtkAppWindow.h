// The desktop window: one undecorated GTK window of the screen profile's size in
// points. A drawing area paints the app's view trees; each live web view's real
// widget lies over its view's frame, hidden while the view is hidden or in no
// tree; pointer input goes to the view trees first. The window can be saved as
// a PNG of the profile's pixel size, web pages included.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace plat::gtk {

enum class PointerPhase { Began, Moved, Ended, Cancelled };

class GtkAppWindow {
 public:
  GtkAppWindow(Size points, double scale, const std::string& title);
  ~GtkAppWindow();
  GtkAppWindow(const GtkAppWindow&) = delete;
  GtkAppWindow& operator=(const GtkAppWindow&) = delete;

  // The view trees to show, back to front (the app's windows).
  void setRoots(std::function<std::vector<std::shared_ptr<View>>()> roots) { roots_ = std::move(roots); }
  // Draws one tree in points; without one each view's background is filled.
  void setTreeDrawer(std::function<void(cairo_t*, View&)> draw) { draw_ = std::move(draw); }
  // Pointer input in window points; answer true to keep the event from the web
  // widgets (the touch belongs to a native view).
  void setPointerHandler(std::function<bool(PointerPhase, Point, double time)> handler) {
    pointer_ = std::move(handler);
  }
  // Called when the user closes the window.
  void setCloseHandler(std::function<void()> handler) { close_ = std::move(handler); }

  void present();
  // Places the web widgets and redraws now (also done on every frame tick).
  void sync();
  // The whole window (trees and web pages) as a PNG of points x scale pixels;
  // `done` gets whether it was written, and why not.
  void saveScreenshot(const std::string& path, std::function<void(bool ok, std::string error)> done);

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  Size size() const { return points_; }
  double scale() const { return scale_; }

 private:
  static void onDraw(GtkDrawingArea*, cairo_t*, int, int, gpointer);
  static gboolean onEvent(GtkEventControllerLegacy*, GdkEvent*, gpointer);
  static gboolean onTick(gpointer);
  bool inShownTree(const View& v) const;

  Size points_;
  double scale_;
  GtkWidget* window_ = nullptr;
  GtkWidget* overlay_ = nullptr;
  GtkWidget* canvas_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  guint tick_ = 0;
  std::function<std::vector<std::shared_ptr<View>>()> roots_;
  std::function<void(cairo_t*, View&)> draw_;
  std::function<bool(PointerPhase, Point, double)> pointer_;
  std::function<void()> close_;
  bool pointerToNative_ = false;
};

}  // namespace plat::gtk
