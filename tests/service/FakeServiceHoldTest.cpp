#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "fake-service/FakeService.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"

namespace {

int statusOfHeldService(const std::string& url) {
  platform::URLResponse response;
  platform::URLConnection::sendSynchronousRequest(platform::URLRequest(url), &response, nullptr);
  return response.statusCode;
}

// A service whose content is still being made answers the paths that need none of it at once, and holds
// the others until the content is there.
TEST(FakeServiceHold, PathsThatNeedNothingHeldAnswerAtOnceTheOthersOnceReady) {
  fakeservice::FakeService service;
  std::promise<void> ready;
  service.holdRequestsUntil(ready.get_future().share(), "/listing/[^/]*");
  for (const char* pattern : {"/listing/(.*)", "/files/([^/]*)"})
    service.addRoute("GET", pattern, [](const fakeservice::FakeRequest&, fakeservice::FakeService&) {
      return fakeservice::FakeReply::json({{"ok", true}});
    });
  ASSERT_TRUE(service.start(0));
  const std::string base = service.baseURL();

  auto listing = std::async(std::launch::async, [&] { return statusOfHeldService(base + "listing/a"); });
  auto file = std::async(std::launch::async, [&] { return statusOfHeldService(base + "files/a"); });
  // The pattern matches whole paths: one that only begins like an answered one waits too.
  auto deeper = std::async(std::launch::async, [&] { return statusOfHeldService(base + "listing/a/b"); });
  const bool listingAnswered = listing.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  const bool fileHeld = file.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
  const bool deeperHeld = deeper.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout;
  ready.set_value();
  ASSERT_TRUE(listingAnswered) << "the listing waited for the content";
  EXPECT_EQ(listing.get(), 200);
  EXPECT_TRUE(fileHeld) << "a file was answered before its content was there";
  EXPECT_TRUE(deeperHeld) << "a deeper path was answered before the content was there";
  EXPECT_EQ(file.get(), 200);
  EXPECT_EQ(deeper.get(), 200);
}

}  // namespace
