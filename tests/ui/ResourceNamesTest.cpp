// Every text key and every picture that the code names exists among the resources, so that no screen
// shows a raw key or draws nothing where a picture belongs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StringsFile.h"
#include "platform/graphics/Image.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each capture of the first group of the pattern, across every source file.
std::set<std::string> namesInSources(const std::regex& pattern) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(KESTROVAL_SOURCE_ROOT) / "src")) {
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::string text = readText(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) names.insert((*it)[1]);
  }
  return names;
}

TEST(ResourceNames, EveryTextKeyTheCodeUsesIsInTheTable) {
  auto bytes = platform::FileManager::defaultManager().contentsAtPath(platform::Sandbox::resources() / "KTAPI.strings");
  ASSERT_TRUE(bytes.has_value());
  auto table = platform::StringsFile::parse(*bytes);
  ASSERT_EQ(table.error, "");
  // Keys looked up directly, and keys kept in tables of the code (UPPER_SNAKE words with an underscore).
  auto keys = namesInSources(std::regex(R"re((?:localizedString|text|localized|formatted)\("([A-Z][A-Z0-9_]*)")re"));
  auto tableKeys = namesInSources(std::regex(R"re("([A-Z][A-Z0-9]*_[A-Z0-9_]+)")re"));
  const std::set<std::string> environment = {"KESTROVAL_DEVICE", "KESTROVAL_RESOURCES", "XDG_DATA_HOME",
                                             "XDG_RUNTIME_DIR", "LC_ALL", "LC_MESSAGES"};
  for (const auto& key : tableKeys)
    if (!environment.count(key)) keys.insert(key);
  EXPECT_GT(keys.size(), 40u);
  for (const auto& key : keys) EXPECT_TRUE(table.entries.count(key)) << "missing text for " << key;
}

TEST(ResourceNames, EveryPictureTheCodeNamesExists) {
  // Pictures asked for by name, directly, through the stretching helper, as a header pattern or as a
  // named constant.
  auto names = namesInSources(std::regex(R"re((?:imageNamed|stretchable|header)\("([A-Za-z0-9_.@-]+)")re"));
  for (const auto& n : namesInSources(std::regex(R"re(imageNamed\([^;]*\? "([A-Za-z0-9_.@-]+)" : )re"))) names.insert(n);
  for (const auto& n : namesInSources(std::regex(R"re(imageNamed\([^;]*: "([A-Za-z0-9_.@-]+)"\))re"))) names.insert(n);
  for (const auto& n : namesInSources(std::regex(R"re(ImageName = "([A-Za-z0-9_.@-]+)")re"))) names.insert(n);
  // The custom tutorial's pictures come only with builds that have one; the code asks whether they exist.
  for (const char* optional : {"tutorial_0", "tutorial_1", "tutorial_2", "tutorial_3"}) names.erase(optional);
  // So do the passcode and agreement logos: without one the screen closes the gap it would fill.
  for (const char* optional : {"passcode_logo", "agreement_splash_logo"}) names.erase(optional);
  EXPECT_GT(names.size(), 30u);
  for (const auto& name : names) EXPECT_TRUE(platform::Image::imageNamed(name)) << "missing picture " << name;
}

}  // namespace
