#include "platform/foundation/StringsFile.h"

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Sandbox.h"
#include "support/TempSandbox.h"

using platform::StringsFile;

namespace {

std::string utf16(const std::u16string& text, bool littleEndian) {
  std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

TEST(StringsFileTest, ReadsEntriesEscapesAndComments) {
  struct Case {
    const char* name;
    std::string source;
    std::string key;
    std::string value;
  };
  const Case cases[] = {
      {"plain", R"("OK" = "OK";)", "OK", "OK"},
      {"spacing", "  \"MENU\"\t=\n\"Menu\"  ;", "MENU", "Menu"},
      {"quote and backslash", R"("Q" = "say \"hi\" \\ bye";)", "Q", "say \"hi\" \\ bye"},
      {"newline and tab", R"("N" = "a\nb\tc";)", "N", "a\nb\tc"},
      {"unicode escape", R"("U" = "caf\U00e9 \u2713";)", "U", "caf\xc3\xa9 \xe2\x9c\x93"},
      {"surrogate pair", R"("E" = "\UD83D\UDE00";)", "E", "\xf0\x9f\x98\x80"},
      {"lone surrogate", R"("L" = "\UD83Dx";)", "L", "\xef\xbf\xbdx"},
      {"utf8 text", "\"V\" = \"caf\xc3\xa9\";", "V", "caf\xc3\xa9"},
      {"block comment", "/* \"X\" = \"no\"; */ \"X\" = \"yes\";", "X", "yes"},
      {"line comment", "// \"Y\" = \"no\";\n\"Y\" = \"yes\"; // trailing", "Y", "yes"},
      {"comment between parts", "\"Z\" /* c */ = // c\n \"z\";", "Z", "z"},
      {"comment marks inside quotes", R"("C" = "/* not // a comment */";)", "C", "/* not // a comment */"},
      {"bare words", "VOTES = votes;", "VOTES", "votes"},
      {"key alone", "\"SAME\";", "SAME", "SAME"},
      {"later entry wins", R"("D" = "1"; "D" = "2";)", "D", "2"},
      {"utf8 bom", "\xEF\xBB\xBF\"B\" = \"b\";", "B", "b"},
      {"utf16 little endian", utf16(u"/* c */ \"K\" = \"caf\u00e9 \U0001F600\";", true), "K",
       "caf\xc3\xa9 \xf0\x9f\x98\x80"},
      {"utf16 big endian", utf16(u"\"K\" = \"\\\"q\\\"\";", false), "K", "\"q\""},
  };
  for (const auto& c : cases) {
    StringsFile file = StringsFile::parse(c.source);
    EXPECT_EQ(file.error, "") << c.name;
    ASSERT_EQ(file.entries.count(c.key), 1u) << c.name;
    EXPECT_EQ(file.entries.at(c.key), c.value) << c.name;
  }
}

TEST(StringsFileTest, SyntaxErrorsKeepEarlierEntriesAndSayWhere) {
  struct Case {
    const char* name;
    std::string source;
    std::string errorPart;
  };
  const Case cases[] = {
      {"missing semicolon", "\"A\" = \"a\";\n\"B\" = \"b\"\n\"C\" = \"c\";", "line 3"},
      {"unclosed quote", "\"A\" = \"a\";\n\"B\" = \"b;\n", "unclosed quote on line 2"},
      {"unclosed comment", "\"A\" = \"a\";\n/* open", "unclosed comment on line 2"},
      {"missing value", "\"A\" = \"a\";\n\"B\" = ;", "line 2"},
      {"stray text", "\"A\" = \"a\";\n= \"b\";", "line 2"},
  };
  for (const auto& c : cases) {
    StringsFile file = StringsFile::parse(c.source);
    EXPECT_NE(file.error.find(c.errorPart), std::string::npos) << c.name << ": " << file.error;
    EXPECT_EQ(file.entries.at("A"), "a") << c.name;
    EXPECT_EQ(file.entries.count("C"), 0u) << c.name;
  }
  EXPECT_TRUE(StringsFile::parse("").entries.empty());
  EXPECT_EQ(StringsFile::parse("").error, "");
}

TEST(LocalizedStringTest, LooksUpTheTableOfTheResourcesFolderAndGivesTheKeyWhenMissing) {
  support::TempSandbox sandbox;
  auto& files = platform::FileManager::defaultManager();
  auto first = sandbox.home() / "first";
  auto second = sandbox.home() / "second";
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(first, true));
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(second, true));
  ASSERT_TRUE(files.writeToFileAtomically(first / "KTAPI.strings", "\"MENU\" = \"Menu\";"));
  ASSERT_TRUE(files.writeToFileAtomically(first / "Other.strings", "\"MENU\" = \"Other menu\";"));
  ASSERT_TRUE(files.writeToFileAtomically(second / "KTAPI.strings", "\"MENU\" = \"Start\";"));

  platform::Sandbox::setResources(first);
  EXPECT_EQ(platform::localizedString("MENU"), "Menu");
  EXPECT_EQ(platform::localizedString("MENU", "Other"), "Other menu");
  EXPECT_EQ(platform::localizedString("NO_SUCH_KEY"), "NO_SUCH_KEY");
  EXPECT_EQ(platform::localizedString("MENU", "Missing"), "MENU");
  EXPECT_EQ(platform::localizedString("MENU", "../first/KTAPI"), "MENU");
  platform::Sandbox::setResources(second);
  EXPECT_EQ(platform::localizedString("MENU"), "Start");
}

TEST(ShippedResourcesTest, KTAPITableReadsWithoutErrors) {
  auto bytes = platform::FileManager::defaultManager().contentsAtPath(platform::Sandbox::resources() / "KTAPI.strings");
  ASSERT_TRUE(bytes.has_value());
  StringsFile file = StringsFile::parse(*bytes);
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.entries.at("OK"), "OK");
  EXPECT_EQ(platform::localizedString("OK"), "OK");
}

}  // namespace
