#pragma once
// Optional calls the application's navigation stack makes on its top screen around a push or a pop. A
// screen that wants them derives from this as well as from its screen base.
namespace kestroval {

class KTNavigationHooks {
 public:
  virtual ~KTNavigationHooks() = default;
  // Before another screen is pushed over this one.
  virtual void willPushNewVC() {}
  // Before this screen is popped (or popped past).
  virtual void willPopViewController() {}
  // Before this screen is popped: true when it ran its own animation, so the stack pops without one.
  virtual bool addPopAnimation() { return false; }
  // Screens that leave without the flip back to the root and without the hooks (the about screen).
  virtual bool popsWithoutHooks() const { return false; }
};

}  // namespace kestroval
