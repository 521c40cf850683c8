#pragma once
// A phone main stack (the router's test screens) with the details installed, the fake service that the
// service address points at, and an installed guide "expo" (id 7, in UTC) that the case fills before
// opening it.
#include <memory>
#include <string>

#include "app/routing/KTRouterInstaller.h"
#include "app/routing/RouterFixture.h"
#include "data/AppDatabase.h"
#include "details/DetailsInstaller.h"
#include "fake-service/FakeService.h"
#include "service/KTServiceHooks.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ServiceAddress.h"

namespace detailstest {

class DetailsFixture : public apptest::RouterFixture {
 protected:
  DetailsFixture() : builder(support::installedGuide("expo", 7, "Expo", "UTC")) {
    EXPECT_TRUE(fake.start());
    support::useServiceAt(fake.baseURL());
    EXPECT_TRUE(kestroval::AppDatabase::prepare(kestroval::LegacyData{}));
    kestroval::installServiceHooks();
    kestroval::installRouter();
    kestroval::installDetails();
  }
  ~DetailsFixture() override {
    support::stopUsingService();
    fake.stop();
  }

  void openGuide() {
    builder.write();
    guide.openInstalledGuide("expo", 7);
  }

  fakeservice::FakeService fake;
  support::GuideBuilder builder;
  support::GuideFixture guide;
};

}  // namespace detailstest
