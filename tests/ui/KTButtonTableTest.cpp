#include <gtest/gtest.h>

#include "ThemeChecks.h"
#include "platform/graphics/Image.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Touches.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"
#include "support/GuideFixture.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "ui/KTAppShell.h"
#include "ui/KTButtonTable.h"
#include "ui/ObjectLinkCell.h"

namespace {

using kestroval::KTButtonTable;
using kestroval::KTObjectLink;
using kestroval::ObjectLinkCell;
using platform::Color;

struct Launch {
  std::string url;
  bool animated = false;
  std::shared_ptr<platform::NavigationController> nav;
  bool modal = true;
};

class KTButtonTableTest : public ::testing::Test {
 protected:
  KTButtonTableTest() {
    window = platform::Window::create();
    window->makeKeyAndVisible();
    kestroval::KTAppShell::shared().launchUrl = [this](const std::string& url, bool animated,
                                                        std::shared_ptr<platform::NavigationController> nav,
                                                        bool modal, const void*) {
      launches.push_back({url, animated, std::move(nav), modal});
    };
  }
  ~KTButtonTableTest() override { kestroval::KTAppShell::shared() = {}; }

  std::shared_ptr<KTButtonTable> makeTable(std::vector<std::shared_ptr<KTObjectLink>> entries, int brightness = 0) {
    auto table = KTButtonTable::create(platform::Rect(0, 100, 320, 10));
    table->awakeFromNib();
    if (brightness) table->setThemeBrightness(brightness);
    for (auto& e : entries) table->addEntry(e);
    table->refreshView();
    window->addSubview(table);
    table->layoutIfNeeded();
    table->tableView()->layoutIfNeeded();
    return table;
  }
  std::shared_ptr<ObjectLinkCell> cellAt(KTButtonTable& table, int row) {
    return std::dynamic_pointer_cast<ObjectLinkCell>(
        table.tableView()->cellForRowAtIndexPath(platform::IndexPath::indexPathForRowInSection(row, 0)));
  }
  void tapRow(KTButtonTable&, int row) {
    platform::Touches::tap(*window, {160, 100 + 50.0 * row + 25});
  }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  std::shared_ptr<platform::Window> window;
  std::vector<Launch> launches;
};

TEST_F(KTButtonTableTest, OneEntryIsASoloRowFiftyTwoHigh) {
  auto table = makeTable({KTObjectLink::create("About", "Version 1", std::nullopt, nullptr)});
  EXPECT_EQ(table->frame().size.height, 52);
  EXPECT_EQ(table->tableView()->frame().size.height, 52);
  EXPECT_EQ(table->backgroundImageView()->frame(), platform::Rect(2, 0, 318, 52));
  auto cell = cellAt(*table, 0);
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->bottomBorder()->isHidden());
  ASSERT_TRUE(cell->highlightImage()->image());
  EXPECT_EQ(cell->highlightImage()->image()->capInsets(), (platform::EdgeInsets{15, 40, 15, 40}));
  EXPECT_EQ(cell->frame().size.height, 50);
}

TEST_F(KTButtonTableTest, HighlightCapsFollowTheRowsPlaceInTheBlock) {
  std::vector<std::shared_ptr<KTObjectLink>> entries;
  for (int i = 0; i < 3; ++i) entries.push_back(KTObjectLink::create("Row " + std::to_string(i), "sub", std::nullopt, nullptr));
  auto table = makeTable(entries);
  EXPECT_EQ(table->frame().size.height, 152);
  struct Expect {
    platform::EdgeInsets caps;
    bool borderHidden;
  };
  const Expect expected[] = {{{7, 41, 0, 40}, false}, {{2, 2, 2, 2}, false}, {{0, 40, 14, 40}, true}};
  for (int row = 0; row < 3; ++row) {
    auto cell = cellAt(*table, row);
    ASSERT_TRUE(cell) << row;
    EXPECT_EQ(cell->highlightImage()->image()->capInsets(), expected[row].caps) << row;
    EXPECT_EQ(cell->bottomBorder()->isHidden(), expected[row].borderHidden) << row;
  }
}

TEST_F(KTButtonTableTest, EntryWithoutActionOrLinkShowsNoArrowAndIgnoresTaps) {
  int calls = 0;
  auto owner = std::make_shared<int>(0);
  auto action = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      "Act", "", std::nullopt, nullptr, owner, [&](KTObjectLink&) { ++calls; });
  auto inert = KTObjectLink::create("Nothing", "here", std::nullopt, nullptr);
  auto table = makeTable({action, inert});
  auto inertCell = cellAt(*table, 1);
  EXPECT_TRUE(inertCell->arrowImage()->isHidden());
  EXPECT_FALSE(inertCell->isUserInteractionEnabled());
  EXPECT_FALSE(cellAt(*table, 0)->arrowImage()->isHidden());
  tapRow(*table, 1);
  EXPECT_EQ(calls, 0);
  tapRow(*table, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(table->tableView()->indexPathForSelectedRow().has_value());
}

TEST_F(KTButtonTableTest, MissingSubtitleCentresTheTitleAndReadsEmptyAfterwards) {
  for (std::optional<std::string> subtitle : {std::optional<std::string>(), std::optional<std::string>("")}) {
    auto entry = KTObjectLink::create("Title only", subtitle, std::nullopt, nullptr);
    auto table = makeTable({entry});
    auto cell = cellAt(*table, 0);
    EXPECT_EQ(cell->title()->frame().origin.y, 0);
    EXPECT_EQ(cell->title()->frame().size.height, 50);
    EXPECT_EQ(entry->subtitle(), std::optional<std::string>(""));
    // No icon: the labels move to the icon's place.
    EXPECT_TRUE(cell->imageContainer()->isHidden());
    EXPECT_EQ(cell->title()->frame().origin.x, cell->imageContainer()->frame().origin.x);
    EXPECT_EQ(cell->title()->frame().size.width, 320 - 40);
    table->removeFromSuperview();
  }
}

TEST_F(KTButtonTableTest, LinkEntryOpensInTheTargetContainerElseThePagesOwn) {
  auto page = platform::NavigationController::create();
  auto target = platform::NavigationController::create();
  auto plain = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconUrlAnimated("Map", "", std::nullopt, nullptr,
                                                                                  "kestroval://guide/1/map/?id=2", true);
  plain->setSuperNavigationController(page);
  auto targeted = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconUrlTargetNavAnimated(
      "Event", "", std::nullopt, nullptr, "kestroval://guide/1/event/?id=3", target, false);
  targeted->setSuperNavigationController(page);
  auto table = makeTable({plain, std::static_pointer_cast<KTObjectLink>(targeted)});
  tapRow(*table, 0);
  tapRow(*table, 1);
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].url, "kestroval://guide/1/map/?id=2");
  EXPECT_EQ(launches[0].nav, page);
  EXPECT_TRUE(launches[0].animated);
  EXPECT_FALSE(launches[0].modal);
  EXPECT_EQ(launches[1].nav, target);
  launches.clear();
  target.reset();
  targeted->launchUrl();
  EXPECT_EQ(launches.back().nav, page);  // the target container is gone
}

TEST_F(KTButtonTableTest, ActionWhoseTargetWasReleasedDoesNothingAndDeselects) {
  int calls = 0;
  auto owner = std::make_shared<int>(0);
  auto entry = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      "Share", "", std::nullopt, nullptr, owner, [&](KTObjectLink&) { ++calls; });
  auto table = makeTable({entry});
  owner.reset();
  tapRow(*table, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(table->tableView()->indexPathForSelectedRow().has_value());
}

TEST_F(KTButtonTableTest, DarkLookUsesWhiteTitlesAndTheDarkBackground) {
  auto owner = std::make_shared<int>(0);
  auto entry = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      "Share", "by mail", std::nullopt, nullptr, owner, [](KTObjectLink&) {});
  auto table = makeTable({entry, KTObjectLink::create("Two", "sub", std::nullopt, nullptr)}, 1);
  auto cell = cellAt(*table, 0);
  EXPECT_EQ(cell->title()->textColor(), Color::whiteColor());
  EXPECT_EQ(cell->subtitle()->textColor(), Color(143 / 255.0, 159 / 255.0, 0.7511));
  EXPECT_EQ(cell->title()->font(), platform::Font::boldSystemFontOfSize(16));
  EXPECT_DOUBLE_EQ(cell->bottomBorder()->alpha(), 0.3);
  EXPECT_TRUE(cell->coverView()->isHidden());
}

TEST_F(KTButtonTableTest, HighlightFadesInAndOutOverAThirdOfASecond) {
  auto table = makeTable({KTObjectLink::create("One", "sub", std::nullopt, nullptr)});
  auto cell = cellAt(*table, 0);
  platform::View::clearRecordedAnimations();
  cell->setHighlighted(true, true);
  EXPECT_EQ(cell->highlightImage()->alpha(), 1);
  ASSERT_FALSE(platform::View::recordedAnimations().empty());
  EXPECT_EQ(platform::View::recordedAnimations().back().duration, 0.3);
  cell->setHighlighted(false, false);
  EXPECT_EQ(cell->highlightImage()->alpha(), 0);
}

// The pressed row shows its title in white on the highlight picture, as the theme asks.
TEST_F(KTButtonTableTest, PressedLinkRowShowsItsTitleInWhite) {
  auto owner = std::make_shared<int>(0);
  auto entry = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      "Website", "www.example.org", std::nullopt, nullptr, owner, [](KTObjectLink&) {});
  auto table = makeTable({entry});
  auto cell = cellAt(*table, 0);
  cell->setHighlighted(true, false);
  EXPECT_TRUE(cell->title()->isHighlighted());
  auto image = table->snapshot(2);
  ASSERT_TRUE(image);
  EXPECT_TRUE(uitest::regionHasColour(*image, platform::Rect(50, 8, 200, 20), Color::whiteColor(), 0.05));
  cell->setHighlighted(false, false);
  EXPECT_FALSE(cell->title()->isHighlighted());
}

TEST_F(KTButtonTableTest, SnapshotOfALinkRowInAGuidesTheme) {
  guide.openGuide("expo", 1,
                    std::string("{\"colors\": {\"segmented_button_main_default\": \"#D01010\", "
                                "\"segmented_button_sub_default\": \"#1010D0\"}}"));
  auto icon = platform::Image::imageWithColor(Color::greenColor(), {30, 30});
  auto owner = std::make_shared<int>(0);
  auto entry = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      "Website", "www.example.org", std::nullopt, icon, owner, [](KTObjectLink&) {});
  auto table = makeTable({entry});
  window->setBackgroundColor(Color::whiteColor());
  auto image = table->snapshot(2);
  ASSERT_TRUE(image);
  EXPECT_TRUE(uitest::regionHasColour(*image, platform::Rect(50, 8, 200, 20), Color::fromRGB255(0xD0, 0x10, 0x10), 0.1));
  EXPECT_TRUE(uitest::regionHasColour(*image, platform::Rect(50, 27, 200, 16), Color::fromRGB255(0x10, 0x10, 0xD0), 0.1));
  EXPECT_TRUE(uitest::regionHasColour(*image, platform::Rect(12, 12, 26, 26), Color::greenColor(), 0.05));
  auto cell = cellAt(*table, 0);
  EXPECT_EQ(cell->title()->highlightedTextColor(), std::nullopt);  // the guide left it unset
}

}  // namespace

TEST(KTObjectLinkFields, ActionGivenAfterConstructionRunsOnlyWhileItsTargetLives) {
  auto link = KTObjectLink::create("Share", std::nullopt, std::nullopt, nullptr);
  EXPECT_FALSE(link->hasAction());
  int calls = 0;
  KTObjectLink* seen = nullptr;
  link->setSelector([&](KTObjectLink& l) {
    ++calls;
    seen = &l;
  });
  link->performObjectLinkSelector();  // no target yet
  EXPECT_EQ(calls, 0);
  auto owner = std::make_shared<int>(1);
  link->setTarget(owner);
  EXPECT_EQ(link->target(), owner);
  link->performObjectLinkSelector();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, link.get());
  EXPECT_TRUE(static_cast<bool>(link->selector()));
  owner.reset();  // held weakly: a released target silences the action
  link->performObjectLinkSelector();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(link->target(), nullptr);

  auto placeholder = platform::Image::imageWithColor(platform::Color::redColor(), {2, 2});
  link->setIconURL("https://cdn.example.test/me.jpg");
  link->setPlaceholderImage(placeholder);
  EXPECT_EQ(link->iconURL(), "https://cdn.example.test/me.jpg");
  EXPECT_EQ(link->placeholderImage(), placeholder);
  link->setIconURL(std::nullopt);
  EXPECT_FALSE(link->iconURL().has_value());
}
