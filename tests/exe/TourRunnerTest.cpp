#include "exe/TourRunner.h"

#include <gtest/gtest.h>

#include <fstream>

#include "exe/StartedClock.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/TextField.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

// A tour followed on a small screen of its own: a button, a field and what the runner makes of them.
class TourRunnerTest : public support::ScreenFixture {
 protected:
  void SetUp() override {
    button = Button::create(Rect(20, 100, 120, 44));
    button->setTitleForState("Press", 0);
    button->addTargetActionForControlEvents([this](Control&) { ++presses; }, ControlEvents::TouchUpInside);
    field = TextField::create(Rect(20, 200, 200, 30));
    field->setPlaceholder("Name");
    field->addTargetActionForControlEvents([this](Control&) { ++returns; }, ControlEvents::EditingDidEndOnExit);
    window->addSubview(button);
    window->addSubview(field);
  }

  std::optional<std::string> follow(const std::string& text) {
    std::string error;
    auto steps = kestroval::TourScript::parse(text, &error);
    if (!steps) return "bad tour: " + error;
    kestroval::TourRunner runner(sandbox.home() / "out", [this](const std::string& link) {
      links.push_back(link);
      return link.rfind("kestroval:", 0) == 0;
    });
    return runner.run(*steps);
  }

  std::shared_ptr<Button> button;
  std::shared_ptr<TextField> field;
  int presses = 0, returns = 0;
  std::vector<std::string> links;
};

TEST_F(TourRunnerTest, TapsByTextAndByPointTypesAndOpensLinks) {
  EXPECT_EQ(follow("tap \"Press\"\ntap 80 122\ntap \"Name\"\ntype Ada\\n\nopen kestroval://guide/1/menu\n"),
            std::nullopt);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(field->text(), "Ada");
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(links, std::vector<std::string>{"kestroval://guide/1/menu"});
}

TEST_F(TourRunnerTest, ASnapshotWritesThePictureAndTheTextsOnTheScreen) {
  field->setText("Ada");
  EXPECT_EQ(follow("snapshot first\n"), std::nullopt);
  auto out = sandbox.home() / "out";
  EXPECT_GT(std::filesystem::file_size(out / "first.png"), 1000u);
  std::ifstream texts(out / "first.txt");
  std::string all((std::istreambuf_iterator<char>(texts)), {});
  EXPECT_EQ(all, "Press\nAda\n");
}

// On a clock started at an instant (--clock) a wait moves the clock on at once, through the timers due
// within it, each run at its time; the clock ends the wait ahead of the real time by the wait.
TEST_F(TourRunnerTest, AWaitOnAStartedClockMovesItOnThroughTheTimersDueWithinIt) {
  const auto previous = Clock::current();
  const double start = 2e9;
  auto started = std::make_shared<kestroval::StartedClock>(start);
  Clock::install(started);
  std::vector<double> firedAt;
  for (double delay : {10.0, 25.0, 45.0})
    RunLoop::main().performAfter(delay, [&] { firedAt.push_back(Clock::currentTime()); });
  const SystemClock real;
  const double aheadBefore = started->now() - real.now();
  EXPECT_EQ(follow("wait 30\n"), std::nullopt);
  const double movedOn = started->now() - real.now() - aheadBefore;
  Clock::install(previous);
  ASSERT_EQ(firedAt.size(), 2u);
  EXPECT_NEAR(firedAt[0], start + 10, 0.5);
  EXPECT_NEAR(firedAt[1], start + 25, 0.5);
  EXPECT_NEAR(movedOn, 30, 0.5);
}

struct FailingStep {
  const char* tour;
  const char* failure;
};

class TourRunnerFails : public TourRunnerTest, public ::testing::WithParamInterface<FailingStep> {};

// The first step that cannot be done ends the tour, named by its line; the steps after it do not run.
TEST_P(TourRunnerFails, NamingTheStep) {
  auto failure = follow(std::string("tap \"Press\"\n") + GetParam().tour + "\ntap \"Press\"\n");
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, std::string("tour line 2 '") + GetParam().tour + "': " + GetParam().failure);
  EXPECT_EQ(presses, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tour, TourRunnerFails,
    ::testing::Values(FailingStep{"tap \"Pres\"", "no \"Pres\" on the screen"},
                      FailingStep{"type Ada", "no field is being edited"},
                      FailingStep{"open https://elsewhere.example/", "the application does not take this link"},
                      FailingStep{"tap 500 500", "nothing on the screen takes a touch there"}));

}  // namespace
