#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"
#include "support/TempSandbox.h"

using platform::KeyedArchive;
using platform::Value;

namespace {

class KeyedArchiveTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
  std::filesystem::path path = platform::Sandbox::documents() / "DataController.archive";
  platform::FileManager& files = platform::FileManager::defaultManager();

  static Value sampleGraph() {
    return Value{{"achiveVersion", 1},
                 {"settings", {{"installId", "0123456789ABCDEF0123456789ABCDEF"}}},
                 {"taskManager", {{"taskData", {{"12", {{"3", {{"id", 3}, {"name", "Stand"}, {"state", 1}}}}}}}}},
                 {"attendanceManager", {{"alertData", Value::object()}}},
                 {"list", Value::array({1, "two", 3.5, false, Value::array()})}};
  }
};

TEST_F(KeyedArchiveTest, GraphSurvivesAFileRoundTrip) {
  ASSERT_TRUE(KeyedArchive::archiveRootObjectToFile(sampleGraph(), path));
  auto read = KeyedArchive::unarchiveObjectWithFile(path);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, sampleGraph());
  EXPECT_EQ(files.contentsAtPath(path)->substr(0, 8), "bplist00");
}

TEST_F(KeyedArchiveTest, EachKindOfValueMapsBothWays) {
  struct Case {
    const char* name;
    Value in;
    Value out;
  };
  const Case cases[] = {
      {"int64 max", INT64_MAX, INT64_MAX},
      {"int64 min", INT64_MIN, INT64_MIN},
      {"negative", -1, -1},
      {"zero", 0, 0},
      {"unsigned beyond int64 becomes real", UINT64_MAX, static_cast<double>(UINT64_MAX)},
      {"real", 2.5, 2.5},
      {"bools stay bools", Value::array({true, false}), Value::array({true, false})},
      {"utf8 text", "Caf\xc3\xa9 \xe2\x9c\x93", "Caf\xc3\xa9 \xe2\x9c\x93"},
      {"empty text", "", ""},
      {"data", Value::binary({0, 1, 255}), Value::binary({0, 1, 255})},
      {"null key dropped", Value{{"a", nullptr}, {"b", 1}}, Value{{"b", 1}}},
      {"null element dropped", Value::array({1, nullptr, 2}), Value::array({1, 2})},
      {"empty dictionary", Value::object(), Value::object()},
  };
  for (const auto& c : cases) {
    auto data = KeyedArchive::archivedDataWithRootObject(c.in);
    ASSERT_TRUE(data.has_value()) << c.name;
    auto back = KeyedArchive::unarchiveObjectWithData(*data);
    ASSERT_TRUE(back.has_value()) << c.name;
    EXPECT_EQ(*back, c.out) << c.name;
    EXPECT_EQ(back->type(), c.out.type()) << c.name;
  }
  EXPECT_FALSE(KeyedArchive::archivedDataWithRootObject(Value()).has_value());
}

TEST_F(KeyedArchiveTest, EveryTruncationOfAnArchiveReadsAsAbsent) {
  auto data = *KeyedArchive::archivedDataWithRootObject(sampleGraph());
  for (size_t length = 0; length < data.size(); ++length) {
    auto read = KeyedArchive::unarchiveObjectWithData(std::string_view(data).substr(0, length));
    EXPECT_FALSE(read.has_value()) << "length " << length;
  }
}

TEST_F(KeyedArchiveTest, DamagedBytesNeverCrash) {
  auto data = *KeyedArchive::archivedDataWithRootObject(sampleGraph());
  for (size_t i = 8; i < data.size(); ++i) {
    for (unsigned char flip : {0x01, 0x80, 0xff}) {
      std::string damaged = data;
      damaged[i] = static_cast<char>(damaged[i] ^ flip);
      // A damaged archive may still parse as some other graph; what matters is an answer, not a crash.
      auto read = KeyedArchive::unarchiveObjectWithData(damaged);
      if (read) {
        EXPECT_FALSE(read->is_null());
      }
    }
  }
}

TEST_F(KeyedArchiveTest, UnreadableFilesReadAsAbsent) {
  struct Case {
    const char* name;
    std::string contents;
  };
  const Case cases[] = {{"empty", ""},
                        {"magic only", "bplist00"},
                        {"text", "installId=1234"},
                        {"json", R"({"settings":{}})"},
                        {"half an xml plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key>"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(files.writeToFileAtomically(path, c.contents));
    EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(path).has_value()) << c.name;
  }
  EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(platform::Sandbox::documents() / "missing").has_value());
  EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(platform::Sandbox::documents()).has_value());
}

// A binary list whose dictionary key "marker" (somewhere in the graph) has one character turned to NUL.
std::string withNulInKey(const Value& graph, const std::string& marker, const std::string& nulForm) {
  std::string data = *KeyedArchive::archivedDataWithRootObject(graph);
  size_t at = data.find(marker);
  EXPECT_NE(at, std::string::npos) << "marker not written as expected";
  if (at != std::string::npos) data.replace(at, marker.size(), nulForm);
  return data;
}

TEST_F(KeyedArchiveTest, AKeyHoldingNulReadsAsAbsent) {
  struct Case {
    const char* name;
    Value graph;
    std::string marker;  // how the key is written
    std::string damaged;
  };
  // "\xc3\xa9" makes the key non-ASCII, so it is written in UTF-16.
  const Case cases[] = {
      {"utf-16 key", Value{{"X\xc3\xa9", 1}}, std::string("\0X\0\xe9", 4), std::string("\0\0\0\xe9", 4)},
      {"nested utf-16 key", Value{{"settings", {{"list", Value::array({Value{{"Y\xc3\xa9", "v"}}})}}}},
       std::string("\0Y\0\xe9", 4), std::string("\0\0\0\xe9", 4)},
      {"ascii key", Value{{"settings", {{"aQb", 1}, {"a", 2}}}}, "aQb", std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(files.writeToFileAtomically(path, withNulInKey(c.graph, c.marker, c.damaged)));
    EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(path).has_value()) << c.name;
  }
}

TEST_F(KeyedArchiveTest, WritingIntoAMissingFolderFailsPlainly) {
  EXPECT_FALSE(KeyedArchive::archiveRootObjectToFile(sampleGraph(), platform::Sandbox::documents() / "no" / "x"));
}

// The data controller's archive is read at every launch: only from a plain file of the user's. Anything else
// at its place is moved aside and reads as no archive; what a link leads to stays as it is.
TEST_F(KeyedArchiveTest, AnythingButAPlainFileAtThePlaceIsSetAsideAndReadsAsNone) {
  support::ScratchFolder elsewhere;
  const auto outside = elsewhere.path() / "their.archive";
  ASSERT_TRUE(KeyedArchive::archiveRootObjectToFile(sampleGraph(), outside));
  const auto theirs = files.contentsAtPath(outside);
  for (const auto& odd : support::OddThingAtPlace::all()) {
    SCOPED_TRACE(odd.name);
    odd.putAt(path, outside);
    EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(path));
    EXPECT_TRUE(odd.isSetAside(path));
    std::filesystem::remove_all(support::OddThingAtPlace::asidePath(path));
  }
  EXPECT_EQ(files.contentsAtPath(outside), theirs);
}

}  // namespace
