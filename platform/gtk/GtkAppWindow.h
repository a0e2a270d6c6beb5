// The desktop window: one undecorated GTK window of the screen profile's size in
// points showing every app window (plat::Window::allWindows, back to front).
//
// What the window shows follows the view trees exactly. The trees are cut into
// layers at their web views, in painting order: a drawing layer holds the native
// views painted before the first web view, then comes that web view's real
// widget, then a drawing layer with what is painted after it, and so on. The
// layers and widgets are stacked in that order, so a native view above a page in
// the tree covers it, and a page inserted below another lies below it. Each web
// widget sits in a clipping box (the intersection of its clipping ancestors and
// the screen), is drawn with its views' transform (scaled, not resized) and
// their combined alpha, and is not shown while any of its views is hidden or
// transparent, or outside the window's trees.
//
// Pointer input: the TouchRouter sees every touch; a touch, hover or scroll
// whose topmost view under the pointer is native never reaches a page, and
// GTK hands the rest to the topmost shown web widget there. Once a recognizer
// of the views has taken a touch that began on a page (a long press that
// fired), the page loses it: no more moves, and its release makes no click.
//
// The window can be saved as a PNG of the profile's pixel size, composed as
// it is stacked: the same drawing layers, and each page's own rendering in its
// widget's clipping box, transform and alpha.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace plat::gtk {

class GtkWebView;

class GtkAppWindow {
 public:
  GtkAppWindow(Size points, double scale, const std::string& title);
  ~GtkAppWindow();
  GtkAppWindow(const GtkAppWindow&) = delete;
  GtkAppWindow& operator=(const GtkAppWindow&) = delete;

  // Called when the user closes the window.
  void setCloseHandler(std::function<void()> handler) { close_ = std::move(handler); }

  void present();
  // Gives the window a new size in points (a rotated screen); the trees keep
  // their own frames.
  void setSize(Size points);
  // Places the web widgets and redraws now (also done at the start of the
  // frame after any change of the trees).
  void sync();
  // The whole window (trees and web pages) as a PNG of points x scale pixels;
  // `done` gets whether it was written, and why not.
  void saveScreenshot(const std::string& path, std::function<void(bool ok, std::string error)> done);
  // The same picture as an image at the window's scale; `done` runs on the main thread.
  void captureImage(std::function<void(ImagePtr)> done);

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  Size size() const { return points_; }
  double scale() const { return scale_; }

 private:
  // Where a shown web view's widget goes, in window points.
  struct Placement {
    Rect clip;     // the clipping box
    Point origin;  // where the page's top-left corner lands
    double scaleX = 1, scaleY = 1;
    double opacity = 1;
    bool takesInput = true;
  };
  static void onDrawLayer(GtkDrawingArea*, cairo_t*, int, int, gpointer);
  static gboolean onEvent(GtkEventControllerLegacy*, GdkEvent*, gpointer);
  static gboolean onTick(GtkWidget*, GdkFrameClock*, gpointer);
  static void onDisplayChanged(void* self, const View* changed);
  // Frames from the next one on, until one finds nothing more to draw.
  void startFrames();
  // While every animation under way is unseen: a frame when the next one
  // waiting for its delay begins.
  void wakeAtNextBegin();
  // True when the topmost view under `p` (window points) is a native one.
  bool nativeAt(Point p) const;
  // The current touch is taken from the page it began on (once per touch).
  void cancelPagePress();
  // Where a scroll event happens, in window points.
  static std::optional<Point> scrollPosition(GdkEvent* event);
  // A scroll event over the native views goes to the scroll view under `at`.
  static void routeWheel(GdkEvent* event, Point at);
  // Points a wheel notch scrolls, as the web engine scrolls a page.
  static constexpr double kWheelStep = 40;
  GtkWidget* layer(std::size_t index);
  GtkWidget* boxFor(GtkWebView& web);
  void place(GtkWebView& web, GtkWidget* box, const Placement& at);
  void dropStaleBoxes();
  static void drawLayer(cairo_t* cr, int index, std::vector<const View*>* shown = nullptr);
  // Marks the layers that show the views changed since the last frame, or
  // every used layer when a change may reach anywhere.
  void markChangedLayers(std::size_t layersUsed);
  // Each shown page's own rendering as PNG, then `then` with them.
  void snapshotPages(std::function<void(const std::map<GtkWebView*, Bytes>& pages)> then);
  // The window as stacked now, with the pages' images (the caller destroys it).
  cairo_surface_t* compose(const std::map<GtkWebView*, Bytes>& pages);

  Size points_;
  double scale_;
  // GTK owns these widgets: the window is a toplevel until gtk_window_destroy,
  // and the others belong to their parent (the stack to the window, layers and
  // boxes to the stack).
  GtkWidget* window_ = nullptr;
  GtkWidget* stack_ = nullptr;      // layers and clipping boxes, back to front
  std::vector<GtkWidget*> layers_;  // drawing layers, layer i below web view i
  // For each layer: the views its last drawing showed, and whether it is to
  // be drawn again. A frame redraws only the layers showing a changed view.
  struct LayerContent {
    std::vector<const View*> shown;  // sorted
    bool stale = true;
  };
  std::vector<LayerContent> content_;
  std::vector<const View*> changed_;         // views changed since the last sync
  bool changedAll_ = true;                   // a change that may reach every layer
  bool animated_ = false;                    // a run of animations drew frames
  std::vector<GtkWebView*> reached_;         // the web views the layers were cut at
  std::map<GtkWebView*, GtkWidget*> boxes_;  // each web view's clipping box
  // The shown web views back to front, where their widgets were placed.
  std::vector<std::pair<GtkWebView*, Placement>> shown_;
  guint tick_ = 0;  // the frame callback that syncs changed trees, while one is due
  guint wake_ = 0;  // the timeout of wakeAtNextBegin
  // Frames of the present run of animations, for the frame log
  // (APPSHELL_FRAME_LOG set): the first and last frame times and the longest
  // gap between two frames, in microseconds.
  struct FrameRun {
    gint64 first = 0, last = 0, longest = 0;
    gint64 drawing = 0;  // spent drawing layers
    int frames = 0, layersDrawn = 0;
  };
  void countFrame(gint64 frameTime, bool animating);
  bool frameLog_ = false;
  FrameRun run_;
  int framesInAll_ = 0;
  std::function<void()> close_;
  bool pointerToNative_ = false;
  bool pressCancelled_ = false;  // the current touch was taken from its page
};

}  // namespace plat::gtk
