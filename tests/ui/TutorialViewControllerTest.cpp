/*
 * Checks the tutorial screen by laying it over a window, swiping and tapping it, and reading back
 * frames, alpha values and callbacks. Many cases go through over(), which attaches the view,
 * forces a layout pass and runs the main loop for a second; page() then turns pages. The modal and
 * pushed cases put the tutorial on a navigation stack instead, because closing takes another route
 * there. The launch cases switch the resource folder to vary the build and its pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/Touches.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "ui/KTAppShell.h"
#include "ui/TutorialInterface.h"
#include "ui/TutorialViewController.h"

namespace {

using kestroval::KTAppShell;
using kestroval::TutorialViewController;
using platform::Point;
using platform::Rect;
using platform::Size;
namespace SwipeDirection = platform::SwipeDirection;
using platform::Value;
using platform::View;

class TutorialViewControllerTest : public support::ScreenFixture {
 protected:
  // One test leaves a lambda in the shared shell that refers to its own local vector, so the hook
  // is cleared before another test can reach it.
  ~TutorialViewControllerTest() override { KTAppShell::shared().showLoginViewOfType = nullptr; }

  // Lays the tutorial over the window, as the installed-guides screen does, and lets its entrance end.
  std::shared_ptr<TutorialViewController> over(std::shared_ptr<TutorialViewController> tutorial,
                                               const Value& params = Value::object()) {
    // The parameters go in before view() is called; the modal and pushed tests keep the same
    // order.
    tutorial->setupWithParameters(params);
    tutorial->view()->setFrame(window->bounds());
    window->addSubview(tutorial->view());
    window->layoutIfNeeded();
    // A second outlasts the 0.8 s that the first picture waits after a layout pass.
    support::runMainLoopFor(1);
    return tutorial;
  }
  // The direction is the finger's, so Left leads to the next page. The second afterwards covers
  // the rest of the scroll and the buttons' 0.2 s fade.
  void page(platform::ScrollView& scroll, unsigned direction) {
    platform::Touches::swipe(scroll, direction, 200, 0.15);
    support::runMainLoopFor(1);
  }
  // Loads a fresh copy of the interface and returns the outlet's frame before any controller has
  // moved it, which gives the tests a baseline for lifts and sizes.
  static Rect layoutFrame(const std::string& outlet) {
    kestroval::TutorialInterface::registerInterface();
    return platform::InterfaceRegistry::shared()
        .loadInterfaceNamed(TutorialViewController::kInterfaceName)
        ->outlets.at(outlet)
        ->frame();
  }
  static platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
};

TEST_F(TutorialViewControllerTest, SwipingPagesMovesTheDotsAndSwapsSkipForDoneOnTheLastPage) {
  auto tutorial = over(TutorialViewController::create());
  auto scroll = tutorial->scrollView();
  EXPECT_EQ(scroll->contentSize().width, scroll->bounds().size.width * 4) << "the layout pass sized the pages";
  EXPECT_EQ(tutorial->currentPageIndex(), 0);

  struct Step { unsigned direction; int page; double done, skip; };
  // Each step goes on from the page the last one reached. The fourth swipes left on page 3 and
  // must stay there, and Skip rests at half alpha, not at 1.
  const Step steps[] = {
      {SwipeDirection::Left, 1, 0, 0.5}, {SwipeDirection::Left, 2, 0, 0.5}, {SwipeDirection::Left, 3, 1, 0},
      {SwipeDirection::Left, 3, 1, 0},   {SwipeDirection::Right, 2, 0, 0.5}, {SwipeDirection::Right, 1, 0, 0.5},
  };
  for (const auto& s : steps) {
    // Without this, a fade recorded by an earlier step would satisfy the check below. Even the
    // swipe that stays on page 3 has to record one.
    platform::View::clearRecordedAnimations();
    page(*scroll, s.direction);
    EXPECT_EQ(tutorial->currentPageIndex(), s.page);
    EXPECT_EQ(tutorial->pageControl()->currentPage(), s.page);
    EXPECT_EQ(tutorial->doneButton()->alpha(), s.done) << "page " << s.page;
    EXPECT_EQ(tutorial->skipButton()->alpha(), s.skip) << "page " << s.page;
    const auto& fades = platform::View::recordedAnimations();
    EXPECT_TRUE(std::any_of(fades.begin(), fades.end(), [](const auto& r) { return r.duration == 0.2; }))
        << "the buttons fade within 0.2 s";
  }
}

TEST_F(TutorialViewControllerTest, ScrollPositionsOutsideThePagesCountAsTheEndPages) {
  auto tutorial = over(TutorialViewController::create());
  auto scroll = tutorial->scrollView();
  double w = scroll->bounds().size.width;
  struct Case { double x; int page; };
  // The page is the offset divided by the width, rounded to the nearest with halves going up, then
  // held between 0 and 3. With a width of 320, 156.8 gives page 0, 160 gives 1, 768 gives 2 and
  // 2880 gives 3.
  const Case cases[] = {{-80, 0}, {w * 0.49, 0}, {w * 0.5, 1}, {w * 2.4, 2}, {w * 3, 3}, {w * 3 + 90, 3}, {w * 9, 3}};
  for (const auto& c : cases) {
    // The main loop does not run before the checks, so the page and the Done button must follow
    // the offset at once.
    scroll->setContentOffset(Point(c.x, 0));
    EXPECT_EQ(tutorial->currentPageIndex(), c.page) << c.x;
    EXPECT_EQ(tutorial->doneButton()->alpha(), c.page == 3 ? 1 : 0) << c.x;
  }
}

TEST_F(TutorialViewControllerTest, DotsScrollToTheirPage) {
  auto tutorial = over(TutorialViewController::create());
  // The control gets its new page first and the event second, so the handler finds page 2 when it
  // runs.
  tutorial->pageControl()->setCurrentPage(2);
  tutorial->pageControl()->sendActionsForControlEvents(platform::ControlEvents::ValueChanged);
  support::runMainLoopFor(1);
  EXPECT_EQ(tutorial->scrollView()->contentOffset().x, 2 * tutorial->scrollView()->bounds().size.width);
  EXPECT_EQ(tutorial->currentPageIndex(), 2);
}

TEST_F(TutorialViewControllerTest, DisableButtonHidesDoneAndSkipForGood) {
  struct Case { Value params; bool hidden; };
  // Both the string "1" and a true value hide the buttons; "0" or a missing key leaves them.
  const Case cases[] = {
      {Value{{"disableButton", "1"}, {"title", "Tutorial"}}, true},
      {Value{{"disableButton", true}}, true},
      {Value{{"disableButton", "0"}}, false},
      {Value::object(), false},
  };
  for (const auto& c : cases) {
    auto tutorial = over(TutorialViewController::create(), c.params);
    // The check is made on the last page, where Done would otherwise be at full alpha, so hiding
    // has to outlast the page changes.
    for (int i = 0; i < 3; ++i) page(*tutorial->scrollView(), SwipeDirection::Left);
    ASSERT_EQ(tutorial->currentPageIndex(), 3);
    EXPECT_EQ(tutorial->doneButton()->isHidden(), c.hidden) << c.params.dump();
    EXPECT_EQ(tutorial->skipButton()->isHidden(), c.hidden) << c.params.dump();

    // Sign-up still closes it.
    std::vector<std::string> shown;
    // Set anew in each pass, since it refers to that pass's own vector. The "+error" suffix makes
    // the exact comparison below also prove that the error flag was false.
    KTAppShell::shared().showLoginViewOfType = [&](const std::string& type, bool error) {
      shown.push_back(type + (error ? "+error" : ""));
    };
    platform::Touches::tap(*tutorial->outlet("_signUpButton"));
    // The two waits, 0.29 s and then 0.02 s, stand on either side of the 0.3 s close.
    support::runMainLoopFor(0.29);
    EXPECT_TRUE(shown.empty()) << "sign-up opens once the tutorial has gone";
    support::runMainLoopFor(0.02);
    EXPECT_EQ(tutorial->view()->superview(), nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"SignUpViewType"});
  }
}

TEST_F(TutorialViewControllerTest, SmallPhonesLiftTheLogoTheSecondTitleAndTheLastPage) {
  struct Case { double height; const char* version; double logoUp, titleUp, contentY; };
  // At a height of 480 the second title rises twice as far as the logo, and both lifts are halved
  // on 8.4. The last page's offset of -65 depends on the height alone.
  const Case cases[] = {
      {480, "7.1", 40, 80, -65}, {480, "8.4", 20, 40, -65}, {568, "7.1", 0, 0, 0}, {568, "8.4", 0, 0, 0}};
  for (const auto& c : cases) {
    // The screen and the version are set before the fixture's window is replaced, so over() lays
    // the tutorial out at this case's height.
    platform::Screen::configure(platform::UserInterfaceIdiom::Phone, Size(320, c.height), 2);
    platform::Application::sharedApplication().setSystemVersion(c.version);
    window = platform::Window::create();
    window->makeKeyAndVisible();
    double logoY = layoutFrame("_page0_logo").origin.y;
    double titleY = layoutFrame("title_pg2").origin.y;
    auto tutorial = over(TutorialViewController::create());
    for (int pass = 0; pass < 2; ++pass) {  // a second layout pass moves nothing further
      EXPECT_EQ(tutorial->outlet("_page0_logo")->frame().origin.y, logoY - c.logoUp) << c.height << " " << c.version;
      EXPECT_EQ(tutorial->outlet("title_pg2")->frame().origin.y, titleY - c.titleUp) << c.height << " " << c.version;
      EXPECT_EQ(tutorial->outlet("page3_content")->frame().origin.y, c.contentY) << c.height << " " << c.version;
      // A lift taken from the current frame instead of the original place would add up here: the
      // first case's logo would be 80 points up, not 40.
      tutorial->view()->setNeedsLayout();
      window->layoutIfNeeded();
    }
  }
}

TEST_F(TutorialViewControllerTest, PhoneAndTabletDifferences) {
  struct Case { bool tablet; bool cancelHidden; unsigned orientations; };
  // A phone shows Cancel and stays in portrait; a tablet hides Cancel and allows all orientations.
  const Case cases[] = {{false, false, platform::InterfaceOrientationMask::Portrait},
                        {true, true, platform::InterfaceOrientationMask::All}};
  for (const auto& c : cases) {
    if (c.tablet) platform::Screen::useTablet(); else platform::Screen::usePhone();
    window = platform::Window::create();
    window->makeKeyAndVisible();
    auto tutorial = over(TutorialViewController::create());
    EXPECT_EQ(tutorial->outlet("_cancelButton")->isHidden(), c.cancelHidden) << c.tablet;
    EXPECT_EQ(tutorial->supportedInterfaceOrientations(), c.orientations) << c.tablet;
    // over() returns about 0.2 s after the picture starts to come in, so this second lets its turn
    // finish before it is measured.
    support::runMainLoopFor(1);
    // The first picture, turned and back in its place, however many layout passes ran meanwhile.
    for (int pass = 0; pass < 2; ++pass) {
      auto img = tutorial->outlet("img0");
      // Bounds and centre are read instead of the frame, because a rotation changes a view's frame
      // but not these two.
      Size size = img->bounds().size;
      EXPECT_EQ(size, layoutFrame("img0").size) << c.tablet;
      double W = window->bounds().size.width;
      // Centred on a tablet too, as the other pages' pictures are.
      EXPECT_DOUBLE_EQ(img->center().x, W / 2) << c.tablet;
      Rect text = tutorial->outlet("_text2_pg0")->frame();
      // This puts the picture's top edge 20 points below the text. For text ending at 100 and a
      // picture 200 high, the centre is at 220 and the top at 120.
      EXPECT_DOUBLE_EQ(img->center().y, size.height / 2 + text.maxY() + 20) << c.tablet;
      tutorial->view()->setNeedsLayout();
      window->layoutIfNeeded();
      // The layout pass hides the picture and starts its 0.8 s wait again, so the next round must
      // let it come back.
      support::runMainLoopFor(1);
    }
  }
}

TEST_F(TutorialViewControllerTest, StandardAndCustomPagesAndTheFirstPicture) {
  auto standard = over(TutorialViewController::create());
  auto custom = over(TutorialViewController::initWithCustomTutorial());
  EXPECT_EQ(standard->tutorialPageViews()[1]->frame(), Rect(320, 0, 320, standard->scrollView()->bounds().size.height));
  // Custom pages start 20 points lower than the standard ones but keep the same horizontal step.
  EXPECT_EQ(custom->tutorialPageViews()[1]->frame().origin, Point(320, 20));
  for (const char* name : {"img1", "img2", "text1_pg0", "_text2_pg0", "title_pg1", "text3_pg1", "title_pg2",
                           "_text4_pg2"}) {
    EXPECT_FALSE(standard->outlet(name)->isHidden()) << name;
    EXPECT_TRUE(custom->outlet(name)->isHidden()) << name;
  }
  EXPECT_FALSE(custom->outlet("title_pg3")->isHidden()) << "the last page's content shows in both";

  // The first picture waits 0.8 s after a layout pass, then comes in; the custom tutorial keeps it hidden.
  standard->view()->setNeedsLayout();
  custom->view()->setNeedsLayout();
  // Both views are marked first, so one pass starts both waits at the same moment.
  window->layoutIfNeeded();
  support::runMainLoopFor(0.79);
  EXPECT_TRUE(standard->outlet("img0")->isHidden());
  support::runMainLoopFor(0.02);
  EXPECT_FALSE(standard->outlet("img0")->isHidden());
  EXPECT_TRUE(custom->outlet("img0")->isHidden());
}

TEST_F(TutorialViewControllerTest, ClosingOverAnotherScreenFadesThenRemovesTheView) {
  struct Case { const char* button; };
  const Case cases[] = {{"skipButton"}, {"_cancelButton"}};
  for (const auto& c : cases) {
    auto tutorial = over(TutorialViewController::create());
    platform::Touches::tap(*tutorial->outlet(c.button));
    // The alpha reads 0 as soon as the fade begins, so only the superview tells when the close has
    // ended.
    EXPECT_EQ(tutorial->view()->alpha(), 0);
    EXPECT_NE(tutorial->view()->superview(), nullptr) << c.button << ": still fading";
    support::runMainLoopFor(0.31);
    EXPECT_EQ(tutorial->view()->superview(), nullptr) << c.button;
  }
  // Done, on the last page.
  auto tutorial = over(TutorialViewController::create());
  for (int i = 0; i < 3; ++i) page(*tutorial->scrollView(), SwipeDirection::Left);
  bool finished = false;
  tutorial->dismissTutorialWithCompletion([&](bool f) { finished = f; });
  support::runMainLoopFor(0.31);
  EXPECT_TRUE(finished);
  EXPECT_EQ(tutorial->view()->superview(), nullptr);
}

TEST_F(TutorialViewControllerTest, ClosingAsTheFirstScreenOfAModalStackDismissesTheStack) {
  auto root = std::make_shared<platform::ViewController>();
  window->setRootViewController(root);
  auto tutorial = TutorialViewController::create();
  // The title passed here differs from the one expected below: the screen's own name wins over the
  // parameter.
  tutorial->setupWithParameters(Value{{"title", "Tutorial"}, {"disableButton", "1"}});
  auto nav = platform::NavigationController::create(tutorial);
  root->presentViewControllerAnimatedCompletion(nav, false, nullptr);
  support::runMainLoopFor(1);
  EXPECT_EQ(tutorial->title(), "Welcome") << "the layout pass names the screen";
  // A list, not a flag, so that a completion called twice would fail the comparison.
  std::vector<bool> completions;
  tutorial->dismissTutorialWithCompletion([&](bool f) { completions.push_back(f); });
  support::runMainLoopFor(1);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(TutorialViewControllerTest, ClosingWhenPushedOnAStackGoesBackToTheScreenBelow) {
  auto below = std::make_shared<platform::ViewController>();
  auto nav = platform::NavigationController::create(below);
  window->setRootViewController(nav);
  auto tutorial = TutorialViewController::create();
  tutorial->setupWithParameters(Value::object());
  nav->pushViewControllerAnimated(tutorial, false);
  support::runMainLoopFor(1);
  std::vector<bool> completions;
  tutorial->dismissTutorialWithCompletion([&](bool f) { completions.push_back(f); });
  support::runMainLoopFor(1);
  // The tutorial is not the first screen here, so only it is popped and the stack itself stays.
  EXPECT_EQ(nav->topViewController(), below);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(TutorialViewControllerTest, ShownOnTheFirstLaunchOnlyAndAtTheLastPageWhenFirstLaunchIsSet) {
  auto host = View::create(window->bounds());
  window->addSubview(host);
  auto first = TutorialViewController::showOnFirstLaunchOverView(host);
  ASSERT_NE(first, nullptr);
  // The mark is the string "true", not a boolean, and it is what makes the second call below
  // return null.
  EXPECT_EQ(defaults().objectForKey("appFirstLaunch"), Value("true"));
  EXPECT_EQ(first->view()->superview(), host);
  window->layoutIfNeeded();
  support::runMainLoopFor(1);
  EXPECT_EQ(first->currentPageIndex(), 0) << "nothing under \"firstLaunch\"";
  EXPECT_EQ(TutorialViewController::showOnFirstLaunchOverView(host), nullptr) << "never again";

  // This key is separate from "appFirstLaunch": it picks the opening page, not whether the
  // tutorial shows. Its presence decides, so even false opens page 3.
  defaults().setObjectForKey(Value(false), "firstLaunch");  // any value counts
  auto tutorial = over(TutorialViewController::create());
  EXPECT_EQ(tutorial->currentPageIndex(), 3);
  EXPECT_EQ(tutorial->pageControl()->currentPage(), 3);
  EXPECT_EQ(tutorial->scrollView()->contentOffset().x, 3 * window->bounds().size.width);
}

class TutorialLaunchTest : public TutorialViewControllerTest {
 protected:
  // The resource folder is shared by the process, so it is saved here and put back by the
  // destructor.
  TutorialLaunchTest() : saved_(platform::Sandbox::resources()) {}
  ~TutorialLaunchTest() override { platform::Sandbox::setResources(saved_); }
  void resources(const std::string& infoEntries, int pictures, const std::string& name) {
    auto folder = platform::Sandbox::home() / ("resources-" + name);
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the folder comes into use.
    std::ofstream(folder / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << infoEntries
        << "</dict></plist>\n";
    auto picture = platform::Image::imageWithColor(platform::Color::blackColor(), Size(2, 2));
    // The numbers start at 0, so three pictures leave tutorial_3.png out.
    for (int i = 0; i < pictures; ++i) picture->writePNG(folder / ("tutorial_" + std::to_string(i) + ".png"));
    platform::Sandbox::setResources(folder);
  }
  std::filesystem::path saved_;
};

TEST_F(TutorialLaunchTest, ShouldLaunchNeedsTheFourPicturesOnlyInLimitedBuilds) {
  // A product identifier or a default store category other than 0 makes a build limited; category
  // 0 does not.
  const std::string single = "<key>KTProductIdentifier</key><string>expo2026</string>";
  const std::string limited = "<key>KTDefaultStoreCategory</key><integer>3</integer>";
  const std::string open = "<key>KTDefaultStoreCategory</key><integer>0</integer>";
  struct Case { const char* name; std::string info; int pictures; bool launch; };
  const Case cases[] = {
      {"multi", open, 0, true},         {"multi-pictures", "", 4, true}, {"single-none", single, 0, false},
      {"single-three", single, 3, false}, {"single-four", single, 4, true}, {"limited-none", limited, 0, false},
      {"limited-four", limited, 4, true},
  };
  for (const auto& c : cases) {
    resources(c.info, c.pictures, c.name);
    EXPECT_EQ(TutorialViewController::doesTutorialExist(), c.pictures == 4) << c.name;
    EXPECT_EQ(TutorialViewController::shouldLaunch(), c.launch) << c.name;
  }
  // This build may not launch the tutorial, so the call must return null and leave the
  // first-launch mark unset.
  resources(single, 0, "first-launch");
  EXPECT_EQ(TutorialViewController::showOnFirstLaunchOverView(window), nullptr);
  EXPECT_TRUE(defaults().objectForKey("appFirstLaunch").is_null()) << "not marked when it was not shown";
}

}  // namespace
