#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/foundation/EventLoop.h"
#include "platform/ui/View.h"

namespace plat {

struct AnimatorAccess {
  static int& count(View& v) { return v.animations_; }
};

namespace {

struct Timing {
  double begin = 0;  // on the loop's clock, after the delay
  double duration = 0;
  AnimationOptions options;
};

// One animate call: its timing and its completion. The main loop holds it (the
// timer of its end, or the turn that completes it): a loop that goes away with
// its timers, as a test's does, takes its animations along.
struct Group {
  Timing timing;
  AnimationCompletion completion;
  int tracks = 0;            // properties it still animates
  bool interrupted = false;  // one of them was taken over or left the tree
  bool done = false;
  ~Group();
};

// One property of one view on its way from `from` to `to`.
struct Track {
  View* view;
  AnimatedProperty property;
  AnimatedValue from, to;
  Timing timing;
  const Group* owner;  // only compared
  std::weak_ptr<Group> group;
};

struct State {
  std::vector<std::shared_ptr<Group>> open;  // blocks being run, innermost last; null: without animation
  std::vector<Track> tracks;
  int inFlight = 0;
  bool frameTimeSet = false;
  double frameTime = 0;
};

State& state() {
  static State* s = new State;  // views at exit may still report to it
  return *s;
}

Group::~Group() {
  if (!done) --state().inFlight;
}

void updateEngaged() {
  State& s = state();
  animator::engaged = !s.open.empty() || !s.tracks.empty();
}

double loopNow() { return hasMainLoop() ? mainLoop().now() : 0; }

double sampleTime() {
  State& s = state();
  return s.frameTimeSet ? s.frameTime : loopNow();
}

// Drawing skips a view at or below this alpha, and all that it holds.
constexpr double kUnseenAlpha = 0.001;
// A property whose delay ends this close counts as moving already: a frame's
// time may lag the loop's clock by about a refresh period.
constexpr double kBeginLead = 0.05;

bool underWay(const Track& t, double now) { return t.timing.begin <= now + kBeginLead; }

// The view's alpha is under way to a value that is drawn.
bool alphaRisesToSeen(const View& v, double now) {
  return std::any_of(state().tracks.begin(), state().tracks.end(), [&](const Track& t) {
    return t.view == &v && t.property == AnimatedProperty::Alpha && underWay(t, now) &&
           std::get<double>(t.to) > kUnseenAlpha;
  });
}

bool reachable(const View& v, double now, const std::function<bool(const View&)>& shownRoot) {
  const View* at = &v;
  for (;; at = at->superview()) {
    if (at->superview() && at->isHidden()) return false;
    if (at->presentation().alpha <= kUnseenAlpha && !alphaRisesToSeen(*at, now)) return false;
    if (!at->superview()) return shownRoot(*at);
  }
}

double lerp(double a, double b, double p) { return a + (b - a) * p; }

AnimatedValue mix(const AnimatedValue& from, const AnimatedValue& to, double p) {
  return std::visit(
      [&](const auto& a) -> AnimatedValue {
        using T = std::decay_t<decltype(a)>;
        const T& b = std::get<T>(to);
        if constexpr (std::is_same_v<T, double>) {
          return lerp(a, b, p);
        } else if constexpr (std::is_same_v<T, Point>) {
          return Point{lerp(a.x, b.x, p), lerp(a.y, b.y, p)};
        } else if constexpr (std::is_same_v<T, Rect>) {
          return Rect(lerp(a.x(), b.x(), p), lerp(a.y(), b.y(), p), lerp(a.width(), b.width(), p),
                      lerp(a.height(), b.height(), p));
        } else if constexpr (std::is_same_v<T, Transform>) {
          return Transform{lerp(a.scaleX, b.scaleX, p), lerp(a.scaleY, b.scaleY, p), lerp(a.tx, b.tx, p),
                           lerp(a.ty, b.ty, p)};
        } else {
          return Color{lerp(a.r, b.r, p), lerp(a.g, b.g, p), lerp(a.b, b.b, p), lerp(a.a, b.a, p)};
        }
      },
      from);
}

// Progress of a track at `now`: 0 during the delay, 1 at the end.
double progress(const Timing& g, double now) {
  if (now <= g.begin) return 0;
  double elapsed = now - g.begin;
  if (elapsed >= g.duration) return 1;
  if (g.options.spring) return animationSpringProgress(g.options.damping, g.options.velocity, g.duration, elapsed);
  return animationCurveProgress(g.options.curve, elapsed / g.duration);
}

AnimatedValue valueAt(const Track& t, double now) { return mix(t.from, t.to, progress(t.timing, now)); }

void complete(const std::shared_ptr<Group>& g) {
  if (g->done) return;
  g->done = true;
  --state().inFlight;
  if (g->completion) {
    auto completion = std::move(g->completion);
    completion(!g->interrupted);
  }
}

// Ends the tracks that match; the groups left without tracks by an
// interruption complete (unfinished) on the next turn of the main queue.
template <typename Match>
void stopTracks(Match match, bool interrupted) {
  State& s = state();
  std::vector<std::shared_ptr<Group>> emptied;
  for (auto it = s.tracks.begin(); it != s.tracks.end();) {
    if (!match(*it)) {
      ++it;
      continue;
    }
    auto g = it->group.lock();
    --AnimatorAccess::count(*it->view);
    it = s.tracks.erase(it);
    if (!g) continue;
    if (interrupted) g->interrupted = true;
    if (--g->tracks == 0 && interrupted) emptied.push_back(g);
  }
  updateEngaged();
  for (auto& g : emptied)
    if (hasMainLoop())
      dispatchMain([g] { complete(g); });
    else
      complete(g);
}

// Drops the tracks of animations that went away with their loop.
void prune() {
  State& s = state();
  if (std::any_of(s.tracks.begin(), s.tracks.end(), [](const Track& t) { return t.group.expired(); }))
    stopTracks([](const Track& t) { return t.group.expired(); }, false);
}

// The end of a group's time: its tracks stop, the view shows its own values.
void finish(const std::shared_ptr<Group>& g) {
  if (g->done) return;
  if (g->tracks > 0) {
    std::vector<const View*> ended;
    stopTracks(
        [&](const Track& t) {
          if (t.owner != g.get()) return false;
          ended.push_back(t.view);
          return true;
        },
        false);
    for (const View* v : ended) View::setNeedsDisplay(v);
  }
  complete(g);
}

// Cubic Bézier timing curves through (0,0) and (1,1).
double bezier(double x1, double y1, double x2, double y2, double x) {
  auto at = [](double a, double b, double t) {
    return 3 * a * t * (1 - t) * (1 - t) + 3 * b * t * t * (1 - t) + t * t * t;
  };
  double lo = 0, hi = 1, t = x;
  for (int i = 0; i < 40; ++i) {
    double v = at(x1, x2, t);
    if (std::fabs(v - x) < 1e-7) break;
    if (v < x)
      lo = t;
    else
      hi = t;
    t = (lo + hi) / 2;
  }
  return at(y1, y2, t);
}

}  // namespace

double animationCurveProgress(AnimationCurve curve, double f) {
  f = std::clamp(f, 0.0, 1.0);
  switch (curve) {
    case AnimationCurve::Linear:
      return f;
    case AnimationCurve::EaseIn:
      return bezier(0.42, 0, 1, 1, f);
    case AnimationCurve::EaseOut:
      return bezier(0, 0, 0.58, 1, f);
    case AnimationCurve::EaseInOut:
      break;
  }
  return bezier(0.42, 0, 0.58, 1, f);
}

double animationSpringProgress(double damping, double velocity, double duration, double t) {
  if (duration <= 0 || t >= duration) return 1;
  if (t <= 0) return 0;
  // A damped oscillator whose swing has died down to a thousandth by the end.
  double zeta = std::clamp(damping, 0.05, 1.0);
  double omega = std::log(1000.0) / (zeta * duration);
  double x0 = -1;  // the distance still to go, as a fraction
  double x;
  if (zeta >= 1) {
    x = (x0 + (velocity + omega * x0) * t) * std::exp(-omega * t);
  } else {
    double wd = omega * std::sqrt(1 - zeta * zeta);
    x = std::exp(-zeta * omega * t) * (x0 * std::cos(wd * t) + (zeta * omega * x0 + velocity) / wd * std::sin(wd * t));
  }
  return 1 + x;
}

void animate(double duration, AnimationChanges changes, AnimationCompletion completion) {
  animate(duration, AnimationOptions{}, std::move(changes), std::move(completion));
}

void animate(double duration, double delay, AnimationChanges changes, AnimationCompletion completion) {
  AnimationOptions options;
  options.delay = delay;
  animate(duration, options, std::move(changes), std::move(completion));
}

void animate(double duration, const AnimationOptions& options, AnimationChanges changes,
             AnimationCompletion completion) {
  State& s = state();
  prune();
  auto g = std::make_shared<Group>();
  Timing& timing = g->timing;
  timing.duration = std::max(0.0, duration);
  timing.options = options;
  timing.options.delay = std::max(0.0, options.delay);
  timing.begin = loopNow() + timing.options.delay;
  g->completion = std::move(completion);
  ++s.inFlight;
  if (changes) {
    // Without a duration the changes simply cut.
    s.open.push_back(timing.duration > 0 ? g : nullptr);
    updateEngaged();
    changes();
    s.open.pop_back();
    updateEngaged();
  }
  double total = timing.duration + timing.options.delay;
  auto end = [g] { finish(g); };
  if (!hasMainLoop())
    end();
  else if (total > 0)
    dispatchAfter(total, std::move(end));
  else
    dispatchMain(std::move(end));
}

void performWithoutAnimation(const AnimationChanges& changes) {
  if (!changes) return;
  State& s = state();
  s.open.push_back(nullptr);
  updateEngaged();
  changes();
  s.open.pop_back();
  updateEngaged();
}

int animationsInFlight() { return state().inFlight; }

bool animationsRunning() {
  prune();
  return !state().tracks.empty();
}

void forEachAnimatedView(const std::function<void(const View&)>& each) {
  for (const Track& t : state().tracks) each(*t.view);
}

bool animationFramesDue(const std::function<bool(const View& root)>& shownRoot) {
  prune();
  const double now = sampleTime();
  const auto& tracks = state().tracks;
  return std::any_of(tracks.begin(), tracks.end(),
                     [&](const Track& t) { return underWay(t, now) && reachable(*t.view, now, shownRoot); });
}

std::optional<double> secondsUntilNextAnimationBegins() {
  prune();
  const double now = loopNow();
  std::optional<double> next;
  for (const Track& t : state().tracks)
    if (t.timing.begin > now && (!next || t.timing.begin - now < *next)) next = t.timing.begin - now;
  return next;
}

void clearAnimationFrameTime() { state().frameTimeSet = false; }

void setAnimationFrameTime(double seconds) {
  State& s = state();
  s.frameTimeSet = true;
  s.frameTime = seconds;
}

namespace animator {

void willChange(View& view, AnimatedProperty property, const AnimatedValue& from, const AnimatedValue& to) {
  State& s = state();
  std::shared_ptr<Group> g = s.open.empty() ? nullptr : s.open.back();
  if (!g && AnimatorAccess::count(view) == 0) return;  // a cut of a still view
  // What shows now is where a new animation starts.
  AnimatedValue shown = from;
  for (auto& t : s.tracks) {
    if (t.view != &view || t.property != property) continue;
    // A second change in the same block only moves the target.
    if (g && t.owner == g.get()) {
      t.to = to;
      return;
    }
    shown = valueAt(t, sampleTime());
  }
  stopTracks([&](const Track& t) { return t.view == &view && t.property == property; }, true);
  if (!g) return;  // a cut
  s.tracks.push_back(Track{&view, property, shown, to, g->timing, g.get(), g});
  ++g->tracks;
  ++AnimatorAccess::count(view);
  updateEngaged();
}

void leftTree(View& view) {
  if (state().tracks.empty()) return;
  stopTracks([&](const Track& t) { return t.view->isDescendantOf(&view); }, true);
}

void gone(View& view) {
  stopTracks([&](const Track& t) { return t.view == &view; }, true);
}

void present(const View& view, Presentation& out) {
  double now = sampleTime();
  for (const auto& t : state().tracks) {
    if (t.view != &view || t.group.expired()) continue;
    AnimatedValue v = valueAt(t, now);
    switch (t.property) {
      case AnimatedProperty::Frame:
        out.frame = std::get<Rect>(v);
        break;
      case AnimatedProperty::BoundsOrigin:
        out.boundsOrigin = std::get<Point>(v);
        break;
      case AnimatedProperty::Alpha:
        out.alpha = std::get<double>(v);
        break;
      case AnimatedProperty::Transform:
        out.transform = std::get<Transform>(v);
        break;
      case AnimatedProperty::BackgroundColor:
        out.backgroundColor = std::get<Color>(v);
        break;
      case AnimatedProperty::CornerRadius:
        out.cornerRadius = std::get<double>(v);
        break;
    }
  }
}

}  // namespace animator

}  // namespace plat
