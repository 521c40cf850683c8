#pragma once
// A fresh home with the device in Berlin, an empty set of neighbour services, and no guide open at the
// start or the end of a test.
#include <gtest/gtest.h>

#include "data/NeighbourServices.h"
#include "data/ScheduleDay.h"
#include "platform/foundation/TimeZone.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/TempSandbox.h"

namespace testing_support {

class GuideTest : public ::testing::Test {
 protected:
  GuideTest() {
    platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Berlin"));
    kestroval::NeighbourServices::shared() = {};
  }
  ~GuideTest() override {
    guide.closeGuide();
    kestroval::NeighbourServices::shared() = {};
    platform::TimeZone::resetLocalTimeZone();
  }

  static platform::TimeZone losAngeles() { return *platform::TimeZone::timeZoneWithName("America/Los_Angeles"); }
  // Midnight of a "yyyy-MM-dd" day, or the instant of a "yyyy-MM-dd HH:mm:ss" text, in Los Angeles.
  static platform::Date day(const std::string& text) { return *kestroval::ScheduleDay(losAngeles()).parseDay(text); }
  static platform::Date at(const std::string& text) {
    return *kestroval::ScheduleDay(losAngeles()).parseSQLText(text);
  }
  void open(const std::string& productId, int guideId) { guide.openInstalledGuide(productId, guideId); }

  support::TempSandbox sandbox;
  support::GuideFixture guide;
};

}  // namespace testing_support
