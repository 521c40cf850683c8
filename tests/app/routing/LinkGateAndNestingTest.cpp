// Links from outside that must not hang, crash or pass a gate: nested and overlong links, and links that
// arrive while the user agreement is up.
#include <gtest/gtest.h>

#include "app/UserAgreementViewController.h"
#include "app/routing/KTURLManager.h"
#include "app/routing/KTURL.h"
#include "app/screens/ModalNavigationViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "app/routing/RouterFixture.h"
#include "support/ManualClockFixture.h"

namespace apptest {
namespace {

using kestroval::KTURL;

// "kestroval://ext/?url=" wrapped `depth` times around a web page (the query's value runs to the end of
// the text, so the inner links need no escaping).
std::string nestedExternalLink(int depth) {
  std::string link = "https://example.com/page";
  for (int i = 0; i < depth; ++i) link = "kestroval://ext/?url=" + link;
  return link;
}

struct Nesting {
  int depth;
  bool opensThePage;
};
void PrintTo(const Nesting& c, std::ostream* os) { *os << c.depth << " levels"; }

class NestedExternalLinkTest : public RouterFixture, public ::testing::WithParamInterface<Nesting> {};

// An external link is relaunched once at most: one that names another external link opens nothing.
TEST_P(NestedExternalLinkTest, OpensOnlyWhatOneLevelNames) {
  router().launchUrlString(nestedExternalLink(GetParam().depth));
  const auto& opened = platform::Application::sharedApplication().openedURLs();
  EXPECT_EQ(opened.size(), GetParam().opensThePage ? 1u : 0u);
  if (!opened.empty()) {
    EXPECT_EQ(opened.back(), "https://example.com/page");
  }
  EXPECT_EQ(main->viewControllers().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Depths, NestedExternalLinkTest,
                         ::testing::Values(Nesting{1, true}, Nesting{2, false}, Nesting{3, false}, Nesting{700, false},
                                           // 52 KB: past the length limit, refused before it is parsed.
                                           Nesting{2500, false}));

struct Length {
  size_t length;
  bool accepted;
};
void PrintTo(const Length& c, std::ostream* os) { *os << c.length << " characters"; }

class LinkLengthTest : public RouterFixture, public ::testing::WithParamInterface<Length> {};

TEST_P(LinkLengthTest, LinksLongerThanTheLimitAreRefused) {
  std::string prefix = "kestroval://guide/12/schedule?title=";
  std::string text = prefix + std::string(GetParam().length - prefix.size(), 'a');
  EXPECT_EQ(KTURL::URLWithString(text) != nullptr, GetParam().accepted);
  router().launchUrlString(text);
  EXPECT_EQ(main->viewControllers().size(), GetParam().accepted ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LinkLengthTest,
                         ::testing::Values(Length{100, true}, Length{KTURL::kMaxLength, true},
                                           Length{KTURL::kMaxLength + 1, false}, Length{200 * 1024, false}));

// The user agreement is a gate: a link closes it never, on a phone or on a tablet, however many arrive;
// the latest one opens once the agreement is accepted.
class AgreementGateTest : public RouterFixture, public ::testing::WithParamInterface<bool> {
 protected:
  AgreementGateTest() {
    if (GetParam()) switchToTablet();
    auto& seams = kestroval::KTRouterSeams::shared();
    seams.shouldShowUserAgreement = [] {
      return !platform::UserDefaults::standardUserDefaults().boolForKey(
          kestroval::UserAgreementViewController::kKTDidAcceptUserAgreementDefaultsKey);
    };
    // The tablet's guide action closes what the main stack presents before it shows the link's screen.
    seams.handleActionGuideUrl = [this](const std::shared_ptr<KTURL>& url, bool animated,
                                        std::shared_ptr<platform::NavigationController> nav, bool isModal, const void*) {
      if (GetParam() && main->presentedViewController()) main->dismissViewControllerAnimatedCompletion(false);
      router().showModuleScreen(url, animated, nav, isModal);
    };
  }
};

TEST_P(AgreementGateTest, TwoLinksWaitBehindTheAgreementAndTheLatestOpensOnceAccepted) {
  auto agreement = kestroval::UserAgreementViewController::create();
  auto gate = kestroval::ModalNavigationViewController::createWithRootViewController(agreement);
  main->presentViewControllerAnimatedCompletion(gate, false);
  support::runMainLoopFor(1);

  router().launchUrlString("kestroval://guide/12/schedule");
  router().launchUrlString("kestroval://guide/12/event/34");
  support::runMainLoopFor(1);
  EXPECT_EQ(main->presentedViewController(), gate);
  EXPECT_EQ(main->viewControllers().size(), 1u);

  agreement->agreeButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  EXPECT_EQ(main->presentedViewController(), nullptr);
  ASSERT_EQ(main->viewControllers().size(), 2u);
  EXPECT_EQ(topScreen()->name(), "EventViewController");
}

INSTANTIATE_TEST_SUITE_P(Devices, AgreementGateTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Tablet") : std::string("Phone"); });

}  // namespace
}  // namespace apptest
