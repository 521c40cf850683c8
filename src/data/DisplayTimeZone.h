#pragma once
// The zone in which guide content is read and shown: the current guide's zone while a guide is open and
// the platform knows its name, the device's zone otherwise. The shared formatters live above the data
// layer; they install one updater here, which the data layer runs whenever the current guide changes.
#include <functional>

#include "platform/foundation/TimeZone.h"

namespace kestroval {

class DisplayTimeZone {
 public:
  static platform::TimeZone current();
  // Replaces the updater; none removes it.
  static void setFormatterUpdater(std::function<void()> updater);
  // Runs the updater, if one is installed.
  static void updateFormatters();
};

}  // namespace kestroval
