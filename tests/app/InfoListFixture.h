#pragma once
// Points the bundle at a fresh resources folder whose Info.plist holds the given dictionary entries, and
// back at the shipped resources afterwards. Needs a home (a TempSandbox made before it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"

namespace support {

class InfoListFixture {
 public:
  InfoListFixture() : shipped_(platform::Sandbox::resources()) {}
  ~InfoListFixture() { platform::Sandbox::setResources(shipped_); }
  InfoListFixture(const InfoListFixture&) = delete;
  InfoListFixture& operator=(const InfoListFixture&) = delete;

  void useInfoEntries(const std::string& entries) {
    auto resources = platform::Sandbox::home() / ("bundle" + std::to_string(++bundles_));
    auto& files = platform::FileManager::defaultManager();
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(resources, true));
    ASSERT_TRUE(files.writeToFileAtomically(
        resources / "Info.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>"));
    platform::Sandbox::setResources(resources);
  }

 private:
  std::filesystem::path shipped_;
  int bundles_ = 0;
};

}  // namespace support
