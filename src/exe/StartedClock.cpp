#include "exe/StartedClock.h"

namespace kestroval {

StartedClock::StartedClock(double instant) : shift_(instant - system_.now()) {}

double StartedClock::now() const { return system_.now() + shift_; }

}  // namespace kestroval
