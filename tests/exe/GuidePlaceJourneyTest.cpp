// The demo's guides as a newcomer meets them in the application the executable composes: their places read
// whole in the catalog's rows (phone and tablet), and the showcase's on its card among the person's guides
// (phone).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "library/GuideSelectViewController.h"
#include "library/GuideTableCell.h"
#include "library/StoreListingViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Window.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"
#include "ui/KTTitleSubtitleView.h"

namespace {

using support::ComposedApplication;

constexpr const char* kShowcaseName = "Harbour Tech Festival";
// The catalog test looks for this text inside a longer subtitle, while the card test requires it
// to be the label's entire text.
constexpr const char* kShowcasePlace = "Delta, BC";

// A label's text fits its width: nothing is cut and no ellipsis is drawn.
void expectWhole(const platform::Label& label) {
  // The 10000-point width puts no practical limit on the text, so sizeThatFits returns the width
  // it needs on one line. A label 120 points wide whose text needs 134 fails; one needing exactly
  // 120 passes.
  EXPECT_LE(label.sizeThatFits({10000, label.bounds().size.height}).width, label.bounds().size.width)
      << "\"" << label.text() << "\" is cut in " << label.bounds().size.width << " points, needs "
      << label.sizeThatFits({10000, label.bounds().size.height}).width;
}

// Searches only the cells now on view, so a row scrolled out of sight gives nullptr just as an
// absent one does. The name may stand in the title-and-subtitle view or in the plain name label,
// so both are tried, each checked for null first.
std::shared_ptr<kestroval::GuideTableCell> rowNamed(platform::TableView& table, const std::string& name) {
  for (const auto& cell : table.visibleCells()) {
    auto row = std::dynamic_pointer_cast<kestroval::GuideTableCell>(cell);
    if (!row) continue;
    if (row->titleSubtitleView() && row->titleSubtitleView()->title() == name) return row;
    if (row->nameLabel() && row->nameLabel()->text() == name) return row;
  }
  return nullptr;
}

class GuidePlaceJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  // GoogleTest builds a new fixture for each test and parameter, so no test inherits another's
  // application.
  ComposedApplication app{GetParam()};
};

TEST_P(GuidePlaceJourney, TheCatalogRowsShowTheirPlacesWhole) {
  app.launch();
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Download Guides")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("StoreListingViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Conferences")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Kyoto Mobile Summit")) << app.textsForMessage();
  // The festival is past: the person asks for every guide, not only the coming ones.
  auto listing = support::shownScreenIn<kestroval::StoreListingViewController>(app.window());
  ASSERT_TRUE(listing && listing->filterView());
  auto filter = listing->filterView();
  // Three quarters of the width is the middle of the filter's right half: x = 150 in a filter 200
  // points wide. The point is converted from the filter's coordinates to the window's, which
  // tapPoint works in.
  const auto all = filter->convertPointToView({filter->bounds().size.width * 0.75, filter->bounds().midY()}, app.window().get());
  ASSERT_TRUE(app.tapPoint(all.x, all.y));
  ASSERT_TRUE(app.waitFor(kShowcaseName)) << app.textsForMessage();
  listing = support::shownScreenIn<kestroval::StoreListingViewController>(app.window());
  auto row = rowNamed(*listing->tableView(), kShowcaseName);
  ASSERT_TRUE(row);
  auto subtitle = row->titleSubtitleView()->subtitleLabel();
  // The bullet is part of the search, so the place must stand as an item of its own after it;
  // other text may come before.
  EXPECT_NE(subtitle->text().find(std::string("\u2022 ") + kShowcasePlace), std::string::npos) << subtitle->text();
  // Every guide of the category reads whole, the coming ones as well as the showcase.
  int rows = 0;
  for (const auto& cell : listing->tableView()->visibleCells()) {
    auto guide = std::dynamic_pointer_cast<kestroval::GuideTableCell>(cell);
    if (!guide || !guide->titleSubtitleView()) continue;
    ++rows;
    expectWhole(*guide->titleSubtitleView()->subtitleLabel());
  }
  // Without this count, a table with no matching cells would pass the loop having checked nothing.
  EXPECT_GE(rows, 3);
}

TEST_P(GuidePlaceJourney, TheGuidesCardShowsItsPlaceWhole) {
  if (app.isTablet()) GTEST_SKIP() << "a tablet shows the person's guides as a grid of icons and names";
  ASSERT_TRUE(app.installDemoGuide("harbourfest"));
  app.launch();
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor(kShowcaseName)) << app.textsForMessage();
  auto home = support::shownScreenIn<kestroval::GuideSelectViewController>(app.window());
  ASSERT_TRUE(home);
  auto card = rowNamed(*home->tableView(), kShowcaseName);
  ASSERT_TRUE(card);
  auto place = card->locationButton();
  // A hidden button could still carry the right text and pass the width checks below.
  ASSERT_FALSE(place->isHidden());
  EXPECT_EQ(place->titleLabel()->text(), kShowcasePlace);
  expectWhole(*place->titleLabel());
  // A label can hold its whole text and still stick out of its button, so its right edge is
  // measured in the button's coordinates. The half point allows for rounding: in a button 90
  // points wide, an edge at 90.4 passes and one at 91 fails.
  EXPECT_LE(place->titleLabel()->convertRectToView(place->titleLabel()->bounds(), place.get()).maxX(),
            place->bounds().size.width + 0.5);
  // Its dates stay whole beside it.
  expectWhole(*card->dateButton()->titleLabel());
  // The two labels sit in different buttons, so their edges compare only once both are in window
  // coordinates. A frame is expressed in the parent's coordinates, hence the conversion starts
  // from the button, not the label.
  const auto date = card->dateButton()->convertRectToView(card->dateButton()->titleLabel()->frame(), app.window().get());
  const auto placeText = place->convertRectToView(place->titleLabel()->frame(), app.window().get());
  EXPECT_LE(date.maxX(), placeText.minX());
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, GuidePlaceJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           // These names replace the default numeric suffixes, so a failure tells
                           // which device it happened on.
                           return info.param == ComposedApplication::Device::Phone ? std::string("Phone") : std::string("Tablet");
                         });

}  // namespace
