#pragma once
// SIGINT and SIGTERM end a headless run as closing the window ends a windowed one: the tour stops at its
// next step or wait, the application quits in order (its state saved) and the demo service's socket and
// its folder go. A second signal of either kind ends the process at once, as if none were caught.
namespace kestroval {

class QuitSignals {
 public:
  // Catches both from now on (before the run makes anything that must be cleared away).
  static void catchThem();
  // The signal that asked the run to quit, 0 while none did.
  static int received();
};

}  // namespace kestroval
