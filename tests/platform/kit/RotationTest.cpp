/*
 * Turns a window between orientations and compares a shared journal of callbacks with the exact
 * order expected. Recorders stand in for view controllers and write a line per callback, each
 * ending with the orientation the application reports at that moment. A turn first calls
 * willRotate, then switches the application's orientation, then calls willAnimate and the size
 * transition, and calls didRotate once the animation has ended. The tests therefore settle the
 * stage before they look for didRotate, and also before a turn that follows a push or a
 * presentation.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/KitTestSupport.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TransitionCoordinator.h"

using namespace platform;
using kittest::Journal;

namespace {

// Values without a case print as Unknown, so an unexpected orientation shows up as a readable
// mismatch in the journal.
std::string nameOf(InterfaceOrientation o) {
  switch (o) {
    case InterfaceOrientation::Portrait: return "Portrait";
    case InterfaceOrientation::PortraitUpsideDown: return "UpsideDown";
    case InterfaceOrientation::LandscapeLeft: return "LandscapeLeft";
    case InterfaceOrientation::LandscapeRight: return "LandscapeRight";
    default: return "Unknown";
  }
}

// Fractions are cut off, so a journal line proves the size to whole points only; the tests compare
// exact sizes on the views themselves.
std::string sizeText(Size s) {
  return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
}

// Writes down every rotation and size-transition call with the orientation the application reports at
// that moment, so the order and the moment of the orientation change are both visible.
class RotationRecorder : public ViewController {
 public:
  RotationRecorder(std::string name, std::shared_ptr<Journal> journal, unsigned mask = InterfaceOrientationMask::All)
      : name_(std::move(name)), journal_(std::move(journal)), mask_(mask) {}
  // A turn to an orientation outside this mask is refused when this controller is the one that
  // decides.
  unsigned supportedInterfaceOrientations() const override { return mask_; }
  void willRotateToInterfaceOrientationDuration(InterfaceOrientation o, double) override {
    note("willRotate " + nameOf(o));
  }
  void willAnimateRotationToInterfaceOrientationDuration(InterfaceOrientation o, double) override {
    note("willAnimate " + nameOf(o));
  }
  void didRotateFromInterfaceOrientation(InterfaceOrientation from) override { note("didRotate " + nameOf(from)); }
  void viewWillTransitionToSizeWithTransitionCoordinator(Size size,
                                                         const std::shared_ptr<TransitionCoordinator>& c) override {
    note("size " + sizeText(size));
    // Kept past the callback so a test can ask the same coordinator about completion both during
    // the turn and after it.
    coordinator = c;
  }
  std::shared_ptr<TransitionCoordinator> coordinator;

 private:
  void note(const std::string& what) {
    // The orientation is read here, at the moment of the call, and not taken from the callback's
    // argument; that is what shows on which side of the switch a callback ran.
    journal_->push_back(name_ + " " + what + " [" + nameOf(Application::sharedApplication().statusBarOrientation()) +
                        "]");
  }
  std::string name_;
  std::shared_ptr<Journal> journal_;
  unsigned mask_;
};

// Like the application's own stack: hands size changes on to what it presents.
class ForwardingNavigation : public NavigationController {
 public:
  void viewWillTransitionToSizeWithTransitionCoordinator(Size size,
                                                         const std::shared_ptr<TransitionCoordinator>& c) override {
    NavigationController::viewWillTransitionToSizeWithTransitionCoordinator(size, c);
    // Runs after the base class has told the stack's own controllers, so a presented controller
    // hears of the size last. Without this line a form sheet would hear nothing of the size
    // change.
    if (auto presented = presentedViewController()) presented->viewWillTransitionToSizeWithTransitionCoordinator(size, c);
  }
};

struct RotationStage : kittest::KitFixture {
  // One journal is shared by the recorders of a test, so its order holds across controllers and
  // not just within one.
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  explicit RotationStage(bool tablet) {
    if (tablet) {
      Screen::useTablet();
      // The base fixture has already made a window for the phone screen. It is replaced after the
      // switch to the tablet, so that the new window is created for the tablet's screen.
      window = Window::create();
      window->makeKeyAndVisible();
    }
  }
};

TEST(Rotation, ControllersHearWillRotateWillAnimateAndDidRotateInOrderWithTheNewSize) {
  RotationStage s(true);
  auto top = std::make_shared<RotationRecorder>("Top", s.journal);
  auto nav = NavigationController::create(top);
  s.window->setRootViewController(nav);
  s.settle();

  // The return value tells whether the turn was accepted. The first three callbacks arrive before
  // this call returns; didRotate has to wait for the 0.4 seconds to pass.
  ASSERT_TRUE(ViewController::rotateWindowToInterfaceOrientation(*s.window, InterfaceOrientation::LandscapeLeft, 0.4));
  // The turn itself animates: nothing has finished before its time is up.
  EXPECT_EQ(*s.journal, (Journal{"Top willRotate LandscapeLeft [Portrait]", "Top willAnimate LandscapeLeft [LandscapeLeft]",
                                 "Top size 1024x768 [LandscapeLeft]"}));
  ASSERT_TRUE(top->coordinator);
  EXPECT_FALSE(top->coordinator->isComplete());
  EXPECT_DOUBLE_EQ(top->coordinator->transitionDuration(), 0.4);
  // Bounds already have their final landscape size while the turn is still animating, so layout
  // code may rely on them from the first callbacks after the switch.
  EXPECT_EQ(s.window->bounds().size, (Size{1024, 768}));
  EXPECT_EQ(nav->view()->bounds().size, (Size{1024, 768}));
  EXPECT_EQ(top->view()->bounds().size.width, 1024);

  s.settle();
  // didRotate names the orientation that was left, Portrait, while the application already reports
  // the new one.
  EXPECT_EQ(s.journal->back(), "Top didRotate Portrait [LandscapeLeft]");
  EXPECT_EQ(s.journal->size(), 4u);
  EXPECT_TRUE(top->coordinator->isComplete());
  EXPECT_EQ(top->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
}

TEST(Rotation, TurningBetweenTheTwoLandscapesKeepsTheSize) {
  RotationStage s(true);
  auto top = std::make_shared<RotationRecorder>("Top", s.journal);
  s.window->setRootViewController(top);
  ASSERT_TRUE(ViewController::rotateWindowToInterfaceOrientation(*s.window, InterfaceOrientation::LandscapeLeft));
  s.settle();
  // Drops the four lines of the first turn, which only brings the window into landscape.
  s.journal->clear();
  ASSERT_TRUE(ViewController::rotateWindowToInterfaceOrientation(*s.window, InterfaceOrientation::LandscapeRight));
  s.settle();
  // The size callback comes even though 1024x768 was the size before; a controller can't take the
  // call as proof that its size changed.
  EXPECT_EQ(*s.journal, (Journal{"Top willRotate LandscapeRight [LandscapeLeft]",
                                 "Top willAnimate LandscapeRight [LandscapeRight]", "Top size 1024x768 [LandscapeRight]",
                                 "Top didRotate LandscapeLeft [LandscapeRight]"}));
  EXPECT_EQ(s.window->bounds().size, (Size{1024, 768}));
}

// topMask goes to the controller on top of the stack, and turns is both the expected return value
// and the choice between the two sets of checks.
struct RefusalCase {
  const char* name;
  bool tablet;
  unsigned topMask;
  InterfaceOrientation to;
  bool turns;
};

class RotationRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RotationRefusal, TheTopControllerOfTheStackDecides) {
  const auto& c = GetParam();
  RotationStage s(c.tablet);
  // The root keeps the default mask of all orientations, so a refusal in a case with a narrower
  // topMask must come from the top controller.
  auto root = std::make_shared<RotationRecorder>("Root", s.journal);
  auto top = std::make_shared<RotationRecorder>("Top", s.journal, c.topMask);
  auto nav = NavigationController::create(root);
  s.window->setRootViewController(nav);
  nav->pushViewControllerAnimated(top, false);
  s.settle();
  Size before = s.window->bounds().size;

  EXPECT_EQ(ViewController::rotateWindowToInterfaceOrientation(*s.window, c.to), c.turns);
  s.settle();
  if (c.turns) {
    EXPECT_EQ(Application::sharedApplication().statusBarOrientation(), c.to);
    // Four lines are what a single controller writes in one turn, so the covered root heard
    // nothing.
    EXPECT_EQ(s.journal->size(), 4u);
  } else {
    EXPECT_EQ(Application::sharedApplication().statusBarOrientation(), InterfaceOrientation::Portrait);
    // A refused turn must leave no trace: no willRotate that is never followed by didRotate, and
    // no change of size or orientation.
    EXPECT_TRUE(s.journal->empty());
    EXPECT_EQ(s.window->bounds().size, before);
  }
}

// Each stage starts in Portrait. The last case is allowed by its mask and still returns false,
// because there is nothing to turn.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotationRefusal,
    ::testing::Values(
        RefusalCase{"PhoneScreenPortraitOnly", false, InterfaceOrientationMask::Portrait,
                    InterfaceOrientation::LandscapeLeft, false},
        RefusalCase{"PhoneNeverUpsideDownByDefault", false, InterfaceOrientationMask::AllButUpsideDown,
                    InterfaceOrientation::PortraitUpsideDown, false},
        RefusalCase{"PhoneScreenAllowingLandscape", false, InterfaceOrientationMask::AllButUpsideDown,
                    InterfaceOrientation::LandscapeRight, true},
        RefusalCase{"TabletAllFour", true, InterfaceOrientationMask::All, InterfaceOrientation::PortraitUpsideDown, true},
        RefusalCase{"TabletScreenLandscapeOnly", true, InterfaceOrientationMask::Landscape,
                    InterfaceOrientation::PortraitUpsideDown, false},
        RefusalCase{"SameOrientation", true, InterfaceOrientationMask::All, InterfaceOrientation::Portrait, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rotation, ApplicationPostsWillChangeWithTheNewOrientationAndDidChangeWithTheOldBetweenTheCallbacks) {
  RotationStage s(true);
  auto top = std::make_shared<RotationRecorder>("Top", s.journal);
  s.window->setRootViewController(top);
  auto& app = Application::sharedApplication();
  auto token = NotificationCenter::defaultCenter().addObserver("", &app, [&](const Notification& n) {
    int value = n.userInfo().value(kApplicationStatusBarOrientationUserInfoKey, -1);
    // One observer takes both notifications, so the name picks the label. The orientation in the
    // user info is the new one for willChange and the old one for didChange.
    std::string which = n.name == kApplicationWillChangeStatusBarOrientationNotification ? "willChange" : "didChange";
    s.journal->push_back(which + " " + nameOf(static_cast<InterfaceOrientation>(value)) + " [" +
                         nameOf(app.statusBarOrientation()) + "]");
  });

  ASSERT_TRUE(ViewController::rotateWindowToInterfaceOrientation(*s.window, InterfaceOrientation::LandscapeRight));
  s.settle();
  // The value and the bracket are opposites in both notification lines: willChange carries
  // LandscapeRight while the application still reports Portrait, and didChange carries Portrait
  // once it reports LandscapeRight.
  EXPECT_EQ(*s.journal, (Journal{"Top willRotate LandscapeRight [Portrait]", "willChange LandscapeRight [Portrait]",
                                 "didChange Portrait [LandscapeRight]", "Top willAnimate LandscapeRight [LandscapeRight]",
                                 "Top size 1024x768 [LandscapeRight]", "Top didRotate Portrait [LandscapeRight]"}));
}

TEST(Rotation, ChildrenAndFullScreenPresentedControllersHearTheTurnAfterTheirParent) {
  RotationStage s(true);
  auto top = std::make_shared<RotationRecorder>("Top", s.journal);
  auto nav = NavigationController::create(top);
  s.window->setRootViewController(nav);
  auto modal = std::make_shared<RotationRecorder>("Modal", s.journal);
  top->presentViewControllerAnimatedCompletion(modal, false);
  s.settle();

  ASSERT_TRUE(ViewController::rotateWindowToInterfaceOrientation(*s.window, InterfaceOrientation::LandscapeLeft));
  s.settle();
  // willRotate reaches both controllers before the orientation switches. After that each
  // controller gets willAnimate and its size together before the next one does, and didRotate
  // again goes parent first.
  EXPECT_EQ(*s.journal, (Journal{"Top willRotate LandscapeLeft [Portrait]", "Modal willRotate LandscapeLeft [Portrait]",
                                 "Top willAnimate LandscapeLeft [LandscapeLeft]", "Top size 1024x768 [LandscapeLeft]",
                                 "Modal willAnimate LandscapeLeft [LandscapeLeft]",
                                 "Modal size 1024x768 [LandscapeLeft]", "Top didRotate Portrait [LandscapeLeft]",
                                 "Modal didRotate Portrait [LandscapeLeft]"}));
  EXPECT_EQ(modal->view()->frame().size, (Size{1024, 768}));
}

// A form sheet keeps its size on a tablet, so it hears of a size change only from a container that
// hands it on: once, never twice.
TEST(Rotation, ATabletFormSheetHearsOfTheSizeChangeOnlyFromItsPresenter) {
  RotationStage s(true);
  auto root = std::make_shared<RotationRecorder>("Root", s.journal);
  auto nav = std::make_shared<ForwardingNavigation>();
  nav->setViewControllers({root}, false);
  s.window->setRootViewController(nav);
  auto sheet = std::make_shared<RotationRecorder>("Sheet", s.journal);
  sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  nav->presentViewControllerAnimatedCompletion(sheet, false);
  s.settle();
  // Measured in portrait, after the presentation has settled, to compare with the sheet after the
  // turn.
  Size sheetSize = sheet->view()->frame().size;

  ASSERT_TRUE(ViewController::rotateWindowToInterfaceOrientation(*s.window, InterfaceOrientation::LandscapeLeft));
  s.settle();
  int sizeCalls = 0;
  // Matches only lines that begin with the sheet's name, so the root's size line is not counted. A
  // second call would mean that the turn itself also told the sheet, on top of the forwarding
  // container.
  for (const auto& line : *s.journal)
    if (line.rfind("Sheet size", 0) == 0) ++sizeCalls;
  EXPECT_EQ(sizeCalls, 1);
  EXPECT_EQ(sheet->view()->frame().size, sheetSize);
  // The sheet keeps its size but is centred anew: 1024/2 = 512 and 768/2 = 384.
  EXPECT_DOUBLE_EQ(sheet->view()->frame().midX(), 512);
  EXPECT_DOUBLE_EQ(sheet->view()->frame().midY(), 384);
  // Only the size change depends on the presenter; the rotation callbacks still reach the sheet.
  EXPECT_NE(std::find(s.journal->begin(), s.journal->end(), "Sheet didRotate Portrait [LandscapeLeft]"),
            s.journal->end());
}

}  // namespace
