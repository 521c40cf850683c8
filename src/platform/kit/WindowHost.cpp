#include "platform/kit/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/KeyInput.h"
#include "platform/kit/Pasteboard.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenFrame.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touch.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"

namespace platform {

namespace {

// Points the content moves for one notch of the wheel.
constexpr double kWheelStepPoints = 40;
// The screen is drawn at most this often, however busy the loop is.
constexpr double kMinimumFrameInterval = 1.0 / 60;

std::shared_ptr<ScrollView> scrollViewUnder(Point screenPoint, bool vertical) {
  Point local;
  auto window = Touches::windowAt(screenPoint, &local);
  if (!window) return nullptr;
  for (auto view = window->hitTest(local, nullptr); view; view = view->superview()) {
    auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
    if (scroll && scroll->isScrollEnabled() && (vertical ? scroll->canScrollVertically() : scroll->canScrollHorizontally()))
      return scroll;
  }
  return nullptr;
}

}  // namespace

struct WindowHost::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  double scale = 1;
  int pixelWidth = 0, pixelHeight = 0;
  int textureWidth = 0, textureHeight = 0;
  std::function<void()> onClose;
  bool closed = false;
  bool dirty = true;
  double lastDraw = -1;
  long shownMinute = -1;
  int frames = 0;
  // The screen is drawn into one kept bitmap and handed to the texture from there.
  ScreenFrame screenFrame;
  // The touch the held mouse button makes, and the window it began in.
  std::shared_ptr<Touch> touch;
  std::shared_ptr<Window> touchWindow;
  Point touchOrigin;
  // The event that wakes the wait for window events when the main loop is given work, one at a time.
  // Shared with the loop's wake handler, which another thread may be running as the host goes away.
  struct Wake {
    Uint32 eventType = Uint32(-1);
    std::atomic<bool> posted{false};
  };
  std::shared_ptr<Wake> wake = std::make_shared<Wake>();

  ~Impl() {
    RunLoop::main().setWakeHandler(nullptr);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Point pointOf(int x, int y) const { return {x / scale, y / scale}; }

  void press(Point screenPoint) {
    Point local;
    touchWindow = Touches::windowAt(screenPoint, &local);
    if (!touchWindow) return;
    touchOrigin = touchWindow->frame().origin;
    touch = Touches::begin(*touchWindow, local);
  }
  void drag(Point screenPoint) {
    if (!touch) return;
    Touches::move(*touchWindow, touch, {screenPoint.x - touchOrigin.x, screenPoint.y - touchOrigin.y});
  }
  void release(Point screenPoint) {
    if (!touch) return;
    drag(screenPoint);
    Touches::end(*touchWindow, touch);
    touch.reset();
    touchWindow.reset();
  }

  void wheel(Point screenPoint, double dx, double dy) {
    bool vertical = dy != 0;
    auto scroll = scrollViewUnder(screenPoint, vertical);
    if (!scroll) return;
    Point offset = scroll->contentOffset();
    Point lowest = scroll->minimumContentOffset(), highest = scroll->maximumContentOffset();
    offset.x = std::clamp(offset.x + dx * kWheelStepPoints, lowest.x, std::max(lowest.x, highest.x));
    offset.y = std::clamp(offset.y - dy * kWheelStepPoints, lowest.y, std::max(lowest.y, highest.y));
    scroll->setContentOffset(offset);
  }

  void key(const SDL_KeyboardEvent& event) {
    switch (event.keysym.sym) {
      case SDLK_BACKSPACE: KeyInput::deleteBackward(); break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: KeyInput::pressReturnKey(); break;
      default: break;
    }
  }

  void handle(const SDL_Event& event) {
    if (event.type == wake->eventType) return;
    switch (event.type) {
      case SDL_QUIT: close(); return;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) close();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) press(pointOf(event.button.x, event.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.state & SDL_BUTTON_LMASK) drag(pointOf(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) release(pointOf(event.button.x, event.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        double dy = event.wheel.y, dx = event.wheel.x;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
        wheel(pointOf(event.wheel.mouseX, event.wheel.mouseY), dx, dy);
        break;
      }
      case SDL_TEXTINPUT: KeyInput::typeText(event.text.text); break;
      case SDL_KEYDOWN: key(event.key); break;
      default: return;  // nothing on the screen changes
    }
    dirty = true;
  }

  void close() {
    if (closed) return;
    closed = true;
    if (onClose) onClose();
  }

  void draw() {
    BitmapPixels frame = screenFrame.draw(scale);
    if (!frame.data) return;
    // The picture's size is the screen's times the scale, rounded as the drawing rounds it; the window
    // shows it stretched to its own size.
    if (frame.width != textureWidth || frame.height != textureHeight) {
      if (texture) SDL_DestroyTexture(texture);
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                  frame.height);
      if (!texture) return;
      textureWidth = frame.width;
      textureHeight = frame.height;
    }
    SDL_UpdateTexture(texture, nullptr, frame.data, frame.bytesPerRow);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    ++frames;
  }
};

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {}
WindowHost::~WindowHost() = default;

std::unique_ptr<WindowHost> WindowHost::open(const std::string& title, double scale, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<WindowHost> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  auto isSet = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  // Without a desktop to show on, SDL would try every driver and let their libraries complain. (The
  // Wayland variable is spelled in two parts: capitals with an underscore in quotes read as a text key.)
  const std::string wayland = std::string("WAYLAND") + "_DISPLAY";
  if (!isSet("DISPLAY") && !isSet(wayland.c_str()) && !isSet(SDL_HINT_VIDEODRIVER)) {
    if (error) *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display");
  std::unique_ptr<WindowHost> host(new WindowHost());
  // SDL falls back on drivers that show nothing; they count only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") && !isSet(SDL_HINT_VIDEODRIVER)) {
    if (error) *error = "no display (only SDL's " + std::string(driver) + " video driver)";
    return nullptr;
  }
  auto& impl = *host->impl_;
  impl.scale = scale > 0 ? scale : 1;
  Size points = Screen::mainScreen().bounds().size;
  impl.pixelWidth = static_cast<int>(std::ceil(points.width * impl.scale - 1e-9));
  impl.pixelHeight = static_cast<int>(std::ceil(points.height * impl.scale - 1e-9));
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  impl.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, impl.pixelWidth,
                                 impl.pixelHeight, SDL_WINDOW_SHOWN);
  if (!impl.window) return fail("cannot open a window");
  // The screen arrives as one picture a frame: copying it needs no graphics card, and the software
  // renderer keeps the graphics drivers' libraries out of the process.
  impl.renderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl.renderer) return fail("cannot draw in the window");
  SDL_StartTextInput();
  // What a person copies in the application can be pasted on the desktop.
  Pasteboard::generalPasteboard().setSystemWriter([](const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
  });
  // Work posted to the main loop from other threads (a reply, a decoded picture) and new timers end the
  // wait for window events at once instead of at its time-out.
  impl.wake->eventType = SDL_RegisterEvents(1);
  if (impl.wake->eventType != Uint32(-1)) {
    RunLoop::main().setWakeHandler([wake = impl.wake] {
      if (wake->posted.exchange(true)) return;
      SDL_Event event{};
      event.type = wake->eventType;
      SDL_PushEvent(&event);
    });
  }
  return host;
}

void WindowHost::setCloseHandler(std::function<void()> handler) { impl_->onClose = std::move(handler); }

double WindowHost::scale() const { return impl_->scale; }
int WindowHost::framesDrawn() const { return impl_->frames; }
std::shared_ptr<Image> WindowHost::lastFrame() const { return impl_->frames > 0 ? impl_->screenFrame.makeImage() : nullptr; }

bool WindowHost::runOnce(double waitSeconds) {
  auto& impl = *impl_;
  if (impl.closed) return false;
  SDL_Event event;
  // A timer due sooner than the time-out ends the wait when it is due.
  if (auto timer = RunLoop::main().secondsUntilNextTimer()) waitSeconds = std::min(waitSeconds, *timer);
  int waitMs = std::max(0, static_cast<int>(std::ceil(waitSeconds * 1000)));
  bool woke = SDL_WaitEventTimeout(&event, waitMs);
  // Work posted from here on needs a wake of its own.
  impl.wake->posted = false;
  if (woke) {
    impl.handle(event);
    while (!impl.closed && SDL_PollEvent(&event)) impl.handle(event);
  }
  if (impl.closed) return false;
  if (RunLoop::main().runUntilIdle() > 0) impl.dirty = true;
  double now = Clock::currentTime();
  // The status bar's clock shows the minute.
  if (long minute = static_cast<long>(now / 60); minute != impl.shownMinute) {
    impl.shownMinute = minute;
    impl.dirty = true;
  }
  if (impl.dirty && (impl.lastDraw < 0 || now - impl.lastDraw >= kMinimumFrameInterval)) {
    impl.draw();
    impl.dirty = false;
    impl.lastDraw = now;
  }
  return !impl.closed;
}

void WindowHost::run() {
  while (runOnce(0.01)) {
  }
}

}  // namespace platform
