#pragma once
// While alive, the application reads a copy of the shipped resources in which one integer build setting
// of Info.plist (a limit such as "KTUpdateFileLimit") has another value. Needs a home.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/TestBundles.h"
#include "platform/foundation/Sandbox.h"

namespace librarytest {

class BuildLimit {
 public:
  BuildLimit(const std::string& key, long long value) : shipped_(platform::Sandbox::resources()) {
    auto copy = platform::Sandbox::home() / ("resources-" + key);
    std::filesystem::remove_all(copy);
    std::filesystem::copy(shipped_, copy, std::filesystem::copy_options::recursive);
    std::string info = readFile(copy / "Info.plist");
    auto at = info.find("<key>" + key + "</key>");
    auto value0 = at == std::string::npos ? std::string::npos : info.find("<integer>", at);
    if (value0 == std::string::npos) {
      ADD_FAILURE() << key << " is not an integer setting of Info.plist";
      return;
    }
    info.replace(value0, info.find("</integer>", value0) - value0, "<integer>" + std::to_string(value));
    std::ofstream(copy / "Info.plist", std::ios::trunc) << info;
    platform::Sandbox::setResources(copy);
  }
  ~BuildLimit() { platform::Sandbox::setResources(shipped_); }
  BuildLimit(const BuildLimit&) = delete;
  BuildLimit& operator=(const BuildLimit&) = delete;

 private:
  std::filesystem::path shipped_;
};

}  // namespace librarytest
