// The title block and the date, time and tracks bar of the detail pages.
#include <gtest/gtest.h>

#include "DetailsFixture.h"
#include "data/SQLManager.h"
#include "details/cells/DetailsDateTimeCell.h"
#include "details/cells/DetailsHeaderCell.h"
#include "platform/foundation/LocalizedString.h"

namespace detailstest {
namespace {

using kestroval::DetailsDateTimeCell;
using kestroval::DetailsHeaderCell;

class HeaderCellTest : public DetailsFixture {};

// A missing subtitle is hidden and takes no room, so the second one moves up to the title with a
// gap of one point.
TEST_F(HeaderCellTest, OnlyASecondSubtitleSitsOnePointUnderTheTitle) {
  auto header = DetailsHeaderCell::create();
  header->setTitleTextAndSubLabelAndSublabel2AndShowArrow("Opening keynote", std::nullopt, "Hall A", false);
  const auto title = header->titleLabel()->frame();
  EXPECT_TRUE(header->subtitleLabel()->isHidden());
  EXPECT_FALSE(header->subtitleLabel2()->isHidden());
  EXPECT_EQ(header->subtitleLabel2()->frame().origin.y, title.origin.y + title.size.height + 1);
  // A lone second subtitle adds 17 + 14 + 1 = 32 points to the title's height. With both
  // subtitles, as in the next case, it is 17 + 16 + 15 = 48.
  EXPECT_EQ(header->frame().size.height, title.size.height + 17 + 14 + 1);
}

TEST_F(HeaderCellTest, BothSubtitlesStackUnderTheTitle) {
  auto header = DetailsHeaderCell::create();
  header->setTitleTextAndSubLabelAndSublabel2("Opening keynote", "Ann Lee", "Hall A");
  const auto title = header->titleLabel()->frame();
  const auto first = header->subtitleLabel()->frame();
  // The gap under the title is two points for the first subtitle, then one point between the two.
  EXPECT_EQ(first.origin.y, title.origin.y + title.size.height + 2);
  EXPECT_EQ(header->subtitleLabel2()->frame().origin.y, first.origin.y + first.size.height + 1);
  EXPECT_EQ(header->frame().size.height, title.size.height + 17 + 16 + 15);
}

TEST_F(HeaderCellTest, WithoutAnIconTheLabelsTakeItsRoomOnceHoweverOftenItIsLaidOut) {
  auto header = DetailsHeaderCell::create();
  const double before = header->titleLabel()->frame().size.width;
  // The width is taken before the first layout, so every pass of the loop compares with the same
  // starting value. If each layout widened the label again, the third would be three icon sizes
  // too wide.
  const double subtitleBefore = header->subtitleLabel()->frame().size.width;
  for (int layout = 0; layout < 3; ++layout) {
    header->setTitleTextAndSubLabelAndSublabel2(std::nullopt, "Sub", std::nullopt);
    EXPECT_TRUE(header->iconImageView()->isHidden());
    EXPECT_EQ(header->titleLabel()->frame().origin.x, 2);
    EXPECT_EQ(header->subtitleLabel()->frame().origin.x, 2);
    EXPECT_EQ(header->subtitleLabel()->frame().size.width, subtitleBefore + DetailsHeaderCell::kIconSize) << layout;
  }
  EXPECT_EQ(header->titleLabel()->frame().size, (platform::Size{0, 0})) << "no title measures nothing";
  (void)before;
}

TEST_F(HeaderCellTest, AnIconOnATabletRisesIntoThePicture) {
  // The switch to the tablet comes before the header is made, so the header is laid out for it
  // from the start.
  switchToTablet();
  openGuide();
  auto header = DetailsHeaderCell::create(700);
  // The path climbs out of the guide's folder. The icon view still takes its place, 68 points
  // above the cell's top edge, but gets no image.
  header->setTitleTextAndSubLabelAndSublabel2AndIconImagePathAndShowArrow("Booth", "Hall", std::nullopt, "../escape.png",
                                                                         false);
  EXPECT_FALSE(header->iconImageView()->isHidden());
  EXPECT_EQ(header->iconImageView()->frame().origin.y, -68);
  EXPECT_FALSE(header->iconImageView()->image()) << "a name leaving the guide folder shows nothing";
}

class DateTimeCellTest : public DetailsFixture {
 protected:
  // Reads the event back from the guide's database, so the events must be added and the guide
  // opened before this is called. The cell is 300 wide, the number the expected widths below are
  // worked out from, and it gets its parent view before it is laid out.
  std::shared_ptr<DetailsDateTimeCell> cellFor(int eventId) {
    auto event = kestroval::SQLManager::sharedSQLManager().getEventWithId(eventId);
    EXPECT_TRUE(event);
    auto cell = DetailsDateTimeCell::create(300);
    cell->setParentView(root->view());
    cell->layoutWithEvent(std::make_shared<kestroval::Event>(*event));
    return cell;
  }
};

TEST_F(DateTimeCellTest, TheLengthOfTheEventDecidesTheAreas) {
  // Event 1 lasts exactly 24 hours and event 2 one second more, which puts them on either side of
  // the limit. Event 3 is longer still but marked as all day, and event 4 is an ordinary short
  // one.
  builder.event({.id = 1, .startTime = "2026-12-15 09:00:00", .endTime = "2026-12-16 09:00:00"});
  builder.event({.id = 2, .startTime = "2026-12-15 09:00:00", .endTime = "2026-12-16 09:00:01"});
  builder.event({.id = 3, .startTime = "2026-12-15 00:00:00", .endTime = "2026-12-17 00:00:00", .allday = 1});
  builder.event({.id = 4, .startTime = "2026-12-15 09:00:00", .endTime = "2026-12-15 10:30:00"});
  openGuide();
  const std::string allDay = platform::localizedString("ALL_DAY_EVENT");

  auto exactlyADay = cellFor(1);
  EXPECT_FALSE(exactlyADay->timeAreaView()->isHidden());
  EXPECT_EQ(exactlyADay->eventTimeButton()->titleForState(0), allDay);
  // An event of exactly a day ends on the next date, so the date button shows a range although the
  // time area says all day.
  EXPECT_NE(exactlyADay->eventDateButton()->titleForState(0)->find(" - "), std::string::npos);

  auto longer = cellFor(2);
  EXPECT_TRUE(longer->timeAreaView()->isHidden());
  // Hiding the time area is not enough: its width must be 0 as well, so that the date area can
  // start at the left edge.
  EXPECT_EQ(longer->timeAreaView()->frame().size.width, 0);
  EXPECT_EQ(longer->dateAreaView()->frame().origin.x, 0);

  // The all-day mark outweighs the length: 48 hours would otherwise hide the time area.
  auto allDays = cellFor(3);
  EXPECT_EQ(allDays->eventTimeButton()->titleForState(0), allDay);
  // Half of 300 plus one, truncated, is 151, and the date area gets 50 more: 201.
  EXPECT_EQ(allDays->dateAreaView()->frame().size.width, std::trunc(300 * 0.5 + 1) + 50) << "no tracks: halves";

  auto short_ = cellFor(4);
  EXPECT_NE(short_->eventTimeButton()->titleForState(0)->find("10:30"), std::string::npos);
}

TEST_F(DateTimeCellTest, TracksGiveStripesAndAButtonThatTogglesItsTooltip) {
  builder.track({.id = 1, .name = "Design", .hexValue = "#AA3300"});
  builder.track({.id = 2, .name = "Code", .hexValue = "#0033AA"});
  builder.track({.id = 3, .name = "Words", .hexValue = "not a colour"});
  builder.event({.id = 1, .tracks = {1}});
  builder.event({.id = 2, .tracks = {1, 2, 3}});
  builder.event({.id = 3});
  openGuide();

  auto one = cellFor(1);
  EXPECT_EQ(one->trackButton()->titleForState(0), "Design");
  const auto stripes = one->trackStripeView()->subviews();
  // The stripe view holds one subview more than there are tracks: two for one track, four for
  // three.
  ASSERT_EQ(stripes.size(), 2u);
  const double area = one->trackAreaView()->frame().size.width;
  // The stripe starts one point left of the area and ends at its right edge, so it is one point
  // wider than the area.
  EXPECT_EQ(stripes[1]->frame().origin.x, -1);
  EXPECT_EQ(stripes[1]->frame().origin.x + stripes[1]->frame().size.width, area);

  auto three = cellFor(2);
  // A single track is shown by its name; several are shown as a count and the localized word.
  EXPECT_EQ(three->trackButton()->titleForState(0), "3 " + platform::localizedString("SCHEDULES"));
  EXPECT_EQ(three->trackStripeView()->subviews().size(), 4u) << "a bad colour still gets a stripe";
  // The first call shows the tooltip and the second hides it. The loop runs after each so that any
  // animation can end before the hidden state is read. The same object is kept between calls.
  three->displayToolTip();
  auto tooltip = three->tooltip();
  ASSERT_TRUE(tooltip);
  support::runMainLoopFor(1);
  EXPECT_FALSE(tooltip->isHidden());
  three->displayToolTip();
  support::runMainLoopFor(1);
  EXPECT_EQ(three->tooltip(), tooltip);
  EXPECT_TRUE(tooltip->isHidden());

  // Without tracks the button has nothing to list and is disabled, and the time area widens to its
  // half, 151 of 300.
  auto none = cellFor(3);
  EXPECT_TRUE(none->trackAreaView()->isHidden());
  EXPECT_FALSE(none->trackButton()->isEnabled());
  EXPECT_EQ(none->timeAreaView()->frame().size.width, std::trunc(300 * 0.5 + 1));
}

TEST_F(DateTimeCellTest, TheTooltipListsOnlyTracksWithAColour) {
  // Six tracks are made and the last has an empty colour, so five remain to be listed and the
  // height of 85 is for those five. A track without a colour must not leave an empty row.
  std::vector<kestroval::Schedule> tracks(6);
  for (size_t i = 0; i < tracks.size(); ++i) {
    tracks[i].name = "Track " + std::to_string(i);
    tracks[i].hexValue = i == 5 ? "" : "#123456";
  }
  auto content = kestroval::SchedulesTooltipViewController::initWithTracks(tracks);
  EXPECT_EQ(content->view()->frame().size, (platform::Size{100, 85}));
}

}  // namespace
}  // namespace detailstest
