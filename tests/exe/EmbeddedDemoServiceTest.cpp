#include "exe/EmbeddedDemoService.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;

namespace {

int statusOf(const std::string& url) {
  platform::URLResponse response;
  platform::URLConnection::sendSynchronousRequest(platform::URLRequest(url), &response, nullptr);
  return response.statusCode;
}

// The demo guides are written once per build and served from the cache after that; a cache another
// build left (or a half one) is written anew.
TEST(EmbeddedDemoService, WritesTheDemoGuidesOncePerBuildAndServesThem) {
  support::TempSandbox scratch;
  fs::path cache = scratch.home() / "demo-service";
  fs::create_directories(cache);
  std::ofstream(cache / "catalog.json") << "left by another build";
  std::ofstream(cache / ".build") << "another build";
  std::string error;
  {
    kestroval::EmbeddedDemoService demo;
    ASSERT_TRUE(demo.start(cache, &error)) << error;
    EXPECT_EQ(statusOf(demo.serviceURL() + "service/v2/categories/"), 200);
    EXPECT_EQ(statusOf(demo.mediaURL() + "summit-kyoto/logo.png"), 200);
  }
  auto written = fs::last_write_time(cache / "catalog.json");
  EXPECT_GT(fs::file_size(cache / "catalog.json"), 100u);
  EXPECT_FALSE(fs::exists(scratch.home() / ("demo-service-" + std::to_string(::getpid()))));

  kestroval::EmbeddedDemoService again;
  ASSERT_TRUE(again.start(cache, &error)) << error;
  EXPECT_EQ(fs::last_write_time(cache / "catalog.json"), written);
  EXPECT_EQ(statusOf(again.serviceURL() + "service/v2/categories/"), 200);
}

}  // namespace
