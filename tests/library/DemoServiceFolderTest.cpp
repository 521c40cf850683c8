// The demo service's folder lies in the application's home and is read as the application starts, on the
// main thread when its guides were written by an earlier launch: the organiser's messages, the feeds and
// every file it serves are read only from plain files of the user's. Anything else at such a place is kept
// aside, nothing waits for it, and what a link there leads to is left as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "fake-service/FakeFeedRoutes.h"
#include "fake-service/FakeService.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"

namespace {

using support::OddThingAtPlace;

TEST(DemoServiceFolder, MessagesThatAreNoPlainFileAreKeptAsideAndNotRead) {
  support::ScratchFolder elsewhere;
  const auto outside = elsewhere.path() / "messages.json";
  for (const auto& odd : OddThingAtPlace::all()) {
    SCOPED_TRACE(odd.name);
    support::ScratchFolder folder;
    const auto place = folder.path() / "messages.json";
    odd.putAt(place, outside);
    fakeservice::FakeService service;
    EXPECT_FALSE(fakeservice::addFeedsFromFolder(service, folder.path().string()));
    EXPECT_TRUE(odd.isSetAside(place));
  }
  EXPECT_EQ(support::textOfFile(outside), OddThingAtPlace::outsideText);
}

}  // namespace

