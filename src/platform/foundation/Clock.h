#pragma once
// All time comes from here. The application uses the system clock; tests install a ManualClock and
// advance it, so that a 600 s timer fires without waiting 600 s.
#include <memory>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970.
  virtual double now() const = 0;

  static std::shared_ptr<Clock> current();
  static double currentTime() { return current()->now(); }
  static void install(std::shared_ptr<Clock> clock);
  static void useSystemClock();
  // True while a ManualClock is installed.
  static bool isManual();
};

class SystemClock : public Clock {
 public:
  double now() const override;
};

class ManualClock : public Clock {
 public:
  explicit ManualClock(double start = 1.8e9);
  double now() const override;
  void set(double seconds);
  void advance(double seconds);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
