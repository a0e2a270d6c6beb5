/*
 * Checks view trees that are in no window: hit testing, coordinate conversion, child order,
 * autoresizing, layout passes and display notices. The hit test and geometry tests work on a small
 * nest of three views whose expected points can be worked out by hand. The display test builds
 * that nest anew for each change, so that one case does not affect the next, and it installs a
 * process-wide observer that it must take away again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace plat;

namespace {

// In root's coordinates box covers 100..200 and inner 110..130 on both axes, so (115, 115) lies in
// inner and (135, 135) in box alone.
struct Tree {
  ViewPtr root = View::make(Rect(0, 0, 400, 400));
  ViewPtr box = View::make(Rect(100, 100, 100, 100));
  ViewPtr inner = View::make(Rect(10, 10, 20, 20));
  Tree() {
    root->addSubview(box);
    box->addSubview(inner);
  }
};

}  // namespace

TEST(ViewHitTest, FollowsScaleAndTranslationAboutTheCentre) {
  struct Case {
    Transform t;
    Point p;
    const char* expect;  // "inner", "box", "root"
  };
  // box: 100..200; centre 150. Scale 2 doubles it about the centre: 50..250;
  // inner (10..30 in box) lands at 70..110.
  const Case cases[] = {
      {Transform::identity(), {115, 115}, "inner"},        {Transform::identity(), {135, 135}, "box"},
      {Transform::scale(2, 2), {60, 60}, "box"},           {Transform::scale(2, 2), {80, 80}, "inner"},
      {Transform::scale(2, 2), {240, 240}, "box"},         {Transform::scale(0.5, 0.5), {110, 110}, "root"},
      {Transform::translation(50, 0), {115, 115}, "root"}, {Transform::translation(50, 0), {165, 115}, "inner"},
      {Transform{2, 2, 50, 0}, {130, 80}, "inner"},
  };
  // The other cases by hand: scale 0.5 shrinks box to 125..175, so (110, 110) falls through to
  // root. A shift of 50 puts inner at 160..180 across. Scale 2 with a shift of 50 puts inner at
  // 120..160 across and 70..110 down, which holds (130, 80); were the shift doubled as well, inner
  // would start at 170 and the hit would be box.
  for (const auto& c : cases) {
    Tree t;
    t.box->setTransform(c.t);
    View* hit = t.root->hitTest(c.p);
    const char* got = hit == t.inner.get()  ? "inner"
                      : hit == t.box.get()  ? "box"
                      : hit == t.root.get() ? "root"
                                            : "none";
    EXPECT_STREQ(got, c.expect) << "at " << c.p.x << "," << c.p.y << " scale " << c.t.scaleX << " tx " << c.t.tx;
  }
}

TEST(ViewHitTest, SkipsHiddenTransparentAndNonInteractiveViews) {
  Tree t;
  t.inner->setHidden(true);
  EXPECT_EQ(t.root->hitTest({115, 115}), t.box.get());
  t.inner->setHidden(false);
  // Almost transparent but not zero: a view must stop taking touches before its alpha reaches 0.
  // It is shown again first, so that only the alpha can explain the result.
  t.inner->setAlpha(0.005);
  EXPECT_EQ(t.root->hitTest({115, 115}), t.box.get());
  t.inner->setAlpha(1);
  t.box->setUserInteractionEnabled(false);  // takes its subviews with it
  EXPECT_EQ(t.root->hitTest({115, 115}), t.root.get());
  // A label takes no touches by default: the touch goes to what lies below.
  auto label = View::make<Label>(Rect(0, 0, 50, 50));
  t.root->addSubview(label);
  EXPECT_EQ(t.root->hitTest({10, 10}), t.root.get());
  // Root is 400 wide, so this point lies outside the whole tree and nothing is hit.
  EXPECT_EQ(t.root->hitTest({500, 10}), nullptr);
}

TEST(ViewGeometry, ConvertsThroughTransformsAndBoundsOrigin) {
  Tree t;
  t.box->setTransform(Transform::scale(2, 2));
  // A null target means window coordinates, which equal root's here. Inner's corner is 40 short of
  // box's centre (10 against 50); doubled that is 80, so it lands at 150 - 80 = 70.
  Point inWindow = t.inner->convertPointToView({0, 0}, nullptr);
  EXPECT_DOUBLE_EQ(inWindow.x, 70);
  EXPECT_DOUBLE_EQ(inWindow.y, 70);
  Point back = t.inner->convertPointFromView(inWindow, nullptr);
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  // A shifted bounds origin (a scroll offset) moves the content up.
  t.box->setTransform(Transform::identity());
  // The bounds origin moves only what is inside: box keeps its frame, while inner's top goes to
  // 100 + 10 - 40 = 70, above box's own top edge at 100.
  t.box->setBounds(Rect(0, 40, 100, 100));
  EXPECT_EQ(t.box->frame(), Rect(100, 100, 100, 100));
  EXPECT_EQ(t.inner->convertPointToView({0, 0}, t.root.get()), (Point{110, 70}));
  // Content scrolled outside the box's bounds takes no touches there.
  EXPECT_EQ(t.root->hitTest({115, 75}), t.root.get());
  // With an offset of 5 inner covers 105..125 down, back inside box, so it can be hit again.
  t.box->setBounds(Rect(0, 5, 100, 100));
  EXPECT_EQ(t.root->hitTest({115, 110}), t.inner.get());
}

TEST(ViewTree, ReordersInsertsAndRemoves) {
  auto root = View::make(Rect(0, 0, 100, 100));
  auto a = View::make(), b = View::make(), c = View::make();
  a->setTag(1);
  b->setTag(2);
  c->setTag(3);
  root->addSubview(a);
  root->addSubview(b);
  // Subviews are listed from back to front, so c placed below a comes first: 3, 1, 2.
  root->insertSubviewBelow(c, a.get());
  auto tags = [&] {
    std::vector<int> out;
    for (auto& v : root->subviews()) out.push_back(v->tag());
    return out;
  };
  EXPECT_EQ(tags(), (std::vector<int>{3, 1, 2}));
  // c is a child of root already: inserting it again must move it, not list it twice.
  root->insertSubviewAbove(c, b.get());
  EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
  root->sendSubviewToBack(b.get());
  EXPECT_EQ(tags(), (std::vector<int>{2, 1, 3}));
  root->bringSubviewToFront(b.get());
  EXPECT_EQ(tags(), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(root->viewWithTag(3), c.get());
  // Moving a view to another parent takes it out of the first.
  auto other = View::make();
  // a is still root's child here, and no explicit removal comes before the move.
  other->addSubview(a);
  EXPECT_EQ(tags(), (std::vector<int>{3, 2}));
  EXPECT_EQ(a->superview(), other.get());
  c->removeFromSuperview();
  EXPECT_EQ(tags(), (std::vector<int>{2}));
  EXPECT_EQ(c->superview(), nullptr);
}

TEST(ViewLayout, AutoresizingFollowsTheSuperview) {
  auto root = View::make(Rect(0, 0, 100, 200));
  auto fill = View::make(Rect(0, 0, 100, 200));
  fill->setAutoresizingMask(AutoresizeFill);
  auto bottomBar = View::make(Rect(0, 150, 100, 50));  // pinned to the bottom, fixed height
  bottomBar->setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleTopMargin);
  auto fixed = View::make(Rect(10, 10, 20, 20));
  root->addSubview(fill);
  root->addSubview(bottomBar);
  root->addSubview(fixed);
  // Root gets 100 wider and 100 lower. The bar's flexible width takes the gain (100 to 200) and
  // its flexible top margin the loss (150 to 50), so its height stays 50. A view without a mask
  // keeps its frame.
  root->setFrame(Rect(0, 0, 200, 100));
  EXPECT_EQ(fill->frame(), Rect(0, 0, 200, 100));
  EXPECT_EQ(bottomBar->frame(), Rect(0, 50, 200, 50));
  EXPECT_EQ(fixed->frame(), Rect(10, 10, 20, 20));

  struct Counting : View {
    int passes = 0;
    void layoutSubviews() override { ++passes; }
  };
  auto counting = View::make<Counting>();
  root->addSubview(counting);
  // A newly added view is due for layout, so the first call runs one pass; the second finds
  // nothing due and must not run another.
  root->layoutIfNeeded();
  root->layoutIfNeeded();
  EXPECT_EQ(counting->passes, 1);
  // Only the child is marked, yet the call on root has to find it.
  counting->setNeedsLayout();
  root->layoutIfNeeded();
  EXPECT_EQ(counting->passes, 2);
}

// The desktop window draws only when told that the trees changed: every shown
// property and tree change must tell it, and an unchanged value must not. A
// property change names its view (the window redraws only the layers showing
// it); a change of a tree's order names none (it may reach any layer).
TEST(ViewDisplay, ChangesTellTheObserverAndUnchangedValuesDoNot) {
  struct Told {
    int count = 0;
    std::vector<const View*> views;
  } told;
  // The callback captures nothing and gets `told` back through the context pointer.
  View::setDisplayObserver(
      [](void* t, const View* v) {
        auto* told = static_cast<Told*>(t);
        ++told->count;
        told->views.push_back(v);
      },
      &told);
  // Each row holds a label for failure messages, the change to make, and the view that the notices
  // must name, with null where the tree's order or membership changes.
  struct Change {
    const char* what;
    std::function<void(Tree&, Label&)> change;
    std::function<const View*(Tree&, Label&)> names;
  } changes[] = {
      {"frame", [](Tree& t, Label&) { t.box->setFrame(Rect(0, 0, 50, 50)); },
       [](Tree& t, Label&) { return t.box.get(); }},
      {"centre",
       [](Tree& t, Label&) {
         t.box->setCenter({300, 300});
       },
       [](Tree& t, Label&) { return t.box.get(); }},
      {"alpha", [](Tree& t, Label&) { t.box->setAlpha(0.5); }, [](Tree& t, Label&) { return t.box.get(); }},
      {"hidden", [](Tree& t, Label&) { t.inner->setHidden(true); }, [](Tree& t, Label&) { return t.inner.get(); }},
      {"colour", [](Tree& t, Label&) { t.box->setBackgroundColor(Color::black()); },
       [](Tree& t, Label&) { return t.box.get(); }},
      {"transform",
       [](Tree& t, Label&) {
         t.box->setTransform(Transform{2, 2, 0, 0});
       },
       [](Tree& t, Label&) { return t.box.get(); }},
      {"corner", [](Tree& t, Label&) { t.box->setCornerRadius(4); }, [](Tree& t, Label&) { return t.box.get(); }},
      {"add", [](Tree& t, Label&) { t.root->addSubview(View::make()); }, [](Tree&, Label&) { return nullptr; }},
      {"remove", [](Tree& t, Label&) { t.inner->removeFromSuperview(); }, [](Tree&, Label&) { return nullptr; }},
      {"front", [](Tree& t, Label&) { t.root->sendSubviewToBack(t.box.get()); }, [](Tree&, Label&) { return nullptr; }},
      {"layout", [](Tree& t, Label&) { t.box->setNeedsLayout(); }, [](Tree& t, Label&) { return t.box.get(); }},
      {"text", [](Tree&, Label& l) { l.setText("changed"); }, [](Tree&, Label& l) { return &l; }},
      {"text colour", [](Tree&, Label& l) { l.setTextColor(Color::white()); }, [](Tree&, Label& l) { return &l; }},
  };
  for (auto& c : changes) {
    Tree t;
    Label label;
    label.setText("text");
    // Building the tree and setting the first text are changes too, so the record is cleared right
    // before the one under test.
    told = {};
    c.change(t, label);
    // One change may send several notices, so the count is only a minimum, but each of them must
    // name the expected view.
    EXPECT_GE(told.count, 1) << c.what;
    const View* named = c.names(t, label);
    for (const View* v : told.views) EXPECT_EQ(v, named) << c.what;
  }
  Tree t;
  Label label;
  label.setText("same");
  told = {};
  // These calls write back what the views hold: the current frame, the initial alpha of 1 and
  // shown state, and the same text.
  t.box->setFrame(t.box->frame());
  t.box->setAlpha(1);
  t.box->setHidden(false);
  label.setText("same");
  EXPECT_EQ(told.count, 0) << "setting what a view holds already is no change";
  // `told` is a local variable, so the observer has to go before the test returns; a later view
  // change would otherwise write into a dead stack frame.
  View::setDisplayObserver(nullptr, nullptr);
  t.box->setAlpha(0.2);  // no observer: nothing is called
}
