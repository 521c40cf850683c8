#pragma once
// A desktop window that shows the device's screen and lets a person use it: the screen is redrawn from
// the windows' view trees whenever something happened (and when the status bar's clock turns a minute);
// the mouse button touches (down, move, up go through the same hit testing and gesture recognisers as
// injected touches), the wheel scrolls the scroll view under the pointer, typed text, backspace and
// return reach the first responder. Closing the window calls the close handler. The desktop's events
// and the main run loop share the main thread on the real clock.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Image;

class WindowHost {
 public:
  // A window of the screen's size at `scale` pixels per point; null, with the reason in `error`, when
  // no display can show one.
  static std::unique_ptr<WindowHost> open(const std::string& title, double scale, std::string* error);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void setCloseHandler(std::function<void()> handler);
  // Turns until the window is closed.
  void run();
  // One turn: waits up to `waitSeconds` for a desktop event, handles every waiting one, runs the main
  // loop's due work and redraws when anything happened. False once the window has been closed.
  bool runOnce(double waitSeconds);

  double scale() const;
  // How many times the screen was drawn, and a copy of the last picture drawn (null before the first).
  int framesDrawn() const;
  std::shared_ptr<Image> lastFrame() const;

 private:
  WindowHost();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
