// An alert is above everything on the screen, whatever arrives after it: a view added to its window (a
// hint, a toast, a popover), a view of its window brought to the front, another window at a higher level.
// It stays the last view of its window, its window is the last of the windows, and a tap on its button
// reaches the button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

struct PressListener : AlertViewDelegate {
  std::vector<int> clicked;
  void alertViewClickedButtonAtIndex(AlertView&, int index) override { clicked.push_back(index); }
};

// Something that covers the whole screen and takes every touch, as an overlay does.
std::shared_ptr<View> coveringOverlay() {
  auto cover = Button::create(Screen::mainScreen().bounds());
  cover->setBackgroundColor(Color::blackColor());
  return cover;
}

struct LateArrival {
  const char* name;
  // Runs after the alert is shown; keeps what it made alive in `kept`.
  std::function<void(Window& window, std::vector<std::shared_ptr<View>>& kept)> arrive;
};

void PrintTo(const LateArrival& arrival, std::ostream* out) { *out << arrival.name; }

class AlertAboveEverything : public support::ScreenFixture, public ::testing::WithParamInterface<LateArrival> {};

TEST_P(AlertAboveEverything, AnAlertStaysAboveWhatArrivesAfterItAndTakesTheTouches) {
  for (const bool tablet : {false, true}) {
    SCOPED_TRACE(tablet ? "tablet" : "phone");
    if (tablet) useTablet();
    auto listener = std::make_shared<PressListener>();
    auto alert = AlertView::create("Title", "Message", listener, "OK", {});
    alert->show();
    std::vector<std::shared_ptr<View>> kept;
    GetParam().arrive(*window, kept);
    window->layoutIfNeeded();

    ASSERT_TRUE(alert->window());
    ASSERT_FALSE(alert->window()->subviews().empty());
    EXPECT_EQ(alert->window()->subviews().back().get(), alert.get()) << "the alert is not the front view of its window";
    const auto windows = Application::sharedApplication().windows();
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.back().get(), alert->window().get()) << "another window stands above the alert's";

    // Hit testing from the screen reaches the alert's button, and a tap presses it.
    auto button = alert->buttonAtIndex(0);
    ASSERT_TRUE(button);
    const Rect onScreen = button->convertRectToView(button->bounds(), nullptr);
    const Point centre{onScreen.midX(), onScreen.midY()};
    Point local;
    auto hitWindow = Touches::windowAt(centre, &local);
    ASSERT_TRUE(hitWindow);
    auto hit = hitWindow->hitTest(local, nullptr);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit.get() == button.get() || hit->isDescendantOfView(button.get()));
    Touches::tap(*button);
    EXPECT_EQ(listener->clicked, std::vector<int>{0});
    Touches::wait(AlertPresentation::kFadeDuration);
    for (auto& view : kept)
      if (auto other = std::dynamic_pointer_cast<Window>(view)) other->setHidden(true);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, AlertAboveEverything,
    ::testing::Values(
        LateArrival{"AViewAddedToItsWindow",
                    [](Window& window, std::vector<std::shared_ptr<View>>& kept) {
                      kept.push_back(coveringOverlay());
                      window.addSubview(kept.back());
                    }},
        LateArrival{"AViewOfItsWindowBroughtToTheFront",
                    [](Window& window, std::vector<std::shared_ptr<View>>& kept) {
                      kept.push_back(coveringOverlay());
                      window.insertSubviewAtIndex(kept.back(), 0);
                      window.bringSubviewToFront(kept.back());
                    }},
        LateArrival{"AViewInsertedAboveTheAlert",
                    [](Window& window, std::vector<std::shared_ptr<View>>& kept) {
                      kept.push_back(coveringOverlay());
                      window.insertSubviewAboveSubview(kept.back(), window.subviews().back());
                    }},
        LateArrival{"ItsWindowRaisedAboveTheStatusBar",
                    [](Window& window, std::vector<std::shared_ptr<View>>& kept) {
                      window.setWindowLevel(WindowLevel::StatusBar + 1);
                      kept.push_back(coveringOverlay());
                      window.addSubview(kept.back());
                    }},
        LateArrival{"AnotherWindowAtAHigherLevel",
                    [](Window&, std::vector<std::shared_ptr<View>>& kept) {
                      auto above = Window::create();
                      above->setWindowLevel(WindowLevel::StatusBar + 1);
                      above->addSubview(coveringOverlay());
                      above->setHidden(false);
                      kept.push_back(above);
                    }}),
    [](const ::testing::TestParamInfo<LateArrival>& info) { return std::string(info.param.name); });

using AlertAboveEverythingOrder = support::ScreenFixture;

// Two alerts keep the order they were shown in over what comes after them: the latest is in front.
TEST_F(AlertAboveEverythingOrder, TheLatestAlertStaysInFrontOfAnEarlierOne) {
  auto first = AlertView::create("First", "", {}, "OK", {});
  auto second = AlertView::create("Second", "", {}, "OK", {});
  first->show();
  second->show();
  auto cover = coveringOverlay();
  window->addSubview(cover);
  const auto& views = window->subviews();
  ASSERT_GE(views.size(), 3u);
  EXPECT_EQ(views[views.size() - 1].get(), second.get());
  EXPECT_EQ(views[views.size() - 2].get(), first.get());
  EXPECT_EQ(views[views.size() - 3].get(), cover.get());
}

}  // namespace
