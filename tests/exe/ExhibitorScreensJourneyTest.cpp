// The exhibitors of a guide as a visitor meets them in the application the executable composes: the rows
// a search finds keep their texts apart, and an exhibitor's logo stays clear of the row under its header.
#include <gtest/gtest.h>

#include <memory>

#include "KyotoGuide.h"
#include "details/cells/DetailsHeaderCell.h"
#include "details/poi/PoiViewController.h"
#include "details/pois/PoisViewController.h"
#include "details/ratings/DetailsRatingCell.h"
#include "home/search/GuideSearchResultTableCell.h"
#include "ui/TableOrCollectionSearchDisplayController.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Window.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"
#include "ui/StyledText.h"

namespace {

using support::ComposedApplication;

class ExhibitorScreensJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};

  void openTheExhibitors() {
    exetest::openKyotoGuide(app);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app.openLink(exetest::kKyotoExhibitors));
    ASSERT_TRUE(app.waitForScreen("PoisViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor("Northwind Labs")) << app.textsForMessage();
  }

  platform::Rect inWindow(const platform::View& view) const {
    return view.convertRectToView(view.bounds(), app.window().get());
  }
};

// The snippet's measured height: its lines plus 8 points.
constexpr double kSnippetAllowance = 8;
// A phone's row is as the search row measures itself: its snippet's frame reaches 3 points past the row,
// into the next row's top margin, over no drawn line.
constexpr double kShortfallAllowed = 3;

TEST_P(ExhibitorScreensJourney, TheRowsASearchFindsKeepEachSnippetApartFromTheNextName) {
  openTheExhibitors();
  if (HasFatalFailure()) return;
  auto list = support::shownScreenIn<kestroval::PoisViewController>(app.window());
  ASSERT_TRUE(list);
  ASSERT_TRUE(app.tap("Search")) << app.textsForMessage();
  app.passTime(1);
  ASSERT_TRUE(app.type("Booth"));
  ASSERT_TRUE(app.waitUntil([&] { return list->searchResults() && list->searchResults()->size() >= 3; })) << app.textsForMessage();
  app.passTime(1);
  ASSERT_TRUE(app.waitFor("Bluefin Systems")) << app.textsForMessage();
  auto results = list->searchController()->searchResultsTableView();
  ASSERT_TRUE(results);
  results->layoutIfNeeded();
  const auto shown = results->indexPathsForVisibleRows();
  ASSERT_GE(shown.size(), 3u);
  std::shared_ptr<kestroval::GuideSearchResultTableCell> above;
  for (const auto& path : shown) {
    auto row = std::dynamic_pointer_cast<kestroval::GuideSearchResultTableCell>(results->cellForRowAtIndexPath(path));
    ASSERT_TRUE(row) << path.row;
    SCOPED_TRACE(row->titleLabel()->text());
    ASSERT_TRUE(row->searchResult());
    const platform::Rect cell = inWindow(*row);
    const platform::Rect title = inWindow(*row->titleLabel());
    const platform::Rect subtitle = inWindow(*row->subtitleLabel());
    const platform::Rect snippet = inWindow(*row->searchResult());
    EXPECT_LT(title.maxY(), subtitle.minY() + 1) << "the name and the place";
    EXPECT_LT(subtitle.maxY(), snippet.minY()) << "the place and the snippet";
    EXPECT_LE(snippet.maxY(), cell.maxY() + kShortfallAllowed) << "the snippet inside its row";
    if (above) {
      // The snippet's frame ends with the measuring allowance of its height, where no line is drawn.
      const platform::Rect snippetAbove = inWindow(*above->searchResult());
      EXPECT_LE(snippetAbove.maxY(), title.minY()) << "the snippet above runs into this row's name";
      EXPECT_LT(snippetAbove.maxY() - kSnippetAllowance, title.minY() - kSnippetAllowance / 2)
          << "no room between the snippet above and this row's name";
    }
    above = row;
  }
}

TEST_P(ExhibitorScreensJourney, AnExhibitorsLogoStaysClearOfTheNotesAndRatingRow) {
  openTheExhibitors();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.tap("Northwind Labs")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("PoiViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Add New Note")) << app.textsForMessage();
  app.passTime(2);
  auto page = support::shownScreenIn<kestroval::PoiViewController>(app.window());
  ASSERT_TRUE(page);
  auto header = page->detailHeaderCell();
  auto rating = page->detailsRatingCell();
  ASSERT_TRUE(header && rating);
  auto logo = header->iconImageView();
  ASSERT_FALSE(logo->isHidden()) << "Northwind Labs has a logo";
  ASSERT_TRUE(logo->image());
  const platform::Rect logoFrame = inWindow(*logo);
  const platform::Rect ratingRow = inWindow(*rating);
  const platform::Rect note = inWindow(*rating->detailButton());
  EXPECT_LE(logoFrame.maxY(), ratingRow.minY()) << "the logo runs into the row of \"Add New Note\"";
  EXPECT_FALSE(logoFrame.intersects(note));
  // The logo stays beside the name, not over it.
  EXPECT_LE(logoFrame.maxX(), inWindow(*header->titleLabel()).minX());
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, ExhibitorScreensJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return info.param == ComposedApplication::Device::Phone ? std::string("Phone") : std::string("Tablet");
                         });

}  // namespace
