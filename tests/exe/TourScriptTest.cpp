/*
 * Checks how the executable reads its two kinds of input, the text of a tour and the arguments of
 * the command line. Both parsers have the same shape: they return a value when the whole input is
 * good, and otherwise nothing, with the reason written to the error string passed in. The tests
 * therefore look at the fields of an accepted input and at the message of a refused one. Only
 * parsing happens here; no step is carried out and no address is contacted.
 */
#include "exe/TourScript.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

#include "exe/CommandLine.h"

namespace {

using Kind = kestroval::TourStep::Kind;

TEST(TourScript, ReadsEveryKindOfStepAndSkipsCommentsAndBlankLines) {
  std::string error;
  auto steps = kestroval::TourScript::parse(
      "# a comment\n"
      "\n"
      "tap \"Download Guides\"\n"
      "  tap 160 284.5  \n"
      "type kyoto\\n\n"
      "open kestroval://guide/103/menu\n"
      "wait screen MenuViewController\n"
      "wait \"Kyoto Mobile Summit\"\n"
      "wait network\n"
      "wait 0.5\n"
      "snapshot home-1.grid\n"
      "push kestroval://guide/103/menu  Doors open at nine \n"
      "drag 300 120 TO 300.5 260\n",
      &error);
  ASSERT_TRUE(steps) << error;
  // Thirteen lines go in; the comment and the blank line give no step, which leaves eleven.
  ASSERT_EQ(steps->size(), 11u);
  const auto& s = *steps;
  EXPECT_EQ(s[0].kind, Kind::TapText);
  EXPECT_EQ(s[0].text, "Download Guides");
  EXPECT_EQ(s[0].line, 3);
  EXPECT_EQ(s[1].kind, Kind::TapPoint);
  EXPECT_EQ(s[1].x, 160);
  EXPECT_EQ(s[1].y, 284.5);
  // The source keeps the step as written but without the spaces around it, ready to be quoted in a
  // message.
  EXPECT_EQ(s[1].source, "tap 160 284.5");
  EXPECT_EQ(s[2].kind, Kind::Type);
  // The tour holds a backslash and an n, two characters; the parser turns them into one line
  // break.
  EXPECT_EQ(s[2].text, "kyoto\n");
  EXPECT_EQ(s[3].kind, Kind::Open);
  EXPECT_EQ(s[3].text, "kestroval://guide/103/menu");
  EXPECT_EQ(s[4].kind, Kind::WaitScreen);
  EXPECT_EQ(s[4].text, "MenuViewController");
  EXPECT_EQ(s[5].kind, Kind::WaitText);
  EXPECT_EQ(s[5].text, "Kyoto Mobile Summit");
  EXPECT_EQ(s[6].kind, Kind::WaitNetwork);
  EXPECT_EQ(s[7].kind, Kind::WaitSeconds);
  EXPECT_EQ(s[7].seconds, 0.5);
  EXPECT_EQ(s[8].kind, Kind::Snapshot);
  EXPECT_EQ(s[8].text, "home-1.grid");
  EXPECT_EQ(s[9].kind, Kind::Push);
  EXPECT_EQ(s[9].text, "kestroval://guide/103/menu");
  // The first word after push is the link and the rest is the alert. The spaces around the alert
  // are dropped, those between its words stay.
  EXPECT_EQ(s[9].alert, "Doors open at nine");
  EXPECT_EQ(s[10].kind, Kind::Drag);
  EXPECT_EQ(s[10].x, 300);
  EXPECT_EQ(s[10].y, 120);
  EXPECT_EQ(s[10].toX, 300.5);
  EXPECT_EQ(s[10].toY, 260);
}

// A line the parser must refuse, and a part of the reason it must give.
struct RefusedLine {
  const char* line;
  const char* because;
};

class TourScriptRefuses : public ::testing::TestWithParam<RefusedLine> {};

// The first line that is not a step is named with its number; nothing of the tour runs.
TEST_P(TourScriptRefuses, ALineThatIsNoStep) {
  std::string error;
  EXPECT_FALSE(kestroval::TourScript::parse(std::string("snapshot first\n") + GetParam().line + "\n", &error));
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the line's number and text.
  EXPECT_EQ(error.rfind(std::string("line 2 '") + GetParam().line + "': ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().because), std::string::npos) << error;
}

// The cases sit close to accepted forms: a missing or extra number, a drag without TO, a push
// without its alert, waits of -1 and 601 seconds. Snapshot names with a slash, or made of dots
// alone, are refused, while the test above accepts the dot in "home-1.grid".
INSTANTIATE_TEST_SUITE_P(Tour, TourScriptRefuses,
                         ::testing::Values(RefusedLine{"tap", "tap needs"}, RefusedLine{"tap \"\"", "tap needs"},
                                           RefusedLine{"tap 10", "tap needs"}, RefusedLine{"tap 10 20 30", "tap needs"},
                                           RefusedLine{"drag 1 2 3 4", "drag needs"},
                                           RefusedLine{"drag 1 2 TO 3", "drag needs"},
                                           RefusedLine{"drag 1 2 TO 3 4 5", "drag needs"},
                                           RefusedLine{"type", "type needs text"},
                                           RefusedLine{"open two links", "open needs one link"},
                                           RefusedLine{"push", "push needs"},
                                           RefusedLine{"push kestroval://guide/103/menu", "push needs"},
                                           RefusedLine{"wait screen", "wait screen needs a screen name"},
                                           RefusedLine{"wait -1", "wait needs"}, RefusedLine{"wait 601", "wait needs"},
                                           RefusedLine{"wait forever", "wait needs"},
                                           RefusedLine{"snapshot ../escape", "snapshot needs"},
                                           RefusedLine{"snapshot ..", "snapshot needs"},
                                           RefusedLine{"snapshot a/b", "snapshot needs"},
                                           RefusedLine{"snapshot", "snapshot needs"},
                                           RefusedLine{"doubletap \"Map\"", "doubletap needs X Y"},
                                           RefusedLine{"doubletap 10", "doubletap needs X Y"},
                                           RefusedLine{"swipe left", "unknown step 'swipe'"}));

TEST(TourScript, ADoubleTapIsAPointTappedTwice) {
  std::string error;
  auto steps = kestroval::TourScript::parse("doubletap 160 300\ntap 10 20\n", &error);
  ASSERT_TRUE(steps) << error;
  ASSERT_EQ(steps->size(), 2u);
  EXPECT_EQ((*steps)[0].kind, kestroval::TourStep::Kind::TapPoint);
  // A double tap has no kind of its own: it is a TapPoint with a count of 2, and a plain tap has
  // 1.
  EXPECT_EQ((*steps)[0].taps, 2);
  EXPECT_EQ((*steps)[0].x, 160);
  EXPECT_EQ((*steps)[1].taps, 1);
}

TEST(CommandLine, AddressesEndInASlashAndTheOptionsAreKept) {
  std::string error;
  auto line = kestroval::CommandLine::parse({"--service", "http://127.0.0.1:8080/api", "--media",
                                             "https://media.example/service/", "--home", "/tmp/h", "--pictures", "/tmp/p", "--tablet",
                                             "--scale", "1.25", "--headless", "--tour", "t.tour", "--out", "o"},
                                            &error);
  ASSERT_TRUE(line) << error;
  // The slash is added where it is missing; the media address below already ends in one and does
  // not get a second.
  EXPECT_EQ(line->serviceURL, "http://127.0.0.1:8080/api/");
  EXPECT_EQ(line->mediaURL, "https://media.example/service/");
  EXPECT_EQ(line->home, std::filesystem::path("/tmp/h"));
  EXPECT_EQ(line->pictures, std::filesystem::path("/tmp/p"));
  EXPECT_TRUE(line->tablet);
  EXPECT_EQ(line->scale, 1.25);
  EXPECT_TRUE(line->headless);
  EXPECT_EQ(line->tour, std::filesystem::path("t.tour"));
  EXPECT_EQ(line->out, std::filesystem::path("o"));
  // Without options: the window, the demo service, the default home.
  auto plain = kestroval::CommandLine::parse({}, &error);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->serviceURL || plain->home || plain->pictures || plain->headless || plain->scale);
}

// The clock's start is an instant: a time with Z or an offset; a local time would differ by machine.
TEST(CommandLine, TheClockStartsAtAnInstantWrittenWithItsOffset) {
  struct Case {
    const char* text;
    std::optional<double> start;
  };
  // The first three name one instant: 20:48:30 at -07:00 is 03:48:30 UTC on the next day, and
  // 05:48:30 at +0200 is the same. An offset may be written with or without its colon. The last is
  // that very count of seconds, yet a bare number is refused.
  for (const Case& c : std::initializer_list<Case>{{"2026-05-13T03:48:30Z", 1778644110},
                                                   {"2026-05-12T20:48:30-07:00", 1778644110},
                                                   {"2026-05-13T05:48:30+0200", 1778644110},
                                                   {"2026-05-13T03:48:30", std::nullopt},
                                                   {"tomorrow", std::nullopt},
                                                   {"1778644110", std::nullopt}}) {
    std::string error;
    auto line = kestroval::CommandLine::parse({"--clock", c.text}, &error);
    EXPECT_EQ(line.has_value(), c.start.has_value()) << c.text << ": " << error;
    if (line) {
      EXPECT_EQ(line->clockStart, c.start) << c.text;
    } else {
      EXPECT_NE(error.find("--clock needs an instant"), std::string::npos) << error;
    }
  }
  std::string error;
  // The option given last, with no value after it, is refused too.
  EXPECT_FALSE(kestroval::CommandLine::parse({"--clock"}, &error));
  auto plain = kestroval::CommandLine::parse({}, &error);
  ASSERT_TRUE(plain);
  // With no --clock the start stays unset, which differs from a start of zero.
  EXPECT_FALSE(plain->clockStart);
}

TEST(CommandLine, AServiceAddressWithAQueryOrFragmentIsRefused) {
  std::string error;
  // In order: a query, a fragment, an empty host, and an address with no scheme.
  for (const char* address : {"http://127.0.0.1/?x=1", "http://127.0.0.1/#top", "http:///nohost", "127.0.0.1:80"}) {
    // The media address is a good one, so the refusal can come only from the service address.
    EXPECT_FALSE(kestroval::CommandLine::parse({"--service", address, "--media", "http://127.0.0.1/"}, &error))
        << address;
    EXPECT_NE(error.find("is not an http or https address"), std::string::npos) << error;
  }
}

}  // namespace
