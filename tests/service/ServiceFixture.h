#pragma once
// A fresh home, the manual clock, a reachable network and the fake service that the service address
// points at.
#include <memory>

#include "fake-service/FakeService.h"
#include "platform/system/Reachability.h"
#include "service/KTSecurity.h"
#include "service/KTServiceSettings.h"
#include "support/ServiceAddress.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

class ServiceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake.start());
    support::useServiceAt(fake.baseURL());
  }
  void TearDown() override {
    support::stopUsingService();
    fake.stop();
  }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  fakeservice::FakeService fake;
};
