#include <gmock/gmock.h>

#include "platform/kit/Button.h"
#include "platform/kit/View.h"
#include "support/ScreenFixture.h"

using KitTest = support::ScreenFixture;

using namespace platform;

TEST_F(KitTest, HitTestingSkipsHiddenTransparentDisabledAndOutsideViews) {
  auto back = View::create(Rect(0, 0, 200, 200));
  window->addSubview(back);
  auto hidden = View::create(Rect(0, 0, 50, 50));
  hidden->setHidden(true);
  auto faint = View::create(Rect(50, 0, 50, 50));
  faint->setAlpha(0.005);
  auto justVisible = View::create(Rect(100, 0, 50, 50));
  justVisible->setAlpha(0.01);
  auto inert = View::create(Rect(150, 0, 50, 50));
  inert->setUserInteractionEnabled(false);
  auto disabled = Button::create(Rect(0, 50, 50, 50));
  disabled->setEnabled(false);
  auto clipper = View::create(Rect(50, 50, 50, 50));
  clipper->setClipsToBounds(true);
  auto overhang = View::create(Rect(25, 25, 50, 50));  // reaches outside its superview
  clipper->addSubview(overhang);
  auto inertParent = View::create(Rect(100, 50, 50, 50));
  inertParent->setUserInteractionEnabled(false);
  auto childOfInert = View::create(Rect(0, 0, 50, 50));
  inertParent->addSubview(childOfInert);
  for (auto& v : {hidden, faint, justVisible, inert, std::shared_ptr<View>(disabled), clipper, inertParent})
    back->addSubview(v);

  struct Case { Point p; std::shared_ptr<View> expected; const char* what; } cases[] = {
      {{10, 10}, back, "hidden view is skipped"},
      {{60, 10}, back, "alpha below 0.01 is skipped"},
      {{110, 10}, justVisible, "alpha 0.01 still takes touches"},
      {{160, 10}, back, "interaction off"},
      {{10, 60}, back, "disabled control lets touches through"},
      {{80, 80}, overhang, "inside both"},
      {{110, 110}, back, "overhang outside its superview is not hit"},
      {{110, 60}, back, "children of a view without interaction"},
      {{250, 250}, window, "outside every subview"},
  };
  for (const auto& c : cases) EXPECT_EQ(window->hitTest(c.p, nullptr), c.expected) << c.what;
}

TEST_F(KitTest, HitTestFollowsTransformsAndLaterSiblingsWin) {
  auto a = View::create(Rect(0, 0, 100, 100));
  auto b = View::create(Rect(50, 0, 100, 100));
  window->addSubview(a);
  window->addSubview(b);
  EXPECT_EQ(window->hitTest({75, 50}, nullptr), b);
  window->bringSubviewToFront(a);
  EXPECT_EQ(window->hitTest({75, 50}, nullptr), a);
  // Scaled down to half around its centre: (50,50) ± 25.
  a->setTransform(AffineTransform::makeScale(0.5, 0.5));
  EXPECT_EQ(a->frame(), Rect(25, 25, 50, 50));
  EXPECT_EQ(window->hitTest({20, 50}, nullptr), window);
  EXPECT_EQ(window->hitTest({30, 50}, nullptr), a);
}

class CustomHit : public View {
 public:
  static std::shared_ptr<CustomHit> create(Rect f) { return make<CustomHit>(f); }
  // Only the top half counts as inside, as a table over a map would.
  bool pointInside(Point p, const Event*) const override { return p.y < bounds().size.height / 2; }

 protected:
  using View::View;
};

TEST_F(KitTest, SubclassesDecideWhatIsInside) {
  auto under = View::create(Rect(0, 0, 100, 100));
  auto over = CustomHit::create(Rect(0, 0, 100, 100));
  window->addSubview(under);
  window->addSubview(over);
  EXPECT_EQ(window->hitTest({50, 20}, nullptr), over);
  EXPECT_EQ(window->hitTest({50, 80}, nullptr), under);
}

TEST_F(KitTest, ConvertsPointsThroughBoundsOriginsAndTransforms) {
  auto outer = View::create(Rect(10, 20, 200, 200));
  auto inner = View::create(Rect(5, 5, 50, 50));
  outer->addSubview(inner);
  window->addSubview(outer);
  EXPECT_EQ(inner->convertPointToView({0, 0}, nullptr), (Point{15, 25}));
  EXPECT_EQ(inner->convertPointToView({0, 0}, outer.get()), (Point{5, 5}));
  outer->setBounds(Rect(0, 100, 200, 200));  // scrolled down by 100
  EXPECT_EQ(inner->convertPointToView({0, 0}, nullptr), (Point{15, -75}));
  Point back = inner->convertPointFromView({15, -75}, nullptr);
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  Rect r = inner->convertRectToView(Rect(0, 0, 10, 10), outer.get());
  EXPECT_EQ(r, Rect(5, 5, 10, 10));
}

TEST_F(KitTest, SubviewOrderOperations) {
  auto parent = View::create();
  auto a = View::create(), b = View::create(), c = View::create();
  parent->addSubview(a);
  parent->addSubview(b);
  parent->insertSubviewBelowSubview(c, a);
  EXPECT_THAT(parent->subviews(), ::testing::ElementsAre(c, a, b));
  parent->sendSubviewToBack(b);
  EXPECT_THAT(parent->subviews(), ::testing::ElementsAre(b, c, a));
  parent->insertSubviewAboveSubview(b, a);
  EXPECT_THAT(parent->subviews(), ::testing::ElementsAre(c, a, b));
  parent->exchangeSubviewAtIndexWithSubviewAtIndex(0, 2);
  EXPECT_THAT(parent->subviews(), ::testing::ElementsAre(b, a, c));
  auto other = View::create();
  other->addSubview(a);  // moving takes it out of the old parent
  EXPECT_THAT(parent->subviews(), ::testing::ElementsAre(b, c));
  EXPECT_EQ(a->superview(), other);
  a->addSubview(other);  // a cycle is refused
  EXPECT_TRUE(a->subviews().empty());
}

TEST_F(KitTest, RemovedViewsLeaveTheWindowAndStayAliveWhileHeld) {
  auto v = View::create(Rect(0, 0, 10, 10));
  v->setTag(7);
  window->addSubview(v);
  EXPECT_EQ(v->window(), window);
  EXPECT_EQ(window->viewWithTag(7), v);
  v->removeFromSuperview();
  EXPECT_EQ(v->window(), nullptr);
  EXPECT_EQ(v->superview(), nullptr);
  EXPECT_EQ(window->viewWithTag(7), nullptr);
  std::weak_ptr<View> child;
  {
    auto parent = View::create();
    auto c = View::create();
    parent->addSubview(c);
    child = c;
  }
  EXPECT_TRUE(child.expired());  // owned by the parent only
}

TEST_F(KitTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
  struct Case { unsigned mask; Rect expected; } cases[] = {
      {Autoresizing::None, Rect(10, 20, 100, 50)},
      {Autoresizing::FlexibleWidth, Rect(10, 20, 200, 50)},
      {Autoresizing::FlexibleLeftMargin, Rect(110, 20, 100, 50)},
      {Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin, Rect(10 + 100 * 10.0 / 100, 20, 100, 50)},
      {Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight, Rect(10, 20, 200, 100)},
      {Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin, Rect(10, 20 + 50 * 20.0 / 100, 100, 50)},
  };
  for (const auto& c : cases) {
    auto parent = View::create(Rect(0, 0, 200, 150));
    auto child = View::create(Rect(10, 20, 100, 50));  // right margin 90, bottom margin 80
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    parent->setFrame(Rect(0, 0, 300, 200));
    Rect f = child->frame();
    EXPECT_NEAR(f.origin.x, c.expected.origin.x, 1e-9) << c.mask;
    EXPECT_NEAR(f.origin.y, c.expected.origin.y, 1e-9) << c.mask;
    EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-9) << c.mask;
    EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-9) << c.mask;
  }
  // Centred views stay centred.
  auto parent = View::create(Rect(0, 0, 300, 100));
  auto centred = View::create(Rect(75, 0, 150, 40));
  centred->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin);
  parent->addSubview(centred);
  parent->setFrame(Rect(0, 0, 500, 100));
  EXPECT_NEAR(centred->center().x, 250, 1e-9);
  parent->setAutoresizesSubviews(false);
  parent->setFrame(Rect(0, 0, 100, 100));
  EXPECT_NEAR(centred->center().x, 250, 1e-9);
}

class CountingLayout : public View {
 public:
  static std::shared_ptr<CountingLayout> create(Rect f) { return make<CountingLayout>(f); }
  void layoutSubviews() override {
    if (!subviews().empty()) subviews().front()->setFrame(Rect(0, 0, bounds().size.width, 10));
  }

 protected:
  using View::View;
};

TEST_F(KitTest, LayoutRunsOnceOnTheMainLoopAfterInvalidation) {
  auto v = CountingLayout::create(Rect(0, 0, 100, 100));
  auto child = View::create();
  v->addSubview(child);
  window->addSubview(v);
  support::pumpMainLoop();
  int before = v->layoutCount();
  EXPECT_GE(before, 1);
  EXPECT_EQ(child->frame(), Rect(0, 0, 100, 10));
  v->setFrame(Rect(0, 0, 150, 100));
  v->setNeedsLayout();
  EXPECT_TRUE(v->needsLayout());
  EXPECT_EQ(child->frame().size.width, 100);  // not yet
  support::pumpMainLoop();
  EXPECT_EQ(v->layoutCount(), before + 1);   // coalesced
  EXPECT_EQ(child->frame().size.width, 150);
  v->setNeedsLayout();
  v->layoutIfNeeded();
  EXPECT_EQ(v->layoutCount(), before + 2);
  EXPECT_FALSE(v->needsLayout());
}

TEST_F(KitTest, FrameBoundsAndCenterStayConsistent) {
  auto v = View::create(Rect(10, 20, 30, 40));
  EXPECT_EQ(v->center(), (Point{25, 40}));
  EXPECT_EQ(v->bounds(), Rect(0, 0, 30, 40));
  v->setCenter({100, 100});
  EXPECT_EQ(v->frame(), Rect(85, 80, 30, 40));
  v->setBounds(Rect(0, 0, 10, 10));
  EXPECT_EQ(v->frame(), Rect(95, 95, 10, 10));
  v->sizeToFit();  // a plain view keeps its size
  EXPECT_EQ(v->frame().size, (Size{10, 10}));
}
