#pragma once
// Every test case starts and ends with fresh shared objects: the main loop's queued work and timers are
// dropped and every sharedX() instance made so far is dropped, so the next use makes a new one. The test
// programs' main installs it around each case; call it directly only between the steps of one case.
#include <gtest/gtest.h>

namespace support {

void resetSharedState();

class FreshSharedState : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { resetSharedState(); }
  void OnTestEnd(const ::testing::TestInfo&) override { resetSharedState(); }
};

}  // namespace support
