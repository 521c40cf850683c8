// The linked objects' groups: their geometry, subtitles, icons from the guide folder only, and a tap.
#include <gtest/gtest.h>

#include "DetailsFixture.h"
#include "details/cells/DetailsObjectLinkCell.h"
#include "details/event/EventViewController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"

namespace detailstest {
namespace {

using kestroval::DetailsObjectLinkCell;

class ObjectLinkCellTest : public DetailsFixture {
 protected:
  // The view is loaded before the cell is returned, because the tests read its frames and tables
  // right away. An empty optional means a POI that has no links at all.
  std::shared_ptr<DetailsObjectLinkCell> cellFor(const std::optional<std::string>& links) {
    auto poi = std::make_shared<kestroval::POI>();
    poi->links = links;
    auto cell = DetailsObjectLinkCell::initWithPoi(poi);
    cell->setParentNavigationController(main);
    cell->loadViewIfNeeded();
    return cell;
  }

  // The extra text goes in right after the title's closing quote, so it must start with a comma,
  // such as , "label": "Booth 4". Neither argument is escaped: a quote or backslash in the title
  // would break the JSON.
  static std::string link(const std::string& title, const std::string& extra = "") {
    return R"({"kt_url": "kvtest://guide/7/event/?id=1", "title": ")" + title + "\"" + extra + "}";
  }

  // Looks at direct subviews only, so labels nested inside the button tables are left out and the
  // result holds the group titles.
  static std::vector<std::shared_ptr<platform::Label>> titleLabels(DetailsObjectLinkCell& cell) {
    std::vector<std::shared_ptr<platform::Label>> labels;
    for (const auto& sub : cell.view()->subviews())
      if (auto label = std::dynamic_pointer_cast<platform::Label>(sub)) labels.push_back(label);
    return labels;
  }
};

TEST_F(ObjectLinkCellTest, NothingToShowMakesAnEmptyCell) {
  // No links, an empty string, valid JSON of the wrong shape (an object, not an array) and JSON
  // that does not parse must end the same way: height 0 and no tables.
  for (const std::optional<std::string>& links : {std::optional<std::string>(), std::optional<std::string>(""),
                                                  std::optional<std::string>("{}"), std::optional<std::string>("[oops")}) {
    auto cell = cellFor(links);
    EXPECT_EQ(cell->view()->frame().size.height, 0) << links.value_or("(none)");
    EXPECT_TRUE(cell->buttonTables().empty());
  }
}

TEST_F(ObjectLinkCellTest, OneGroupOfThreeLinks) {
  auto cell = cellFor("[{\"categoryTitle\": \"Speakers of this Session\", \"links\": [" + link("Ann") + "," +
                      link("Bo") + "," + link("Cy") + "]}]");
  ASSERT_EQ(cell->buttonTables().size(), 1u);
  auto table = cell->buttonTables()[0];
  // The title starts at 10, the table at 33, and the table ends at 33 + 152 = 185, which leaves 15
  // points free below it in the 200-point cell.
  EXPECT_EQ(table->frame().origin.y, 33);
  EXPECT_EQ(table->frame().size.height, 152);
  EXPECT_EQ(table->count(), 3u);
  EXPECT_EQ(cell->view()->frame().size.height, 200);
  auto labels = titleLabels(*cell);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->frame().origin.y, 10);
  EXPECT_EQ(labels[0]->text(), "SPEAKERS OF THIS SESSION");
}

TEST_F(ObjectLinkCellTest, TwoGroupsStackWithTheirGap) {
  auto cell = cellFor("[{\"categoryTitle\": \"A\", \"links\": [" + link("Ann") + "]}, {\"categoryTitle\": \"B\", "
                      "\"links\": [" + link("Bo") + "]}]");
  auto labels = titleLabels(*cell);
  ASSERT_EQ(labels.size(), 2u);
  // A cell with one single-link group is 100 high, so two such groups give 200. The second title
  // sits at 97, just above the halfway line.
  EXPECT_EQ(labels[1]->frame().origin.y, 97);
  EXPECT_EQ(cell->view()->frame().size.height, 200);
}

TEST_F(ObjectLinkCellTest, ABadElementIsSkippedAndTheRestShows) {
  // A number among the links, a link without an address and a string in place of a group are each
  // dropped. Ann alone remains, and the height of 100 shows that the dropped elements leave no
  // gap.
  auto cell = cellFor("[{\"categoryTitle\": \"A\", \"links\": [17, " + link("Ann") + ", {\"title\": \"no link\"}]}, "
                      "\"junk\"]");
  ASSERT_EQ(cell->buttonTables().size(), 1u);
  EXPECT_EQ(cell->buttonTables()[0]->count(), 1u);
  EXPECT_EQ(cell->view()->frame().size.height, 100);
}

TEST_F(ObjectLinkCellTest, SubtitleIsTheLabelElseTheTimesElseNone) {
  openGuide();
  auto cell = cellFor("[{\"categoryTitle\": \"A\", \"links\": [" +
                      link("Labelled", R"(, "label": "Booth 4", "start": "2026-03-02 09:30:00")") + "," +
                      link("Timed", R"(, "start": "2026-03-02 09:30:00", "end": "2026-03-02 10:15:00")") + "," +
                      link("Unreadable", R"(, "start": "next tuesday")") + "]}]");
  const auto& entries = cell->buttonTables().at(0)->entries();
  ASSERT_EQ(entries.size(), 3u);
  // This entry has a start time too, so the label is shown to win over the times.
  EXPECT_EQ(entries[0]->subtitle(), "Booth 4");
  ASSERT_TRUE(entries[1]->subtitle());
  EXPECT_NE(entries[1]->subtitle()->find("9:30"), std::string::npos) << *entries[1]->subtitle();
  EXPECT_NE(entries[1]->subtitle()->find("10:15"), std::string::npos) << *entries[1]->subtitle();
  EXPECT_NE(entries[1]->subtitle()->find(" \u2022 "), std::string::npos) << *entries[1]->subtitle();
  EXPECT_EQ(entries[2]->subtitle().value_or(""), "") << "a row without a subtitle shows none";
}

TEST_F(ObjectLinkCellTest, IconsComeOnlyFromInsideTheGuideFolder) {
  builder.writeFile("speaker.png", "");
  openGuide();
  auto picture = platform::Image::imageWithColor(platform::Color(1, 0, 0, 1), {4, 4});
  ASSERT_TRUE(picture->writePNG(builder.folder() / "speaker.png"));
  // The picture outside the folder is real and readable, so a missing icon for it comes from the
  // refused path and not from a file that fails to load.
  ASSERT_TRUE(picture->writePNG(builder.folder().parent_path() / "outside.png"));
  auto cell = cellFor("[{\"categoryTitle\": \"A\", \"links\": [" + link("In", R"(, "image": "speaker.png")") + "," +
                      link("Out", R"(, "image": "../outside.png")") + "," +
                      link("Absolute", R"(, "image": ")" + (builder.folder().parent_path() / "outside.png").string() +
                                              "\"") +
                      "," + link("Missing", R"(, "image": "gone.png")") + "]}]");
  const auto& entries = cell->buttonTables().at(0)->entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(entries[0]->icon());
  EXPECT_FALSE(entries[1]->icon());
  EXPECT_FALSE(entries[2]->icon());
  EXPECT_FALSE(entries[3]->icon());
}

TEST_F(ObjectLinkCellTest, ATappedRowOpensItsLinkInThePagesStack) {
  openGuide();
  auto cell = cellFor("[{\"categoryTitle\": \"A\", \"links\": [" + link("Ann") + "]}]");
  auto table = cell->buttonTables().at(0);
  // The tap is made by calling the table's delegate method directly. The main loop then runs, so
  // that queued work is done before the top screen is read.
  table->tableViewDidSelectRowAtIndexPath(*table->tableView(), platform::IndexPath::indexPathForRowInSection(0, 0));
  support::pumpMainLoop();
  // The event page the details register.
  EXPECT_TRUE(std::dynamic_pointer_cast<kestroval::EventViewController>(main->topViewController()));
}

}  // namespace
}  // namespace detailstest
