#include "platform/gtk/GtkAppWindow.h"

#include <cmath>
#include <string_view>
#include <cstring>
#include <optional>

#include "platform/gtk/GtkWebView.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace plat::gtk {

namespace {

bool visibleInTree(const View& v) {
  for (const View* p = &v; p; p = p->superview())
    if (p->isHidden() || p->alpha() < 0.01) return false;
  return true;
}

const View* rootOf(const View& v) {
  const View* r = &v;
  while (r->superview()) r = r->superview();
  return r;
}

bool containsWebView(const View& v) {
  if (std::string_view(v.kind()) == "WebView") return true;
  for (auto& s : v.subviews())
    if (containsWebView(*s)) return true;
  return false;
}

// Paints, in tree order, every subtree that comes after a web view and holds
// none itself: what lies above the web widgets.
void drawAboveWebViews(cairo_t* cr, View& v, bool& seenWeb) {
  if (v.isHidden() || v.alpha() < 0.01) return;
  if (!containsWebView(v)) {
    if (!seenWeb) return;
    Point at = v.convertPointToView({v.bounds().x(), v.bounds().y()}, nullptr);
    cairo_save(cr);
    cairo_translate(cr, at.x - v.bounds().x(), at.y - v.bounds().y());
    drawViewTree(cr, v);
    cairo_restore(cr);
    return;
  }
  if (std::string_view(v.kind()) == "WebView") {
    seenWeb = true;
    return;
  }
  for (auto& s : v.subviews()) drawAboveWebViews(cr, *s, seenWeb);
}

std::vector<std::shared_ptr<Window>> shownWindows() {
  auto all = Window::allWindows();
  std::erase_if(all, [](const auto& w) { return w->isHidden(); });
  return all;
}

}  // namespace

GtkAppWindow::GtkAppWindow(Size points, double scale, const std::string& title) : points_(points), scale_(scale) {
  window_ = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  overlay_ = gtk_overlay_new();
  canvas_ = gtk_drawing_area_new();
  setSize(points);
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(canvas_), &GtkAppWindow::onDraw, this, nullptr);
  gtk_overlay_set_child(GTK_OVERLAY(overlay_), canvas_);
  fixed_ = gtk_fixed_new();
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), fixed_);
  above_ = gtk_drawing_area_new();
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(above_), &GtkAppWindow::onDrawAbove, this, nullptr);
  gtk_widget_set_can_target(above_, FALSE);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), above_);
  gtk_window_set_child(GTK_WINDOW(window_), overlay_);

  GtkEventController* input = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(input, GTK_PHASE_CAPTURE);
  g_signal_connect(input, "event", G_CALLBACK(&GtkAppWindow::onEvent), this);
  gtk_widget_add_controller(overlay_, input);
  g_signal_connect(window_, "close-request", G_CALLBACK(+[](GtkWindow*, gpointer self) -> gboolean {
                     auto* w = static_cast<GtkAppWindow*>(self);
                     if (w->close_) w->close_();
                     return TRUE;  // the owner decides when the window goes
                   }),
                   this);
  // About 30 frames a second: place web widgets, redraw the trees.
  tick_ = g_timeout_add(33, &GtkAppWindow::onTick, this);
}

GtkAppWindow::~GtkAppWindow() {
  if (tick_) g_source_remove(tick_);
  // Web widgets belong to their web views: take them out before the window goes.
  for (WebView* w : WebView::liveWebViews())
    if (auto* g = dynamic_cast<GtkWebView*>(w); g && gtk_widget_get_parent(g->widget()) == fixed_)
      gtk_fixed_remove(GTK_FIXED(fixed_), g->widget());
  gtk_window_destroy(GTK_WINDOW(window_));
}

void GtkAppWindow::setSize(Size points) {
  points_ = points;
  int w = static_cast<int>(std::lround(points.width)), h = static_cast<int>(std::lround(points.height));
  gtk_window_set_default_size(GTK_WINDOW(window_), w, h);
  gtk_widget_set_size_request(overlay_, w, h);
  gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(canvas_), w);
  gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(canvas_), h);
  gtk_widget_queue_resize(window_);
}

void GtkAppWindow::present() {
  sync();
  gtk_window_present(GTK_WINDOW(window_));
}

gboolean GtkAppWindow::onTick(gpointer self) {
  static_cast<GtkAppWindow*>(self)->sync();
  return G_SOURCE_CONTINUE;
}

bool GtkAppWindow::inShownWindow(const View& v) const {
  const View* root = rootOf(v);
  for (const auto& w : shownWindows())
    if (w.get() == root) return true;
  return false;
}

bool GtkAppWindow::nativeAt(Point p) const {
  auto windows = shownWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    View* hit = (*it)->hitTest((*it)->convertPointFromView(p, nullptr));
    if (!hit) continue;
    for (View* v = hit; v; v = v->superview())
      if (std::string_view(v->kind()) == "WebView") return false;
    return true;
  }
  return false;
}

void GtkAppWindow::sync() {
  for (WebView* w : WebView::liveWebViews()) {
    auto* g = dynamic_cast<GtkWebView*>(w);
    if (!g) continue;
    GtkWidget* widget = g->widget();
    bool shown = inShownWindow(*g) && visibleInTree(*g);
    if (!shown) {
      if (gtk_widget_get_parent(widget) == fixed_) gtk_widget_set_visible(widget, FALSE);
      continue;
    }
    Point a = g->convertPointToView({0, 0}, nullptr);
    Point b = g->convertPointToView({g->frame().width(), g->frame().height()}, nullptr);
    double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    int width = std::max(1, static_cast<int>(std::lround(std::fabs(b.x - a.x))));
    int height = std::max(1, static_cast<int>(std::lround(std::fabs(b.y - a.y))));
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent != fixed_) {
      if (parent) gtk_widget_unparent(widget);
      gtk_fixed_put(GTK_FIXED(fixed_), widget, x, y);
    } else {
      gtk_fixed_move(GTK_FIXED(fixed_), widget, x, y);
    }
    gtk_widget_set_size_request(widget, width, height);
    gtk_widget_set_visible(widget, TRUE);
  }
  gtk_widget_queue_draw(canvas_);
  gtk_widget_queue_draw(above_);
}

namespace {
// Runs `draw` for each shown window, in window points.
template <typename F>
void eachShownWindow(cairo_t* cr, F draw) {
  for (const auto& w : shownWindows()) {
    cairo_save(cr);
    cairo_translate(cr, w->frame().x(), w->frame().y());
    draw(*w);
    cairo_restore(cr);
  }
}
}  // namespace

void GtkAppWindow::onDraw(GtkDrawingArea*, cairo_t* cr, int, int, gpointer) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  eachShownWindow(cr, [cr](Window& w) { drawViewTree(cr, w); });
}

void GtkAppWindow::onDrawAbove(GtkDrawingArea*, cairo_t* cr, int, int, gpointer) {
  bool seenWeb = false;
  eachShownWindow(cr, [cr, &seenWeb](Window& w) { drawAboveWebViews(cr, w, seenWeb); });
}

gboolean GtkAppWindow::onEvent(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<GtkAppWindow*>(data);
  GdkEventType type = gdk_event_get_event_type(event);
  TouchPhase phase;
  switch (type) {
    case GDK_BUTTON_PRESS:
      if (gdk_button_event_get_button(event) != GDK_BUTTON_PRIMARY) return GDK_EVENT_PROPAGATE;
      [[fallthrough]];
    case GDK_TOUCH_BEGIN:
      phase = TouchPhase::Began;
      break;
    case GDK_MOTION_NOTIFY:
      if (!(gdk_event_get_modifier_state(event) & GDK_BUTTON1_MASK)) return GDK_EVENT_PROPAGATE;
      [[fallthrough]];
    case GDK_TOUCH_UPDATE:
      phase = TouchPhase::Moved;
      break;
    case GDK_BUTTON_RELEASE:
      if (gdk_button_event_get_button(event) != GDK_BUTTON_PRIMARY) return GDK_EVENT_PROPAGATE;
      [[fallthrough]];
    case GDK_TOUCH_END:
      phase = TouchPhase::Ended;
      break;
    case GDK_TOUCH_CANCEL:
      phase = TouchPhase::Cancelled;
      break;
    default:
      return GDK_EVENT_PROPAGATE;
  }
  double x = 0, y = 0;
  gdk_event_get_position(event, &x, &y);
  double time = static_cast<double>(gdk_event_get_time(event)) / 1000.0;
  // The whole touch goes where it began: to the views only, or also to the page.
  if (phase == TouchPhase::Began) self->pointerToNative_ = self->nativeAt({x, y});
  TouchRouter::shared().touch(phase, {x, y}, time);
  return self->pointerToNative_ ? GDK_EVENT_STOP : GDK_EVENT_PROPAGATE;
}

namespace {
void collectWebViews(View& v, std::vector<GtkWebView*>& out) {
  if (v.isHidden() || v.alpha() < 0.01) return;
  if (auto* g = dynamic_cast<GtkWebView*>(&v)) out.push_back(g);
  for (auto& s : v.subviews()) collectWebViews(*s, out);
}
}  // namespace

void GtkAppWindow::saveScreenshot(const std::string& path, std::function<void(bool, std::string)> done) {
  sync();
  int w = static_cast<int>(std::lround(points_.width * scale_));
  int h = static_cast<int>(std::lround(points_.height * scale_));
  // The trees first, in points scaled to pixels, then each shown web page over
  // its frame, back to front, from the engine's own snapshot.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale_, scale_);
  onDraw(nullptr, cr, w, h, this);
  cairo_destroy(cr);
  std::vector<GtkWebView*> webs;
  for (const auto& win : shownWindows()) collectWebViews(*win, webs);

  struct Job {
    GtkAppWindow* window;
    cairo_surface_t* surface;
    std::string path;
    double scale;
    std::function<void(bool, std::string)> done;
    std::vector<std::pair<Rect, std::optional<Bytes>>> pages;
    std::size_t pending = 0;
    void finish() {
      cairo_t* cr = cairo_create(surface);
      for (auto& [rect, png] : pages) {
        if (!png) continue;
        struct Reader {
          const Bytes* b;
          std::size_t at = 0;
        } reader{&*png};
        cairo_surface_t* page = cairo_image_surface_create_from_png_stream(
            [](void* c, unsigned char* data, unsigned int length) {
              auto* r = static_cast<Reader*>(c);
              if (r->at + length > r->b->size()) return CAIRO_STATUS_READ_ERROR;
              std::memcpy(data, r->b->data() + r->at, length);
              r->at += length;
              return CAIRO_STATUS_SUCCESS;
            },
            &reader);
        if (cairo_surface_status(page) == CAIRO_STATUS_SUCCESS) {
          int pw = cairo_image_surface_get_width(page), ph = cairo_image_surface_get_height(page);
          cairo_save(cr);
          cairo_translate(cr, rect.x() * scale, rect.y() * scale);
          if (pw > 0 && ph > 0) cairo_scale(cr, rect.width() * scale / pw, rect.height() * scale / ph);
          cairo_set_source_surface(cr, page, 0, 0);
          cairo_paint(cr);
          cairo_restore(cr);
        }
        cairo_surface_destroy(page);
      }
      cairo_scale(cr, scale, scale);
      onDrawAbove(nullptr, cr, 0, 0, window);
      cairo_destroy(cr);
      bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(surface);
      if (done) done(ok, ok ? std::string() : "cannot write " + path);
    }
  };
  auto job = std::make_shared<Job>();
  job->window = this;
  job->surface = surface;
  job->path = path;
  job->scale = scale_;
  job->done = std::move(done);
  job->pages.resize(webs.size());
  job->pending = webs.size();
  if (webs.empty()) {
    job->finish();
    return;
  }
  for (std::size_t i = 0; i < webs.size(); ++i) {
    Point a = webs[i]->convertPointToView({0, 0}, nullptr);
    Point b = webs[i]->convertPointToView({webs[i]->frame().width(), webs[i]->frame().height()}, nullptr);
    job->pages[i].first = Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    webs[i]->takeSnapshot([job, i](std::optional<Bytes> png, std::optional<WebError>) {
      job->pages[i].second = std::move(png);
      if (--job->pending == 0) job->finish();
    });
  }
}

}  // namespace plat::gtk
