// The attending-connections strip: the sentence by count and device, its bold pieces, the "+N" tile by
// digits and "..." from 100 on, and the tap that opens the filtered attendees screen.
#include <gtest/gtest.h>

#include "people/CardsFixture.h"
#include "people/attendees/AttendeesViewController.h"
#include "people/attendees/AttendingSentence.h"
#include "people/attendees/ConnectionAttendeesCell.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"

namespace {

using kestroval::AttendingSentence;
using kestroval::ConnectionAttendeesCell;

// Numbered from 1, so names(3) is N1, N2, N3, and a shorter list is always the beginning of a
// longer one. The sentence test uses this to build the expected names from the shown count alone.
std::vector<std::string> names(int count) {
  std::vector<std::string> all;
  for (int i = 0; i < count; ++i) all.push_back("N" + std::to_string(i + 1));
  return all;
}

std::vector<kestroval::KTUser> users(int count) {
  std::vector<kestroval::KTUser> all;
  for (const auto& name : names(count)) {
    kestroval::KTUser u;
    u.userID = "id-" + name;
    u.firstName = name;
    all.push_back(u);
  }
  return all;
}

// The key is the format expected for the count and device, and an empty key means no sentence at
// all. When not everybody is named, shownNames and more add up to the count: 3 + 9 for 12.
struct SentenceCase {
  int count;
  bool tablet;
  const char* key;
  int shownNames;
  int more;  // 0: no more text
};

class SentenceByCount : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(SentenceByCount, FillsTheFormatOfItsCountAndDevice) {
  const auto& c = GetParam();
  auto sentence = AttendingSentence::forNames(names(c.count), c.tablet);
  if (!*c.key) {
    EXPECT_TRUE(sentence.text.empty());
    return;
  }
  // The expected text is built from the arguments the format takes: the shown names first, then
  // the number of the others. For 12 people on a phone these are N1, N2, N3 and "9".
  auto arguments = names(c.shownNames);
  if (c.more) arguments.push_back(std::to_string(c.more));
  EXPECT_EQ(sentence.text, platform::stringWithObjectFormat(platform::localizedString(c.key), arguments));
  // Each shown name is bold, and the more text when there is one.
  std::vector<std::string> boldTexts;
  // The ranges are turned back into text, so the check does not depend on where a translation
  // places the names or in which order the ranges are listed.
  for (const auto& range : sentence.bold) boldTexts.push_back(platform::substringWithRange(sentence.text, range));
  for (int i = 0; i < c.shownNames; ++i) EXPECT_NE(std::find(boldTexts.begin(), boldTexts.end(), names(c.count)[i]), boldTexts.end());
  if (c.more) {
    // The words for the others are formatted on their own and must be one bold piece as a whole,
    // not just the number in them.
    const auto moreText = platform::stringWithObjectFormat(platform::localizedString("MORE_ATTENDEES"), {std::to_string(c.more)});
    EXPECT_NE(std::find(boldTexts.begin(), boldTexts.end(), moreText), boldTexts.end());
  }
}

// A phone names up to four people, and from five on three of them plus the rest. A tablet still
// names six, and with nine it names five and counts four.
INSTANTIATE_TEST_SUITE_P(Table, SentenceByCount,
                         ::testing::Values(SentenceCase{0, false, "", 0, 0}, SentenceCase{1, false, "ATTENDEES_DESC_ONE", 1, 0},
                                           SentenceCase{2, false, "ATTENDEES_DESC_TWO", 2, 0},
                                           SentenceCase{3, true, "ATTENDEES_DESC_THREE", 3, 0},
                                           SentenceCase{4, false, "ATTENDEES_DESC_FOUR", 4, 0},
                                           SentenceCase{5, false, "ATTENDEES_DESC_FOUR_MORE", 3, 2},
                                           SentenceCase{12, false, "ATTENDEES_DESC_FOUR_MORE", 3, 9},
                                           SentenceCase{5, true, "ATTENDEES_DESC_FIVE", 5, 0},
                                           SentenceCase{6, true, "ATTENDEES_DESC_SIX", 6, 0},
                                           SentenceCase{9, true, "ATTENDEES_DESC_SIX_MORE", 5, 4}));

// Two people may share a first name. A search that finds only the first place of each name would
// mark the same range twice or leave the second name plain.
TEST(AttendingSentenceTest, ANameOccurringTwiceIsBoldBothTimes) {
  auto sentence = AttendingSentence::forNames({"Al", "Al"}, false);
  EXPECT_EQ(sentence.bold.size(), 2u);
}

TEST(AttendingSentenceTest, OverflowTellsTheCount) {
  auto sentence = AttendingSentence::overflow(42);
  EXPECT_EQ(sentence.text, platform::stringWithObjectFormat(platform::localizedString("ATTENDEES_OVERFLOW_DESC"), {"42"}));
  ASSERT_EQ(sentence.bold.size(), 1u);
}

// The avatars are counted without the "+N" tile, and the texts are the pieces written on that
// tile, empty when everybody has an avatar.
struct TileCase {
  int count;
  std::vector<std::string> texts;
  size_t avatars;
};

class MoreTile : public peopletest::CardsFixture, public ::testing::WithParamInterface<TileCase> {};

TEST_P(MoreTile, ShowsTheHiddenCountByDigits) {
  auto cell = ConnectionAttendeesCell::cellWithUserConnections(users(GetParam().count));
  EXPECT_EQ(cell->moreTileTexts(), GetParam().texts);
  // The texts of the tile are subviews beside the tile itself, so they are taken off first. For 12
  // people there are six subviews: three avatars, the tile and its two texts. Six less two leaves
  // four, the three avatars and the tile.
  const size_t tiles = cell->attendeeImages()->subviews().size() - GetParam().texts.size();
  EXPECT_EQ(tiles, GetParam().avatars + (GetParam().texts.empty() ? 0 : 1));
}

// Four people still fit as avatars. From five on three are shown and the rest is counted: 12 gives
// 9, 102 gives 99. With 103 the rest is 100, a third digit, and the tile changes to "...".
INSTANTIATE_TEST_SUITE_P(Table, MoreTile,
                         ::testing::Values(TileCase{1, {}, 1}, TileCase{4, {}, 4}, TileCase{5, {"+", "2"}, 3},
                                           TileCase{12, {"+", "9"}, 3}, TileCase{13, {"+", "10"}, 3},
                                           TileCase{102, {"+", "99"}, 3}, TileCase{103, {"..."}, 3}));

class AttendingStripTest : public peopletest::CardsFixture {};

TEST_F(AttendingStripTest, OneConnectionNamesThemInBoldAndFitsTheStrip) {
  auto cell = ConnectionAttendeesCell::cellWithUserConnections(users(1));
  const auto& text = cell->attendeesLabel()->attributedText();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, platform::stringWithObjectFormat(platform::localizedString("ATTENDEES_DESC_ONE"), {"N1"}));
  ASSERT_FALSE(text->runs.empty());
  // One avatar takes 50 in width, and the label starts at exactly 50, so the text follows the
  // picture without overlapping it.
  EXPECT_EQ(cell->attendeeImages()->frame().size.width, 30 + 20);
  EXPECT_EQ(cell->attendeesLabel()->frame().origin.x, 50);
}

TEST_F(AttendingStripTest, TappingOpensTheAttendeesOfTheseConnectionsOnly) {
  auto cell = ConnectionAttendeesCell::cellWithUserConnections(users(3));
  // A plain controller on the navigation stack stands for the page that holds the strip, so that
  // the tap has a stack on which to open the attendees screen.
  auto source = std::make_shared<platform::ViewController>();
  nav->pushViewControllerAnimated(source, false);
  settle();
  ASSERT_TRUE(cell->canSelectView());
  cell->didSelectViewFromSource(*source);
  settle(1);
  auto screen = std::dynamic_pointer_cast<kestroval::AttendeesViewController>(nav->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->shouldShowOnlyFilteredConnections());
  EXPECT_EQ(screen->filteredConnections().size(), 3u);
  EXPECT_EQ(screen->title(), "Attending");
  // This screen was opened by the tap and no fixture member waits for it, so its queued work is
  // finished here before the test ends.
  screen->waitForQueue();
}

}  // namespace
