/*
 * Checks what view controllers hear, and in which order, as they are pushed, popped, presented and
 * dismissed, along with the stack, bar and frames that result. The controllers of a stage write to
 * one shared journal, so the order between them shows as the order of its lines. Apart from the
 * plain frame calculation, each test builds its own stage with A at the root of a navigation
 * controller, acts on it, and calls settle where a transition must run to its end. The device kind
 * belongs to the shared screen, not to the stage, so a test that changes it must set the phone
 * back.
 */
#include <gtest/gtest.h>

#include "platform/kit/KitTestSupport.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/TransitionCoordinator.h"

using namespace platform;
using kittest::Journal;
using kittest::RecordingController;

namespace {

// The order of the members matters, because they are initialised as declared: the controllers need
// the journal, and the navigation controller needs A. The constructor then clears the journal, so
// a test does not see the lines from A's first appearance.
struct AppearanceStage : kittest::KitFixture {
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<RecordingController> a = std::make_shared<RecordingController>("A", journal);
  std::shared_ptr<RecordingController> b = std::make_shared<RecordingController>("B", journal);
  std::shared_ptr<RecordingController> c = std::make_shared<RecordingController>("C", journal);
  std::shared_ptr<NavigationController> nav = NavigationController::create(a);
  AppearanceStage() {
    window->setRootViewController(nav);
    journal->clear();
  }
};

struct OrderCase {
  const char* name;
  // Does not make the action animate; it turns on the check that no "did" line is written before
  // settle. A case must leave it false when some "did" lines are due at once, even if part of its
  // action is animated.
  bool animated;
  // May be null when the fresh stage is already the right starting point.
  std::function<void(AppearanceStage&)> prepare;
  std::function<void(AppearanceStage&)> act;
  // Covers act alone, since the journal is emptied after prepare, and must match line for line.
  Journal expected;
};

class AppearanceOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(AppearanceOrder, ControllersHearTheirAppearanceInThePlatformsOrder) {
  // The stage is a local and not the fixture, because the functions of a case take it as an
  // argument.
  AppearanceStage s;
  const auto& c = GetParam();
  if (c.prepare) {
    c.prepare(s);
    // Lets the preparation's transitions finish before the clearing, or their late lines would
    // count towards the case.
    s.settle();
    s.journal->clear();
  }
  c.act(s);
  // The space in front of "did" ties the search to the word after the controller's name, so a line
  // such as "A willDisappear" does not match.
  if (c.animated) {
    // Nothing has finished before the transition's time is up.
    for (const auto& line : *s.journal) EXPECT_EQ(line.find(" did"), std::string::npos) << line;
  }
  s.settle();
  EXPECT_EQ(*s.journal, c.expected);
}

// A push writes the same lines animated or not; only their timing differs. In a push the old
// screen's didDisappear comes before the new one's didAppear, while a full-screen presentation has
// them the other way round. "load" stands only where a controller's view is needed for the first
// time, so the pop and the dismissals have none.
const OrderCase kCases[] = {
    {"PushAnimated", true, nullptr, [](AppearanceStage& s) { s.nav->pushViewControllerAnimated(s.b, true); },
     {"B willMoveToParent", "B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear",
      "B didMoveToParent"}},
    {"PushNotAnimated", false, nullptr, [](AppearanceStage& s) { s.nav->pushViewControllerAnimated(s.b, false); },
     {"B willMoveToParent", "B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear",
      "B didMoveToParent"}},
    {"PopAnimated", true, [](AppearanceStage& s) { s.nav->pushViewControllerAnimated(s.b, false); },
     [](AppearanceStage& s) { s.nav->popViewControllerAnimated(true); },
     {"B willMoveToNoParent", "B willDisappear", "A willAppear", "B didDisappear", "A didAppear",
      "B didMoveToNoParent"}},
    // A screen pushed while a modal over the stack is still going away appears with the stack; the screen
    // that was coming back with it leaves at once.
    {"PushWhileACoveringModalGoesAway", false,
     [](AppearanceStage& s) { s.a->presentViewControllerAnimatedCompletion(s.c, false); },
     [](AppearanceStage& s) {
       // No settle comes between the two calls, so the push meets a dismissal still under way. A
       // has heard willAppear but gets willDisappear and didDisappear without a didAppear, and C's
       // didDisappear comes last, when its own animation ends.
       s.c->dismissViewControllerAnimatedCompletion(true);
       s.nav->pushViewControllerAnimated(s.b, false);
     },
     {"C willDisappear", "A willAppear", "B willMoveToParent", "B load", "A willDisappear", "A didDisappear",
      "B willAppear", "B didMoveToParent", "B didAppear", "C didDisappear"}},
    {"PresentFullScreen", true, nullptr,
     [](AppearanceStage& s) { s.a->presentViewControllerAnimatedCompletion(s.b, true); },
     {"B load", "A willDisappear", "B willAppear", "B didAppear", "A didDisappear"}},
    {"DismissFullScreen", true, [](AppearanceStage& s) { s.a->presentViewControllerAnimatedCompletion(s.b, false); },
     [](AppearanceStage& s) { s.b->dismissViewControllerAnimatedCompletion(true); },
     {"B willDisappear", "A willAppear", "A didAppear", "B didDisappear"}},
    {"PresentOverCurrentContextKeepsPresenter", true, nullptr,
     [](AppearanceStage& s) {
       // The style has to be set before presenting. It leaves the presenter in view, so A hears
       // nothing at all.
       s.b->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
       s.a->presentViewControllerAnimatedCompletion(s.b, true);
     },
     {"B load", "B willAppear", "B didAppear"}},
    {"DismissCrossDissolve", true,
     [](AppearanceStage& s) {
       s.b->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
       s.a->presentViewControllerAnimatedCompletion(s.b, true);
     },
     [](AppearanceStage& s) { s.a->dismissViewControllerAnimatedCompletion(true); },
     {"B willDisappear", "A willAppear", "A didAppear", "B didDisappear"}},
};

INSTANTIATE_TEST_SUITE_P(Kit, AppearanceOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavigationStack, PopReturnsThePoppedControllerAndKeepsTheRoot) {
  AppearanceStage s;
  // The root cannot be popped: with only A on the stack the call returns null.
  EXPECT_EQ(s.nav->popViewControllerAnimated(false), nullptr);
  auto c = std::make_shared<RecordingController>("C", s.journal);
  s.nav->pushViewControllerAnimated(s.b, false);
  s.nav->pushViewControllerAnimated(c, false);
  auto popped = s.nav->popToRootViewControllerAnimated(true);
  // The popped controllers come back in stack order, lowest first. The stack itself is already
  // down to A, although the transition has not run yet.
  ASSERT_EQ(popped.size(), 2u);
  EXPECT_EQ(popped[0], s.b);
  EXPECT_EQ(popped[1], c);
  EXPECT_EQ(s.nav->viewControllers().size(), 1u);
  s.settle();
  // The parent is checked after settle, because the controllers are released only when the
  // transition ends.
  EXPECT_EQ(s.b->parentViewController(), nullptr);
  EXPECT_EQ(c->parentViewController(), nullptr);
  // Only the controllers that were on screen hear the change.
  EXPECT_EQ(std::count(s.journal->begin(), s.journal->end(), "B willDisappear"), 1);  // from the push of C
  // C was the one on screen, so the change is between C and A; B, hidden in between, is removed
  // without appearing again.
  EXPECT_EQ(c->appearState(), ViewController::AppearState::Disappeared);
  EXPECT_EQ(s.a->appearState(), ViewController::AppearState::Appeared);
}

TEST(NavigationStack, PushingAControllerTwiceIsRefused) {
  AppearanceStage s;
  s.nav->pushViewControllerAnimated(s.b, false);
  s.nav->pushViewControllerAnimated(s.b, false);
  // A is the root, so being anywhere in the stack is enough for a refusal, not just being on top.
  // The stack stays at A and B.
  s.nav->pushViewControllerAnimated(s.a, false);
  EXPECT_EQ(s.nav->viewControllers().size(), 2u);
}

TEST(NavigationStack, TheDelegateHearsWillShowAndDidShowAfterTheTransition) {
  struct Delegate : NavigationControllerDelegate {
    std::vector<std::string> heard;
    void navigationControllerWillShowViewControllerAnimated(NavigationController&, ViewController& c, bool a) override {
      heard.push_back("will " + c.title() + (a ? " animated" : ""));
    }
    void navigationControllerDidShowViewControllerAnimated(NavigationController&, ViewController& c, bool) override {
      heard.push_back("did " + c.title());
    }
  };
  AppearanceStage s;
  auto d = std::make_shared<Delegate>();
  s.nav->setDelegate(d);
  s.nav->pushViewControllerAnimated(s.b, true);
  // An animated push reports "will" inside the call; "did" has to wait until the transition's time
  // is up.
  EXPECT_TRUE(s.nav->isTransitioning());
  EXPECT_EQ(d->heard, (std::vector<std::string>{"will B animated"}));
  s.settle(NavigationController::kTransitionDuration);
  EXPECT_FALSE(s.nav->isTransitioning());
  EXPECT_EQ(d->heard, (std::vector<std::string>{"will B animated", "did B"}));
}

TEST(NavigationStack, ACancelledInteractivePopPutsEverythingBack) {
  AppearanceStage s;
  s.nav->pushViewControllerAnimated(s.b, false);
  s.journal->clear();
  // Must succeed before going on, as the next step uses the coordinator that B has during the
  // transition.
  ASSERT_TRUE(s.nav->beginInteractivePop());
  bool cancelledSeen = false;
  s.b->transitionCoordinator()->notifyWhenInteractionEndsUsingBlock(
      [&](const TransitionCoordinator::Context& c) { cancelledSeen = c.cancelled; });
  s.nav->updateInteractivePop(0.3);
  // The argument true means cancelled, so this call puts B back and does not complete the pop.
  s.nav->finishInteractivePop(true);
  // The block has already run when the call above returns, without waiting for settle.
  EXPECT_TRUE(cancelledSeen);
  s.settle();
  EXPECT_EQ(s.nav->topViewController(), s.b);
  EXPECT_EQ(s.b->parentViewController(), s.nav);
  // Starting the pop writes the first three lines, the cancellation sends the opposite "will"
  // pair, and the "did" pair closes it. A never hears didAppear, and B never hears
  // didMoveToNoParent.
  EXPECT_EQ(*s.journal, (Journal{"B willMoveToNoParent", "B willDisappear", "A willAppear", "B willAppear",
                                 "A willDisappear", "B didAppear", "A didDisappear"}));
  EXPECT_EQ(s.b->view()->frame(), s.nav->contentFrame());
}

TEST(NavigationStack, TheBarShowsTheTopTitleAndABackButtonNamedAfterTheScreenBelow) {
  AppearanceStage s;
  s.nav->pushViewControllerAnimated(s.b, false);
  // The bar is read only after a layout pass, here and after each change of the navigation item
  // below.
  s.window->layoutIfNeeded();
  auto bar = s.nav->navigationBar();
  EXPECT_EQ(bar->titleLabel()->text(), "B");
  ASSERT_TRUE(bar->backButton());
  EXPECT_EQ(bar->backButtonTitle(), "A");
  s.b->navigationItem()->setHidesBackButton(true);
  s.window->layoutIfNeeded();
  // Hiding the back button takes it away altogether, so it has to be fetched again after it is
  // shown.
  EXPECT_EQ(bar->backButton(), nullptr);
  s.b->navigationItem()->setHidesBackButton(false);
  s.window->layoutIfNeeded();
  // Sends the event of a finished tap straight to the button, which must pop B just as a touch
  // would.
  bar->backButton()->sendActionsForControlEvents(ControlEvents::TouchUpInside);
  s.settle();
  EXPECT_EQ(s.nav->topViewController(), s.a);
}

TEST(NavigationStack, ContentSitsBelowAnOpaqueBarAndUnderATranslucentOne) {
  AppearanceStage s;
  s.window->layoutIfNeeded();
  // By default the content extends under the bars and fills the whole 320 by 568 screen.
  EXPECT_EQ(s.a->view()->frame(), Rect(0, 0, 320, 568));
  s.a->setEdgesForExtendedLayout(RectEdgeMask::None);
  s.nav->view()->setNeedsLayout();
  s.window->layoutIfNeeded();
  EXPECT_EQ(s.nav->navigationBar()->frame(), Rect(0, 20, 320, 44));
  // The bar ends at 20 + 44 = 64, which leaves 568 - 64 = 504 for the content.
  EXPECT_EQ(s.a->view()->frame(), Rect(0, 64, 320, 504));
  s.nav->setToolbarHidden(false);
  s.window->layoutIfNeeded();
  // The toolbar takes 44 more from the foot: 504 - 44 = 460.
  EXPECT_EQ(s.a->view()->frame(), Rect(0, 64, 320, 460));
}

TEST(Presentation, OnlyOneControllerIsPresentedAtATime) {
  AppearanceStage s;
  auto c = std::make_shared<RecordingController>("C", s.journal);
  bool done = false;
  s.a->presentViewControllerAnimatedCompletion(s.b, false, [&] { done = true; });
  // Without animation the completion runs before the call returns.
  EXPECT_TRUE(done);
  s.a->presentViewControllerAnimatedCompletion(c, false);
  // A asked for the presentation, but its container carries it out: the navigation controller is
  // the presenter on both sides. The second request is refused while B is up, so C gets no
  // presenter.
  EXPECT_EQ(s.nav->presentedViewController(), s.b);
  EXPECT_EQ(s.b->presentingViewController(), s.nav);
  EXPECT_EQ(c->presentingViewController(), nullptr);
  // A child of the presented controller reaches the presenter through it.
  auto inner = NavigationController::create(c);
  // B has to go first, or the next presentation would be refused as C's was.
  s.b->dismissViewControllerAnimatedCompletion(false);
  s.a->presentViewControllerAnimatedCompletion(inner, false);
  EXPECT_EQ(c->presentingViewController(), s.nav);
  // The presenter's view is hidden while a full-screen controller covers it, and must show again
  // after the dismissal.
  EXPECT_TRUE(s.nav->view()->isHidden());
  // C is only a child of the presented controller, yet its request takes down the whole of inner,
  // whose view leaves the window.
  c->dismissViewControllerAnimatedCompletion(false);
  EXPECT_EQ(s.nav->presentedViewController(), nullptr);
  EXPECT_FALSE(s.nav->view()->isHidden());
  EXPECT_EQ(inner->view()->superview(), nullptr);
}

TEST(Presentation, AFormSheetIsCentredOnATabletAndFullScreenOnAPhone) {
  Rect window(0, 0, 768, 1024);
  Screen::useTablet();
  // The sheet is centred: (768 - 540) / 2 = 114 across and (1024 - 620) / 2 = 202 down.
  EXPECT_EQ(ViewController::frameForPresentation(ModalPresentationStyle::FormSheet, window, {}),
            Rect(114, 202, 540, 620));
  Screen::usePhone();
  EXPECT_EQ(ViewController::frameForPresentation(ModalPresentationStyle::FormSheet, Rect(0, 0, 320, 568), {}),
            Rect(0, 0, 320, 568));
  // This style ignores the window and takes the frame given as the last argument, that of the
  // context.
  EXPECT_EQ(ViewController::frameForPresentation(ModalPresentationStyle::CurrentContext, window, Rect(1, 2, 3, 4)),
            Rect(1, 2, 3, 4));
}

// A tablet's form sheet leaves the screen behind in view, shaded over the whole window beneath the
// sheet; the shade goes with the sheet. A phone's full-screen sheet has none.
TEST(Presentation, ATabletSheetShadesTheScreenBehindItUntilItIsDismissed) {
  struct Case {
    bool tablet;
    bool animated;
  };
  for (const auto& c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(std::string(c.tablet ? "tablet" : "phone") + (c.animated ? " animated" : ""));
    AppearanceStage s;
    if (c.tablet) {
      Screen::useTablet();
      // The stage made its window while the screen was still a phone's. The controller is taken
      // off it and moved to a window created after the switch, so that sizes follow the tablet.
      s.window->setRootViewController(nullptr);
      s.window = Window::create();
      s.window->makeKeyAndVisible();
      s.window->setRootViewController(s.nav);
    }
    s.settle();
    s.b->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    s.nav->presentViewControllerAnimatedCompletion(s.b, c.animated);
    s.settle();
    // This is a copy of the list, and dim below holds its view as well, so the shade can still be
    // examined after it has left the window.
    auto subviews = s.window->subviews();
    ASSERT_GE(subviews.size(), 2u);
    EXPECT_EQ(subviews.back(), s.b->view());
    // The view directly beneath the sheet: the shade on a tablet, the presenter's own view on a
    // phone.
    auto dim = subviews[subviews.size() - 2];
    if (!c.tablet) {
      EXPECT_EQ(dim, s.nav->view()) << "nothing between the sheet and the screen";
      // The loop is left early here, so the phone has to be set back on this path too.
      Screen::usePhone();
      continue;
    }
    EXPECT_EQ(dim->frame(), s.window->bounds());
    EXPECT_GT(dim->backgroundColor().alpha(), 0);
    // How dark the shade is lies in its background colour; the view's own alpha must have reached
    // 1 once the presentation has settled, animated or not.
    EXPECT_DOUBLE_EQ(dim->alpha(), 1);
    EXPECT_GT(s.b->view()->layer().shadowOpacity(), 0);
    s.nav->dismissViewControllerAnimatedCompletion(c.animated);
    s.settle();
    EXPECT_EQ(dim->superview(), nullptr);
    Screen::usePhone();
  }
}

}  // namespace
