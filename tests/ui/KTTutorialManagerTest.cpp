#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Button.h"
#include "platform/kit/IntroPanelView.h"
#include "platform/kit/Touches.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "ui/KTAppShell.h"
#include "ui/KTTutorialManager.h"

namespace {

using kestroval::KTAppShell;
using kestroval::KTTutorialManager;
using platform::Rect;
using platform::View;

class TutorialListener : public kestroval::KTTutorialDelegate {
 public:
  std::vector<std::string> heard;
  void tutorialWasClosed() override { heard.push_back("closed"); }
  void editTutorialCreateCardPressed() override { heard.push_back("create card"); }
};

class KTTutorialManagerTest : public support::ScreenFixture {
 protected:
  KTTutorialManagerTest() {
    KTAppShell::shared().currentUserHasCards = [this] { return signedInCards > 0; };
    KTAppShell::shared().newCardTutorialView = [this](int page, std::function<void()> addCardPressed) {
      auto view = View::create(Rect(0, 0, 320, 568));
      if (page == 3) {
        createCard = platform::Button::create(Rect(40, 400, 240, 44));
        createCard->addTargetActionForControlEvents([addCardPressed](platform::Control&) { addCardPressed(); },
                                                    platform::ControlEvents::TouchUpInside);
        view->addSubview(createCard);
      }
      return view;
    };
  }
  ~KTTutorialManagerTest() override {
    KTAppShell::shared().newCardTutorialView = nullptr;
    KTAppShell::shared().currentUserHasCards = nullptr;
  }
  // What the session answers through the shell: a signed-in user with this many cards, or none.
  void signIn(int cards) { signedInCards = cards; }
  void signOut() { signedInCards = 0; }
  std::shared_ptr<platform::IntroPanelView> show() {
    auto screen = View::create(window->bounds());
    window->addSubview(screen);
    KTTutorialManager::sharedManager().showCardTutorialInViewWithDelegate(screen, listener);
    support::runMainLoopFor(0.3);
    return KTTutorialManager::sharedManager().currentTutorial();
  }
  static platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

  std::shared_ptr<TutorialListener> listener = std::make_shared<TutorialListener>();
  std::shared_ptr<platform::Button> createCard;
  int signedInCards = 0;
};

TEST_F(KTTutorialManagerTest, CardTutorialIsDueUntilSeenOrWhileTheSignedInUserHasACard) {
  struct Case { const char* name; bool flag; bool signedIn; int cards; bool skip; };
  const Case cases[] = {
      {"fresh", false, false, 0, false},     {"seen", true, false, 0, true},
      {"user without cards", false, true, 0, false}, {"user with a card", false, true, 1, true},
      {"seen, user with cards", true, true, 2, true},
  };
  auto& manager = KTTutorialManager::sharedManager();
  for (const auto& c : cases) {
    defaults().removeObjectForKey("shouldSkipCardTutorial");
    if (c.flag) manager.setShouldSkipCardTutorial(true);
    if (c.signedIn) {
      signIn(c.cards);
    } else {
      signOut();
    }
    EXPECT_EQ(manager.shouldSkipCardTutorial(), c.skip) << c.name;
  }
  // Signing out with the flag unset makes it due again.
  defaults().removeObjectForKey("shouldSkipCardTutorial");
  signIn(1);
  EXPECT_TRUE(manager.shouldSkipCardTutorial());
  signOut();
  EXPECT_FALSE(manager.shouldSkipCardTutorial());
  // A shell that does not answer counts as no user.
  signIn(1);
  KTAppShell::shared().currentUserHasCards = nullptr;
  EXPECT_FALSE(manager.shouldSkipCardTutorial());
}

TEST_F(KTTutorialManagerTest, FlagsAreStoredUnderTheirKeysAndStaySet) {
  auto& manager = KTTutorialManager::sharedManager();
  EXPECT_FALSE(manager.shouldSkipPullToSearchTutorial()) << "fresh installation";
  manager.setShouldSkipPullToSearchTutorial(true);
  manager.setShouldSkipCardTutorial(true);
  EXPECT_EQ(defaults().objectForKey("shouldSkipPullToSearchTutorial"), platform::Value(true));
  EXPECT_EQ(defaults().objectForKey("shouldSkipCardTutorial"), platform::Value(true));
  // Written through to the home, so a later launch sees them.
  defaults().synchronize();
  EXPECT_TRUE(manager.shouldSkipPullToSearchTutorial());
  defaults().removeObjectForKey("shouldSkipPullToSearchTutorial");
  EXPECT_FALSE(manager.shouldSkipPullToSearchTutorial()) << "after the key is removed";
}

TEST_F(KTTutorialManagerTest, CardTutorialCoversTheScreenAndClosesBySkipOrPastTheLastPage) {
  struct Case { const char* how; };
  const Case cases[] = {{"skip"}, {"past the last page"}};
  for (const auto& c : cases) {
    listener->heard.clear();
    auto pager = show();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->frame(), window->bounds());
    EXPECT_EQ(pager->panels().size(), 3u);
    EXPECT_EQ(pager->alpha(), 1);
    EXPECT_EQ(KTTutorialManager::sharedManager().delegate(), listener);
    if (std::string(c.how) == "skip") {
      platform::Touches::tap(*pager->skipButton());
      support::runMainLoopFor(0.19);
      EXPECT_TRUE(listener->heard.empty()) << "still fading";
    } else {
      for (int i = 0; i < 3; ++i) {
        platform::Touches::swipe(*pager->scrollView(), platform::SwipeDirection::Left, 200, 0.15);
        support::runMainLoopFor(1);
        if (i < 2) {
          EXPECT_TRUE(listener->heard.empty()) << "a page change is not a close";
        }
      }
    }
    support::runMainLoopFor(0.02);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"closed"}) << c.how;
    EXPECT_EQ(pager->superview(), nullptr) << c.how;
  }
}

TEST_F(KTTutorialManagerTest, CreateCardButtonFadesThePagerOutThenAsksForACard) {
  auto pager = show();
  for (int i = 0; i < 2; ++i) {
    platform::Touches::swipe(*pager->scrollView(), platform::SwipeDirection::Left, 200, 0.15);
    support::runMainLoopFor(1);
  }
  ASSERT_EQ(pager->currentPanelIndex(), 2);
  platform::Touches::tap(*createCard);
  support::runMainLoopFor(0.19);
  EXPECT_TRUE(listener->heard.empty());
  support::runMainLoopFor(0.02);
  EXPECT_EQ(listener->heard, std::vector<std::string>{"create card"});
  EXPECT_EQ(pager->superview(), nullptr);
}

}  // namespace
