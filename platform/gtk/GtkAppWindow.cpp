#include "platform/gtk/GtkAppWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/gtk/GLibOwned.h"
#include "platform/gtk/GtkClipBox.h"
#include "platform/gtk/GtkPinch.h"
#include "platform/gtk/GtkWebView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace plat::gtk {

namespace {

bool isWebView(const View& v) { return std::string_view(v.kind()) == "WebView"; }

std::vector<std::shared_ptr<Window>> shownWindows() {
  auto all = Window::allWindows();
  std::erase_if(all, [](const auto& w) { return w->isHidden(); });
  return all;
}

// The web views that drawing the tree reaches, in painting order: the ones the
// drawing layers are cut at (hidden and transparent subtrees are not drawn).
void reachedWebViews(View& v, std::vector<GtkWebView*>& out, bool root = false) {
  if ((v.isHidden() && !root) || v.presentation().alpha <= 0.001) return;
  if (isWebView(v)) {
    if (auto* g = dynamic_cast<GtkWebView*>(&v)) out.push_back(g);
    return;
  }
  for (auto& s : v.subviews()) reachedWebViews(*s, out);
}

Rect intersect(Rect a, Rect b) {
  double x0 = std::max(a.x(), b.x()), y0 = std::max(a.y(), b.y());
  double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  if (x1 <= x0 || y1 <= y0) return Rect(x0, y0, 0, 0);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// A view's bounds in window points, as drawn at this moment.
Rect boundsInWindow(const View& v, Point windowOrigin) {
  Rect b = v.presentation().bounds();
  Point a = v.presentedPointInRoot({b.x(), b.y()});
  Point c = v.presentedPointInRoot({b.maxX(), b.maxY()});
  return Rect(std::min(a.x, c.x) + windowOrigin.x, std::min(a.y, c.y) + windowOrigin.y, std::fabs(c.x - a.x),
              std::fabs(c.y - a.y));
}

int points(double v) { return static_cast<int>(std::lround(v)); }

bool isShownWindow(const View& root) {
  auto windows = shownWindows();
  return std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w.get() == &root; });
}

// Whether drawing the trees now reaches `v`: it and its superviews are shown
// and not transparent, in a shown window. A view no layer drew that is still
// not drawn changes nothing on screen.
bool drawnNow(const View& v) {
  const View* at = &v;
  for (; at->superview(); at = at->superview())
    if (at->isHidden() || at->presentation().alpha <= 0.001) return false;
  if (at->presentation().alpha <= 0.001) return false;
  return isShownWindow(*at);
}

// A page that is not shown is hidden to the engine too (its document is hidden).
void hide(GtkWidget* box) {
  gtk_widget_set_visible(box, FALSE);
  if (GtkWidget* child = gtk_widget_get_first_child(box)) gtk_widget_set_visible(child, FALSE);
}

}  // namespace

GtkAppWindow::GtkAppWindow(Size size, double scale, const std::string& title) : points_(size), scale_(scale) {
  window_ = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  stack_ = gtk_fixed_new();
  gtk_widget_set_overflow(stack_, GTK_OVERFLOW_HIDDEN);
  gtk_window_set_child(GTK_WINDOW(window_), stack_);
  setSize(size);

  GtkEventController* input = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(input, GTK_PHASE_CAPTURE);
  g_signal_connect(input, "event", G_CALLBACK(&GtkAppWindow::onEvent), this);
  gtk_widget_add_controller(stack_, input);  // the stack owns it
  installPinch(stack_, [this](Point p) { return nativeAt(p); });
  g_signal_connect(window_, "close-request", G_CALLBACK(+[](GtkWindow*, gpointer self) -> gboolean {
                     auto* w = static_cast<GtkAppWindow*>(self);
                     if (w->close_) w->close_();
                     return TRUE;  // the owner decides when the window goes
                   }),
                   this);
  // The window draws on change: when the trees change, the start of the next
  // frame places the web widgets and redraws the trees, so that both show the
  // trees of the same moment. An unchanged window costs no frames.
  View::setDisplayObserver(&GtkAppWindow::onDisplayChanged, this);
  // Frame statistics of every run of animations, for the benchmark.
  frameLog_ = g_getenv("APPSHELL_FRAME_LOG") != nullptr;
}

GtkAppWindow::~GtkAppWindow() {
  View::setDisplayObserver(nullptr, nullptr);
  if (tick_) gtk_widget_remove_tick_callback(window_, tick_);
  if (wake_) g_source_remove(wake_);
  if (frameLog_) logf("frames in all: %d", framesInAll_);
  // Web widgets belong to their web views: take them out before the window goes.
  for (auto& [web, box] : boxes_) clipBoxRemoveChild(box);
  gtk_window_destroy(GTK_WINDOW(window_));
}

void GtkAppWindow::present() {
  sync();
  gtk_window_present(GTK_WINDOW(window_));
}

void GtkAppWindow::setSize(Size size) {
  points_ = size;
  changedAll_ = true;
  int w = points(size.width), h = points(size.height);
  gtk_window_set_default_size(GTK_WINDOW(window_), w, h);
  gtk_widget_set_size_request(stack_, w, h);
  for (GtkWidget* l : layers_) {
    gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(l), w);
    gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(l), h);
  }
  sync();
}

void GtkAppWindow::onDisplayChanged(void* data, const View* changed) {
  auto* self = static_cast<GtkAppWindow*>(data);
  // A view that drawing does not reach now (detached, hidden, transparent)
  // shows nothing, before or after. What is kept is only compared later: the
  // view may be gone by the next frame.
  if (!changed)
    self->changedAll_ = true;
  else if (!self->changedAll_ && drawnNow(*changed))
    self->changed_.push_back(changed);
  self->startFrames();
}

void GtkAppWindow::startFrames() {
  if (tick_) return;  // the next frame syncs already
  tick_ = gtk_widget_add_tick_callback(window_, &GtkAppWindow::onTick, this, nullptr);
}

void GtkAppWindow::wakeAtNextBegin() {
  if (wake_) g_source_remove(wake_);
  wake_ = 0;
  const std::optional<double> next = secondsUntilNextAnimationBegins();
  if (!next) return;
  const auto ms = static_cast<guint>(std::max(0.0, std::ceil(*next * 1000)));
  wake_ = g_timeout_add(ms, G_SOURCE_FUNC(+[](gpointer data) -> gboolean {
                          auto* self = static_cast<GtkAppWindow*>(data);
                          self->wake_ = 0;
                          self->startFrames();
                          return G_SOURCE_REMOVE;
                        }),
                        this);
}

gboolean GtkAppWindow::onTick(GtkWidget*, GdkFrameClock* clock, gpointer data) {
  auto* self = static_cast<GtkAppWindow*>(data);
  // Every part of this frame (web widgets and drawn layers) shows the
  // animations at the frame's own time; the frame clock counts on the loop's.
  const gint64 frameTime = gdk_frame_clock_get_frame_time(clock);
  setAnimationFrameTime(static_cast<double>(frameTime) / 1e6);
  self->sync();
  const bool running = animationsRunning();
  const bool due = running && animationFramesDue(isShownWindow);
  if (self->frameLog_) self->countFrame(frameTime, due);
  // While a property that can be seen animates every frame draws; then one
  // frame per batch of changes, and a change made from here on (a playing
  // image drawn in this frame) asks for the next one.
  if (due) return G_SOURCE_CONTINUE;
  self->tick_ = 0;
  if (running) {
    // Nothing under way can be seen (hidden, transparent or out of the
    // windows): no frames until a change of the trees, or a delay's end, may
    // show one. The animations' own timers end them and run their completions,
    // and an end reports its views' change. Meanwhile what the views show is
    // that of the loop's present time, so a frame that draws one again draws
    // it where it has got to.
    clearAnimationFrameTime();
    self->wakeAtNextBegin();
    return G_SOURCE_REMOVE;
  }
  // The frame after a run of animations shows every layer's end values anew.
  if (self->animated_) {
    self->animated_ = false;
    for (std::size_t i = 0; i < self->reached_.size() + 1 && i < self->layers_.size(); ++i) {
      self->content_[i].stale = true;
      gtk_widget_queue_draw(self->layers_[i]);
    }
  }
  return G_SOURCE_REMOVE;
}

void GtkAppWindow::countFrame(gint64 frameTime, bool animating) {
  FrameRun& r = run_;
  ++framesInAll_;
  if (r.frames > 0) r.longest = std::max(r.longest, frameTime - r.last);
  if (r.frames == 0) r.first = frameTime;
  r.last = frameTime;
  ++r.frames;
  if (animating) return;
  // The frame that shows the end values (or the last before the window stops
  // drawing animations no one can see) closes the run.
  if (r.frames > 1) {
    const double seconds = static_cast<double>(r.last - r.first) / 1e6;
    logf("frames: %d in %.3f s, %.1f per second, longest %.1f ms; %d layers drawn, %.2f ms per frame; %d in all",
         r.frames - 1, seconds, seconds > 0 ? (r.frames - 1) / seconds : 0.0, static_cast<double>(r.longest) / 1e3,
         r.layersDrawn, static_cast<double>(r.drawing) / 1e3 / r.frames, framesInAll_);
  }
  r = FrameRun{};
}

bool GtkAppWindow::nativeAt(Point p) const {
  auto windows = shownWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Point local{p.x - (*it)->frame().x(), p.y - (*it)->frame().y()};
    View* hit = (*it)->hitTest((*it)->convertPointFromView(local, nullptr));
    if (!hit) continue;
    // A native view inside a web view (its progress bar) lies over the page.
    return !isWebView(*hit);
  }
  return false;
}

GtkWidget* GtkAppWindow::layer(std::size_t index) {
  while (layers_.size() <= index) {
    GtkWidget* area = gtk_drawing_area_new();
    gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(area), points(points_.width));
    gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(area), points(points_.height));
    g_object_set_data(G_OBJECT(area), "appshell-layer", GSIZE_TO_POINTER(layers_.size()));
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area), &GtkAppWindow::onDrawLayer, this, nullptr);
    // Input is routed by the view tree, never by what a layer covers.
    gtk_widget_set_can_target(area, FALSE);
    gtk_fixed_put(GTK_FIXED(stack_), area, 0, 0);
    layers_.push_back(area);
    content_.emplace_back();
  }
  return layers_[index];
}

GtkWidget* GtkAppWindow::boxFor(GtkWebView& web) {
  auto it = boxes_.find(&web);
  if (it != boxes_.end()) return it->second;
  GtkWidget* box = clipBoxNew();
  gtk_fixed_put(GTK_FIXED(stack_), box, 0, 0);
  GtkWidget* widget = web.widget();
  // Held while it moves: leaving its old parent must not end it.
  GOwned<GtkWidget> moving = retain(widget);
  if (GtkWidget* parent = gtk_widget_get_parent(widget)) {
    if (GTK_IS_FIXED(parent))
      gtk_fixed_remove(GTK_FIXED(parent), widget);
    else
      gtk_widget_unparent(widget);
  }
  clipBoxSetChild(box, widget);
  boxes_[&web] = box;
  return box;
}

void GtkAppWindow::dropStaleBoxes() {
  // A box whose web view is gone (its widget left with it) or was replaced by
  // another at the same address goes too.
  auto live = WebView::liveWebViews();
  for (auto it = boxes_.begin(); it != boxes_.end();) {
    GtkWidget* child = gtk_widget_get_first_child(it->second);
    bool alive = std::find(live.begin(), live.end(), static_cast<WebView*>(it->first)) != live.end();
    if (alive && child == it->first->widget()) {
      ++it;
      continue;
    }
    if (child) clipBoxRemoveChild(it->second);
    gtk_fixed_remove(GTK_FIXED(stack_), it->second);
    it = boxes_.erase(it);
  }
}

void GtkAppWindow::place(GtkWebView& web, GtkWidget* box, const Placement& at) {
  Rect clip = at.clip;
  int bx = points(clip.x()), by = points(clip.y());
  int bw = points(clip.maxX()) - bx, bh = points(clip.maxY()) - by;
  if (bw <= 0 || bh <= 0) {
    hide(box);
    return;
  }
  gtk_fixed_move(GTK_FIXED(stack_), box, bx, by);
  gtk_widget_set_size_request(box, bw, bh);
  GtkWidget* widget = web.widget();
  const int ww = std::max(1, points(web.frame().width())), wh = std::max(1, points(web.frame().height()));
  gtk_widget_set_size_request(widget, ww, wh);
  graphene_point_t offset =
      GRAPHENE_POINT_INIT(static_cast<float>(at.origin.x - bx), static_cast<float>(at.origin.y - by));
  GOwned<GskTransform> t = adopt(gsk_transform_translate(nullptr, &offset));
  if (at.scaleX != 1 || at.scaleY != 1)  // scaling consumes the transform it extends
    t = adopt(gsk_transform_scale(t.release(), static_cast<float>(at.scaleX), static_cast<float>(at.scaleY)));
  clipBoxPlaceChild(box, ww, wh, t.get());
  gtk_widget_set_opacity(box, at.opacity);
  gtk_widget_set_can_target(box, at.takesInput);
  gtk_widget_set_visible(widget, TRUE);
  gtk_widget_set_visible(box, TRUE);
}

void GtkAppWindow::sync() {
  dropStaleBoxes();
  Rect screen(0, 0, points_.width, points_.height);
  std::vector<GtkWidget*> order;
  std::vector<GtkWidget*> shownBoxes;
  shown_.clear();
  std::vector<GtkWebView*> webs;
  for (const auto& w : shownWindows()) {
    std::size_t first = webs.size();
    reachedWebViews(*w, webs, true);
    const Rect wf = w->presentation().frame;
    Point origin{wf.x(), wf.y()};
    for (std::size_t i = first; i < webs.size(); ++i) {
      GtkWebView& web = *webs[i];
      Placement at;
      at.clip = screen;
      for (const View* v = web.superview(); v; v = v->superview())
        if (v->clipsToBounds()) at.clip = intersect(at.clip, boundsInWindow(*v, origin));
      for (const View* v = &web; v; v = v->superview()) {
        at.opacity *= v->presentation().alpha;
        if (!v->isUserInteractionEnabled() || v->alpha() < 0.01) at.takesInput = false;
      }
      Rect b = web.presentation().bounds();
      Point a = web.presentedPointInRoot({b.x(), b.y()});
      Point c = web.presentedPointInRoot({b.maxX(), b.maxY()});
      at.origin = {a.x + origin.x, a.y + origin.y};
      if (b.width() > 0) at.scaleX = (c.x - a.x) / b.width();
      if (b.height() > 0) at.scaleY = (c.y - a.y) / b.height();
      // A pull-to-refresh header holds the page down below it, inside the web
      // view's frame: the page's bottom is cut off meanwhile.
      if (const double opening = web.refreshOpening(); opening > 0) {
        at.origin.y += opening * at.scaleY;
        at.clip = intersect(at.clip, boundsInWindow(web, origin));
      }
      GtkWidget* box = boxFor(web);
      place(web, box, at);
      shown_.push_back({&web, at});
      order.push_back(layer(order.size() / 2));
      order.push_back(box);
      shownBoxes.push_back(box);
    }
  }
  order.push_back(layer(order.size() / 2));
  const std::size_t layersUsed = webs.size() + 1;
  if (webs != reached_) {
    changedAll_ = true;  // the trees are cut elsewhere
    reached_ = webs;
  }
  markChangedLayers(layersUsed);
  for (std::size_t i = 0; i < layers_.size(); ++i) gtk_widget_set_visible(layers_[i], i < layersUsed);
  for (auto& [web, box] : boxes_)
    if (std::find(shownBoxes.begin(), shownBoxes.end(), box) == shownBoxes.end()) hide(box);
  // Stack the layers and boxes back to front, moving only what is out of place.
  GtkWidget* prev = nullptr;
  for (GtkWidget* w : order) {
    if (gtk_widget_get_prev_sibling(w) != prev) gtk_widget_insert_after(w, stack_, prev);
    prev = w;
  }
  for (std::size_t i = 0; i < layersUsed; ++i)
    if (content_[i].stale) gtk_widget_queue_draw(layers_[i]);
}

void GtkAppWindow::markChangedLayers(std::size_t layersUsed) {
  // A layer unused meanwhile shows nothing of its last drawing.
  for (std::size_t i = layersUsed; i < content_.size(); ++i) {
    content_[i].shown.clear();
    content_[i].stale = true;
  }
  // What animates changes every frame without telling.
  if (!changedAll_ && animationsRunning()) {
    forEachAnimatedView([this](const View& v) {
      if (!drawnNow(v)) return;
      changed_.push_back(&v);
      animated_ = true;
    });
  }
  // A drawn view no layer showed (newly shown, or drawn nowhere yet) may show anywhere.
  for (const View* v : changed_) {
    if (changedAll_) break;
    bool found = false;
    for (std::size_t i = 0; i < layersUsed; ++i)
      if (std::binary_search(content_[i].shown.begin(), content_[i].shown.end(), v)) {
        content_[i].stale = true;
        found = true;
      }
    if (!found) changedAll_ = true;
  }
  if (changedAll_)
    for (std::size_t i = 0; i < layersUsed; ++i) content_[i].stale = true;
  changed_.clear();
  changedAll_ = false;
}

void GtkAppWindow::onDrawLayer(GtkDrawingArea* area, cairo_t* cr, int, int, gpointer data) {
  auto* self = static_cast<GtkAppWindow*>(data);
  const auto index = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(area), "appshell-layer"));
  const gint64 start = self->frameLog_ ? g_get_monotonic_time() : 0;
  LayerContent& content = self->content_[index];
  content.shown.clear();
  drawLayer(cr, static_cast<int>(index), &content.shown);
  std::sort(content.shown.begin(), content.shown.end());
  content.stale = false;
  if (self->frameLog_) {
    self->run_.drawing += g_get_monotonic_time() - start;
    ++self->run_.layersDrawn;
  }
}

void GtkAppWindow::drawLayer(cairo_t* cr, int index, std::vector<const View*>* shown) {
  if (index == 0) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
  }
  int seen = 0;
  for (const auto& w : shownWindows()) {
    if (seen > index) break;
    cairo_save(cr);
    const Rect wf = w->presentation().frame;
    cairo_translate(cr, wf.x(), wf.y());
    drawViewTreeLayer(cr, *w, index, seen, shown);
    cairo_restore(cr);
  }
}

gboolean GtkAppWindow::onEvent(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<GtkAppWindow*>(data);
  GdkEventType type = gdk_event_get_event_type(event);
  double x = 0, y = 0;
  const bool positioned = gdk_event_get_position(event, &x, &y);
  TouchPhase phase;
  switch (type) {
    case GDK_BUTTON_PRESS:
      if (gdk_button_event_get_button(event) != GDK_BUTTON_PRIMARY)
        return positioned && self->nativeAt({x, y}) ? GDK_EVENT_STOP : GDK_EVENT_PROPAGATE;
      [[fallthrough]];
    case GDK_TOUCH_BEGIN:
      phase = TouchPhase::Began;
      break;
    case GDK_MOTION_NOTIFY:
      if (!(gdk_event_get_modifier_state(event) & GDK_BUTTON1_MASK)) {
        // Hovering: a page under a native view sees no pointer.
        return positioned && self->nativeAt({x, y}) ? GDK_EVENT_STOP : GDK_EVENT_PROPAGATE;
      }
      [[fallthrough]];
    case GDK_TOUCH_UPDATE:
      phase = TouchPhase::Moved;
      break;
    case GDK_BUTTON_RELEASE:
      if (gdk_button_event_get_button(event) != GDK_BUTTON_PRIMARY)
        return positioned && self->nativeAt({x, y}) ? GDK_EVENT_STOP : GDK_EVENT_PROPAGATE;
      [[fallthrough]];
    case GDK_TOUCH_END:
      phase = TouchPhase::Ended;
      break;
    case GDK_TOUCH_CANCEL:
      phase = TouchPhase::Cancelled;
      break;
    case GDK_SCROLL: {
      // Over a page the engine scrolls it; over the native views their scroll
      // view under the pointer does, and the page beneath sees nothing. A
      // scroll event carries no position of its own: the pointer's is asked for.
      std::optional<Point> at = scrollPosition(event);
      if (!at || !self->nativeAt(*at)) return GDK_EVENT_PROPAGATE;
      routeWheel(event, *at);
      return GDK_EVENT_STOP;
    }
    default:
      return GDK_EVENT_PROPAGATE;
  }
  double time = static_cast<double>(gdk_event_get_time(event)) / 1000.0;
  TouchRouter& router = TouchRouter::shared();
  // The whole touch goes where it began: to the views only, or also to the page.
  if (phase == TouchPhase::Began) {
    self->pointerToNative_ = self->nativeAt({x, y});
    self->pressCancelled_ = false;
  }
  // A touch that a gesture of the views took before it ended (a long press
  // that fired, a drag that opens the menu) is cancelled for the page, as on a
  // phone: its release makes no click there. A tap recognizes only at the
  // release, which the page then sees as its click too.
  if ((phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) && router.touchRecognized())
    self->cancelPagePress();
  router.touch(phase, {x, y}, time);
  if (self->pointerToNative_) return GDK_EVENT_STOP;
  // Once taken, the page no longer follows the pointer either.
  if (phase == TouchPhase::Moved && router.touchRecognized()) {
    self->cancelPagePress();
    return GDK_EVENT_STOP;
  }
  return GDK_EVENT_PROPAGATE;
}

std::optional<Point> GtkAppWindow::scrollPosition(GdkEvent* event) {
  double x = 0, y = 0;
  if (gdk_event_get_position(event, &x, &y)) return Point{x, y};
  // The seat's own pointer (the event's device may be one that cannot be asked).
  GdkSurface* surface = gdk_event_get_surface(event);
  GdkSeat* seat = surface ? gdk_display_get_default_seat(gdk_surface_get_display(surface)) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer || !gdk_surface_get_device_position(surface, pointer, &x, &y, nullptr)) return std::nullopt;
  return Point{x, y};
}

void GtkAppWindow::routeWheel(GdkEvent* event, Point at) {
  TouchRouter& router = TouchRouter::shared();
  if (gdk_scroll_event_is_stop(event)) {
    router.wheelEnded();
    return;
  }
  double dx = 0, dy = 0;
  switch (gdk_scroll_event_get_direction(event)) {
    case GDK_SCROLL_UP:
      dy = -1;
      break;
    case GDK_SCROLL_DOWN:
      dy = 1;
      break;
    case GDK_SCROLL_LEFT:
      dx = -1;
      break;
    case GDK_SCROLL_RIGHT:
      dx = 1;
      break;
    case GDK_SCROLL_SMOOTH:
      gdk_scroll_event_get_deltas(event, &dx, &dy);
      break;
  }
  // A touchpad reports points already; a wheel reports notches (fractions of
  // one on a smooth wheel), each the engine's own step over a page.
  if (gdk_scroll_event_get_unit(event) == GDK_SCROLL_UNIT_WHEEL) {
    dx *= kWheelStep;
    dy *= kWheelStep;
  }
  if (dx != 0 || dy != 0) router.wheel(at, {dx, dy});
}

void GtkAppWindow::cancelPagePress() {
  if (pressCancelled_ || pointerToNative_) return;
  pressCancelled_ = true;
  if (auto* web = dynamic_cast<GtkWebView*>(TouchRouter::shared().touchedView())) web->cancelPagePress();
}

void GtkAppWindow::snapshotPages(std::function<void(const std::map<GtkWebView*, Bytes>& pages)> then) {
  sync();
  // The pages come from the engine's own rendering, which a busy web process
  // delivers at once while the widget may still be waiting for its next frame.
  struct Job {
    std::vector<std::shared_ptr<GtkWebView>> webs;  // kept until the images are in
    std::map<GtkWebView*, Bytes> pages;
    std::size_t pending = 0;
  };
  auto job = std::make_shared<Job>();
  for (auto& [web, at] : shown_)
    if (at.clip.width() > 0 && at.clip.height() > 0)
      job->webs.push_back(std::static_pointer_cast<GtkWebView>(web->shared_from_this()));
  job->pending = job->webs.size();
  if (job->webs.empty()) {
    then(job->pages);
    return;
  }
  auto webs = job->webs;
  for (auto& web : webs)
    web->takeSnapshot([job, then, page = web.get()](std::optional<Bytes> png, std::optional<WebError>) {
      if (png) job->pages[page] = std::move(*png);
      if (--job->pending == 0) then(job->pages);
    });
}

void GtkAppWindow::saveScreenshot(const std::string& path, std::function<void(bool, std::string)> done) {
  snapshotPages([this, path, done = std::move(done)](const std::map<GtkWebView*, Bytes>& pages) {
    cairo_surface_t* surface = compose(pages);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (done) done(ok, ok ? std::string() : "cannot write " + path);
  });
}

void GtkAppWindow::captureImage(std::function<void(ImagePtr)> done) {
  snapshotPages([this, done = std::move(done)](const std::map<GtkWebView*, Bytes>& pages) {
    cairo_surface_t* surface = compose(pages);
    ImagePtr image = imageFromSurface(surface, scale_);
    cairo_surface_destroy(surface);
    if (done) done(std::move(image));
  });
}

namespace {
// A PNG as a cairo surface (an error surface when it is none).
cairo_surface_t* surfaceFromPng(const Bytes& png) {
  struct Reader {
    const Bytes* bytes;
    std::size_t at = 0;
  } reader{&png};
  return cairo_image_surface_create_from_png_stream(
      [](void* c, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(c);
        if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes->data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
}
}  // namespace

cairo_surface_t* GtkAppWindow::compose(const std::map<GtkWebView*, Bytes>& pages) {
  sync();  // the trees of this moment, as the next frame shows them
  const int w = points(points_.width * scale_), h = points(points_.height * scale_);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale_, scale_);
  for (std::size_t i = 0; i <= shown_.size(); ++i) {
    drawLayer(cr, static_cast<int>(i));
    if (i == shown_.size()) break;
    const auto& [web, at] = shown_[i];
    auto page = pages.find(web);
    if (page == pages.end()) continue;
    cairo_surface_t* image = surfaceFromPng(page->second);
    const int pw = cairo_image_surface_get_width(image), ph = cairo_image_surface_get_height(image);
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && pw > 0 && ph > 0) {
      // The box is placed at whole points, as its widget is.
      const int bx = points(at.clip.x()), by = points(at.clip.y());
      cairo_save(cr);
      cairo_rectangle(cr, bx, by, points(at.clip.maxX()) - bx, points(at.clip.maxY()) - by);
      cairo_clip(cr);
      cairo_translate(cr, at.origin.x, at.origin.y);
      cairo_scale(cr, at.scaleX == 0 ? 1e-6 : at.scaleX, at.scaleY == 0 ? 1e-6 : at.scaleY);
      cairo_scale(cr, web->frame().width() / pw, web->frame().height() / ph);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint_with_alpha(cr, at.opacity);
      cairo_restore(cr);
    }
    cairo_surface_destroy(image);
  }
  cairo_destroy(cr);
  return surface;
}

}  // namespace plat::gtk
