#pragma once
// A fresh home, the manual clock, a reachable network and the fake service that the service address
// points at.
#include <memory>

#include "fake-service/FakeService.h"
#include "platform/system/Reachability.h"
#include "service/KTSecurity.h"
#include "service/KTServiceSettings.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

class ServiceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake.start());
    kestroval::KTServiceSettings::setServiceBaseURL(fake.baseURL());
    kestroval::KTServiceSettings::setMediaBaseURL(fake.baseURL() + "media/service/");
    kestroval::KTServiceSettings::setDeviceIdentitySalt("0123456789abcdef012345678");
    kestroval::KTSecurity::resetForTesting();
    platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
  }
  void TearDown() override {
    platform::Reachability::setSimulatedStatus(std::nullopt);
    fake.stop();
  }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  fakeservice::FakeService fake;
};
