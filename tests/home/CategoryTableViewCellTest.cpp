/*
 * Opens folder lists inside a guide and checks what their rows show: caption, colours, measured
 * width and height, picture, and how long a chosen row stays lit. showFolder gives the menu items
 * to the fixture's builder, opens the guide, passes the children's ids to a CategoryViewController
 * and lays everything out, so that a test can read finished rows through rowAt. Two tests also
 * keep a snapshot of the window.
 */
#include "home/CategoryTableViewCell.h"

#include <gtest/gtest.h>

#include "home/CategoryViewController.h"
#include "home/HomeFixture.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Font.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "support/KeptSnapshot.h"
#include "support/ManualClockFixture.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace {

using kestroval::CategoryTableViewCell;
using kestroval::CategoryViewController;

class FolderListTest : public hometest::HomeFixture {
 protected:
  // The folder "Talks" (id 1) with the given children, opened as the list screen on the main stack.
  std::shared_ptr<CategoryViewController> showFolder(const std::vector<std::pair<std::string, std::string>>& children) {
    builder.menuItem({.id = 1, .name = "Talks", .url = "kestroval://guide/7/folder/1"});
    // Ids count up from 10, so three children get 10, 11 and 12 and stay clear of the folder's own
    // id 1.
    int id = 10;
    for (const auto& [name, image] : children)
      builder.menuItem({.id = id++, .name = name, .image = image, .parent_id = "1", .url = "kestroval://guide/7/schedule/"});
    openGuide();
    std::string ids;
    // The ids are joined in the order of the children, with a comma only between two of them:
    // "10,11,12".
    for (int i = 10; i < id; ++i) ids += (ids.empty() ? "" : ",") + std::to_string(i);
    auto list = std::make_shared<CategoryViewController>();
    list->setupWithParameters({{"menus", ids}, {"title", "Talks"}});
    main->pushViewControllerAnimated(list, false);
    window->layoutIfNeeded();
    list->trackTableView()->layoutIfNeeded();
    return list;
  }
  // Gives null if the row's cell is of another class, so callers assert the result before reading
  // it.
  static std::shared_ptr<CategoryTableViewCell> rowAt(CategoryViewController& list, int row) {
    return std::dynamic_pointer_cast<CategoryTableViewCell>(list.trackTableView()->cellForRowAtIndexPath({0, row}));
  }
  static double captionLineHeight() {
    platform::Font font = platform::Font::fontWithName(CategoryTableViewCell::kCaptionFontName,
                                                       CategoryTableViewCell::kCaptionFontSize);
    return kestroval::ktSizeWithFont("Talks", font).height;
  }
};

// Compares contents and not pointers, so a picture read back from a file can equal the one that
// was written. A missing picture on either side counts as different, even when both are missing.
bool samePixels(const std::shared_ptr<const platform::Image>& a, const std::shared_ptr<const platform::Image>& b) {
  return a && b && a->pixels() == b->pixels();
}

TEST_F(FolderListTest, RowsAreFolderRowsWithTheItemsCaptionInTheThemesRowColours) {
  auto list = showFolder({{"Keynotes", ""}, {"Workshops", ""},
                          {"Hands-on sessions for every track of the festival, with the room and time of each", ""}});
  ASSERT_EQ(list->trackTableView()->numberOfRowsInSection(0), 3);
  auto cell = rowAt(*list, 1);
  ASSERT_TRUE(cell) << "the folder list's row is its own row class";
  EXPECT_EQ(cell->reuseIdentifier(), "CategoryTableViewCell");
  EXPECT_EQ(cell->menuCaptionLabel()->text(), "Workshops");
  auto theme = kestroval::KTThemeManager::sharedManager().currentTheme();
  // Both colours are dereferenced below, so a theme without them has to end the test here.
  ASSERT_TRUE(theme && theme->row_main_text() && theme->row_bgd());
  EXPECT_EQ(cell->menuCaptionLabel()->textColor(), *theme->row_main_text());
  EXPECT_EQ(cell->menuCaptionLabel()->highlightedTextColor(), *theme->row_main_text());
  ASSERT_TRUE(cell->backgroundView());
  EXPECT_EQ(cell->backgroundView()->backgroundColor(), *theme->row_bgd());
  // The caption gets the width its row was measured for, and the height it needs.
  EXPECT_DOUBLE_EQ(cell->menuCaptionLabel()->frame().size.width,
                   CategoryTableViewCell::captionWidthForTableWidth(list->trackTableView()->bounds().size.width));
  EXPECT_DOUBLE_EQ(cell->menuCaptionLabel()->frame().minX(), CategoryTableViewCell::kIconColumnWidth);
  auto wrapped = rowAt(*list, 2);
  ASSERT_TRUE(wrapped);
  auto caption = wrapped->menuCaptionLabel();
  EXPECT_GT(wrapped->frame().size.height, 50) << "a long caption makes a taller row";
  // The caption is measured at its real width with practically unlimited height; text cut off by
  // the row would ask for more than the frame gives.
  EXPECT_LE(caption->sizeThatFits({caption->frame().size.width, 1e6}).height, caption->frame().size.height)
      << "the whole caption fits its row";
  support::keepSnapshot(*window->snapshot(), "folder-list.png");
}

TEST_F(FolderListTest, RowHeightIsTheCaptionsHeightPlusTwentyAndAtLeastFifty) {
  // No children are needed, because the row height is asked for directly and only the table's
  // width matters.
  auto list = showFolder({});
  double width = list->trackTableView()->bounds().size.width;
  double line = captionLineHeight();
  ASSERT_GT(line, 10);
  // The expected 50s rest on this: a line of 20 points gives 20 + 20 = 40, which is raised to 50,
  // while a line of 31 would already give 51.
  ASSERT_LE(line, 30) << "one line of the caption needs 30 points or less";
  std::string oneLine = "Talks";
  // Words that never fit one line at that width: each forces a line of its own.
  std::string wide(20, 'W');
  std::string twoLines = wide + " " + wide.substr(0, 5);
  struct Case {
    std::string caption;
    double expected;
  };
  for (const auto& c : {Case{oneLine, 50}, Case{"", 50}, Case{"Talks and more talks", 50}}) {
    SCOPED_TRACE(c.caption);
    EXPECT_DOUBLE_EQ(CategoryViewController::rowHeightForCaptionInWidth(c.caption, width), c.expected);
  }
  // A caption that needs h points is h + 20 high once h passes 30.
  platform::Font font = platform::Font::fontWithName(CategoryTableViewCell::kCaptionFontName,
                                                     CategoryTableViewCell::kCaptionFontSize);
  double needed = kestroval::ktSizeWithFontConstrainedToSize(twoLines, font,
                                                             {CategoryTableViewCell::captionWidthForTableWidth(width), 1e6})
                      .height;
  ASSERT_GT(needed, 30) << "the long caption wraps";
  EXPECT_DOUBLE_EQ(CategoryViewController::rowHeightForCaptionInWidth(twoLines, width), needed + 20);
}

TEST_F(FolderListTest, TheItemsPictureComesFromTheGuideElseFromTheApplication) {
  auto list = showFolder({{"Own picture", "talks-icon.png"},
                          {"Application picture", "logo"},
                          {"No picture", "nowhere"},
                          {"Outside the guide", "../expo/talks-icon.png"}});
  // The picture is written only after the list is on the screen, so the rows made by showFolder
  // could not have found it; reloadData makes them look again.
  auto own = platform::Image::imageWithColor(platform::Color(0.1, 0.5, 0.3, 1), {40, 40});
  ASSERT_TRUE(own->writePNG(platform::Sandbox::documents() / "expo" / "talks-icon.png"));
  list->trackTableView()->reloadData();
  list->trackTableView()->layoutIfNeeded();
  struct Case {
    int row;
    std::shared_ptr<const platform::Image> expected;
  };
  // Row 2 names a picture found in neither place. Row 3's path climbs out of the guide's folder
  // and back to the very file row 0 shows, and must still give no picture.
  for (const auto& c : {Case{0, own}, Case{1, platform::Image::imageNamed("logo.png")}, Case{2, nullptr}, Case{3, nullptr}}) {
    SCOPED_TRACE(c.row);
    auto cell = rowAt(*list, c.row);
    ASSERT_TRUE(cell);
    if (c.expected) {
      EXPECT_TRUE(samePixels(cell->menuImageView()->image(), c.expected));
    } else {
      EXPECT_FALSE(cell->menuImageView()->image());
    }
  }
  support::keepSnapshot(*window->snapshot(), "folder-list-pictures.png");
}

TEST_F(FolderListTest, AChosenRowStaysLitForOneSecondUnderTheLaunchedScreen) {
  auto list = showFolder({{"Keynotes", ""}});
  auto table = list->trackTableView();
  auto cell = rowAt(*list, 0);
  ASSERT_TRUE(cell);
  // The cell is fetched before this call and kept, because the launched screen covers the list by
  // the time its highlight is read.
  list->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
  support::runMainLoopFor(0.5);
  ASSERT_TRUE(topScreen()) << "the item's link opened its screen over the list";
  EXPECT_EQ(topScreen()->name(), "ScheduleViewController");
  EXPECT_TRUE(cell->isHighlighted());
  // The waits add up to 0.99 s here and 1.01 s after the next one, which closes in on the
  // one-second limit from both sides.
  support::runMainLoopFor(0.49);
  EXPECT_TRUE(cell->isHighlighted());
  support::runMainLoopFor(0.02);
  EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(FolderListTest, ParametersWithoutMenusLeaveTheListEmpty) {
  openGuide();
  // showFolder passes a menus entry every time, so this list is set up by hand.
  auto list = std::make_shared<CategoryViewController>();
  list->setupWithParameters({{"title", "Empty"}});
  main->pushViewControllerAnimated(list, false);
  window->layoutIfNeeded();
  EXPECT_EQ(list->title(), "Empty");
  EXPECT_EQ(list->trackTableView()->numberOfRowsInSection(0), 0);
}

}  // namespace
