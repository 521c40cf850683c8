#include "platform/kit/WindowHost.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/TextField.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

// A phone screen in SDL's offscreen driver at scale 2: a button, a field and a scrolling list, driven by
// desktop events pushed into SDL's queue as the mouse and keyboard would make them.
class WindowHostTest : public support::ScreenFixture {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    host = WindowHost::open("test", 2, &error);
    ASSERT_TRUE(host) << error;
    button = Button::create(Rect(20, 100, 120, 44));
    button->setTitleForState("Press", 0);
    button->setBackgroundColor(Color(1, 0, 0, 1));
    button->addTargetActionForControlEvents([this](Control&) { ++presses; }, ControlEvents::TouchUpInside);
    field = TextField::create(Rect(20, 200, 200, 30));
    scroll = ScrollView::create(Rect(0, 300, 320, 200));
    scroll->setContentSize(Size(320, 1000));
    window->setBackgroundColor(Color(1, 1, 1, 1));
    for (auto view : {std::shared_ptr<View>(button), std::shared_ptr<View>(field), std::shared_ptr<View>(scroll)})
      window->addSubview(view);
  }
  void TearDown() override {
    host.reset();
    ::unsetenv("SDL_VIDEODRIVER");
  }

  // One turn of the window's loop, a frame's time later.
  bool turn() {
    time.clock().advance(0.1);
    return host->runOnce(0);
  }
  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }

  std::unique_ptr<WindowHost> host;
  std::shared_ptr<Button> button;
  std::shared_ptr<TextField> field;
  std::shared_ptr<ScrollView> scroll;
  int presses = 0;
};

TEST_F(WindowHostTest, AClickPressesTheButtonUnderItAtTheWindowsScale) {
  ASSERT_TRUE(turn());
  EXPECT_EQ(host->framesDrawn(), 1);
  // The button's middle (80, 122) in points is (160, 244) in window pixels.
  mouseButton(SDL_MOUSEBUTTONDOWN, 160, 244);
  mouseButton(SDL_MOUSEBUTTONUP, 160, 244);
  ASSERT_TRUE(turn());
  EXPECT_EQ(presses, 1);
  // A click beside it presses nothing.
  mouseButton(SDL_MOUSEBUTTONDOWN, 400, 244);
  mouseButton(SDL_MOUSEBUTTONUP, 400, 244);
  ASSERT_TRUE(turn());
  EXPECT_EQ(presses, 1);
  // What was drawn is the screen at the window's scale: the red button on white.
  auto frame = host->lastFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixelWidth(), 640);
  EXPECT_EQ(frame->pixelHeight(), 1136);
  EXPECT_EQ(frame->pixelAt(60, 210) & 0xffffff, 0xff0000u);
  EXPECT_EQ(frame->pixelAt(600, 210) & 0xffffff, 0xffffffu);
}

// A scale whose window is no whole number of pixels still shows the screen.
TEST_F(WindowHostTest, AnOddScaleDrawsTheScreenToo) {
  host.reset();
  std::string error;
  host = WindowHost::open("test", 1.3, &error);
  ASSERT_TRUE(host) << error;
  ASSERT_TRUE(turn());
  EXPECT_EQ(host->framesDrawn(), 1);
  ASSERT_TRUE(host->lastFrame());
  EXPECT_EQ(host->lastFrame()->pixelWidth(), 416);
  EXPECT_EQ(host->lastFrame()->pixelHeight(), 739);
}

// Turns of the window's loop, each allowed to wait ten seconds for events, until `happened` holds.
// Should a turn sit out its wait instead, a guard thread ends it after a few seconds and this answers
// false.
bool turnsEndWithoutWaitingOut(WindowHost& host, const std::function<void()>& start, std::atomic<bool>& happened) {
  std::atomic<bool> waitedOut{false};
  std::mutex mutex;
  std::condition_variable turned;
  bool over = false;
  std::thread guard([&] {
    start();
    std::unique_lock lock(mutex);
    if (!turned.wait_for(lock, std::chrono::seconds(3), [&] { return over; })) {
      waitedOut = true;
      RunLoop::main().perform([] {});
    }
  });
  while (!happened && !waitedOut) host.runOnce(10);
  {
    std::lock_guard lock(mutex);
    over = true;
  }
  turned.notify_all();
  guard.join();
  return happened && !waitedOut;
}

// The window's loop waits for window events, but work another thread gives the main loop (a reply, a
// decoded picture) and a timer falling due end that wait at once.
TEST_F(WindowHostTest, WorkFromAnotherThreadAndDueTimersEndTheWaitForWindowEvents) {
  ASSERT_TRUE(turn());
  std::atomic<bool> ran{false};
  EXPECT_TRUE(turnsEndWithoutWaitingOut(*host, [&] { RunLoop::main().perform([&] { ran = true; }); }, ran));

  std::atomic<bool> fired{false};
  auto timer = Timer::scheduledTimer(5, false, [&](Timer&) { fired = true; });
  ASSERT_TRUE(turn());  // takes the wake the new timer gave
  ASSERT_FALSE(fired);
  time.clock().advance(5);  // the timer is due; nothing tells the loop so
  EXPECT_TRUE(turnsEndWithoutWaitingOut(*host, [] {}, fired));
}

TEST_F(WindowHostTest, NothingHappeningDrawsNothingNew) {
  ASSERT_TRUE(turn());
  ASSERT_TRUE(turn());
  ASSERT_TRUE(turn());
  EXPECT_EQ(host->framesDrawn(), 1);
  mouseButton(SDL_MOUSEBUTTONDOWN, 160, 244);
  ASSERT_TRUE(turn());
  EXPECT_EQ(host->framesDrawn(), 2);
}

TEST_F(WindowHostTest, TheStatusBarsClockIsRedrawnWhenTheMinuteTurns) {
  ASSERT_TRUE(turn());
  ASSERT_TRUE(turn());
  EXPECT_EQ(host->framesDrawn(), 1);
  time.clock().advance(60);
  ASSERT_TRUE(turn());
  EXPECT_EQ(host->framesDrawn(), 2);
}

TEST_F(WindowHostTest, DraggingOffTheButtonDoesNotPressIt) {
  ASSERT_TRUE(turn());
  mouseButton(SDL_MOUSEBUTTONDOWN, 160, 244);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.state = SDL_BUTTON_LMASK;
  move.motion.x = 600;
  move.motion.y = 900;
  push(move);
  mouseButton(SDL_MOUSEBUTTONUP, 600, 900);
  ASSERT_TRUE(turn());
  EXPECT_EQ(presses, 0);
}

TEST_F(WindowHostTest, TypedTextBackspaceAndReturnReachTheFieldBeingEdited) {
  ASSERT_TRUE(field->becomeFirstResponder());
  int returns = 0;
  field->addTargetActionForControlEvents([&](Control&) { ++returns; }, ControlEvents::EditingDidEndOnExit);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "Kyoto");
  push(text);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_BACKSPACE;
  push(key);
  key.key.keysym.sym = SDLK_RETURN;
  push(key);
  ASSERT_TRUE(turn());
  EXPECT_EQ(field->text(), "Kyot");
  EXPECT_EQ(returns, 1);
}

TEST_F(WindowHostTest, TheWheelScrollsTheListUnderThePointerWithinItsContent) {
  ASSERT_TRUE(turn());
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -3;  // towards the person: the content moves up
  wheel.wheel.mouseX = 320;
  wheel.wheel.mouseY = 800;
  push(wheel);
  ASSERT_TRUE(turn());
  EXPECT_EQ(scroll->contentOffset().y, 120);
  wheel.wheel.y = 100;
  push(wheel);
  ASSERT_TRUE(turn());
  EXPECT_EQ(scroll->contentOffset().y, 0);
  // Over the button there is nothing to scroll.
  wheel.wheel.y = -3;
  wheel.wheel.mouseY = 244;
  push(wheel);
  ASSERT_TRUE(turn());
  EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(WindowHostTest, ClosingTheWindowRunsTheCloseHandlerOnceAndEndsTheLoop) {
  int closes = 0;
  host->setCloseHandler([&] { ++closes; });
  ASSERT_TRUE(turn());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(turn());
  EXPECT_FALSE(turn());
  EXPECT_EQ(closes, 1);
}

}  // namespace
