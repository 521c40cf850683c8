#include "exe/EmbeddedDemoService.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// The names of the rows the catalog's root listing answers, in order.
std::vector<std::string> listedNames(const std::string& serviceURL) {
  auto body = platform::URLConnection::sendSynchronousRequest(
      platform::URLRequest(serviceURL + "service/v2/categories/"), nullptr, nullptr);
  std::vector<std::string> names;
  auto reply = nlohmann::json::parse(body.value_or(""), nullptr, false);
  if (reply.is_object() && reply["data"].is_array())
    for (const auto& row : reply["data"]) names.push_back(row.value("name", ""));
  return names;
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

// A first start lists the catalog while the guides are still being written, from its first answer on,
// and lists it once: the same rows once the guides are there.
TEST(EmbeddedDemoService, AFreshFoldersCatalogIsListedFromTheFirstAnswerAndOnce) {
  support::TempSandbox scratch;
  kestroval::EmbeddedDemoService demo;
  std::string error;
  ASSERT_TRUE(demo.start(scratch.home() / "demo-service", &error)) << error;
  const std::vector<std::string> expected = {"Conferences", "Trade Shows"};
  EXPECT_EQ(listedNames(demo.serviceURL()), expected);
  demo.waitUntilServing();
  EXPECT_EQ(listedNames(demo.serviceURL()), expected);
  EXPECT_EQ(statusOf(demo.mediaURL() + "summit-kyoto/logo.png"), 200);
  // Each category's picture, in the media folder of its first guide (a second version's, where it serves one).
  EXPECT_EQ(statusOf(demo.mediaURL() + "harbourfest/category-1.png"), 200);
  EXPECT_EQ(statusOf(demo.mediaURL() + "riverside-expo/category-2.png"), 200);
}

}  // namespace
