// The desktop window: one undecorated GTK window of the screen profile's size in
// points showing every app window (plat::Window::allWindows, back to front). A
// drawing area paints the view trees; each live web view's real widget lies over
// its view's frame, hidden while the view is hidden or in no window; native views
// that lie above a web view in the tree are painted again on a layer over the
// web widgets. Pointer input goes to the TouchRouter; a touch that begins on a
// web view also reaches the page. The window can be saved as a PNG of the
// profile's pixel size, web pages included.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace plat::gtk {

class GtkAppWindow {
 public:
  GtkAppWindow(Size points, double scale, const std::string& title);
  ~GtkAppWindow();
  GtkAppWindow(const GtkAppWindow&) = delete;
  GtkAppWindow& operator=(const GtkAppWindow&) = delete;

  // Called when the user closes the window.
  void setCloseHandler(std::function<void()> handler) { close_ = std::move(handler); }

  void present();
  // Places the web widgets and redraws now (also done on every frame tick).
  void sync();
  // The whole window (trees and web pages) as a PNG of points x scale pixels;
  // `done` gets whether it was written, and why not.
  void saveScreenshot(const std::string& path, std::function<void(bool ok, std::string error)> done);

  // Gives the window a new size in points (the screen turned between its
  // portrait and landscape sizes).
  void setSize(Size points);

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  Size size() const { return points_; }
  double scale() const { return scale_; }

 private:
  static void onDraw(GtkDrawingArea*, cairo_t*, int, int, gpointer);
  static void onDrawAbove(GtkDrawingArea*, cairo_t*, int, int, gpointer);
  static gboolean onEvent(GtkEventControllerLegacy*, GdkEvent*, gpointer);
  static gboolean onTick(gpointer);
  bool inShownWindow(const View& v) const;
  // True when the touch at `p` belongs to a native view, not to a web page.
  bool nativeAt(Point p) const;

  Size points_;
  double scale_;
  GtkWidget* window_ = nullptr;
  GtkWidget* overlay_ = nullptr;
  GtkWidget* canvas_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  GtkWidget* above_ = nullptr;
  guint tick_ = 0;
  std::function<void()> close_;
  bool pointerToNative_ = false;
};

}  // namespace plat::gtk
