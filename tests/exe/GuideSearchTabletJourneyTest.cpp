// The in-guide search on a tablet, in the application as the executable composes it: its popover and every
// row in it stay inside the screen, each snippet wraps inside its row, and a session found by its track
// says so with the typed word marked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "home/search/GuideSearchDisplayController.h"
#include "home/search/GuideSearchResultTableCell.h"
#include "home/search/GuideSearchResultsView.h"
#include "home/tablet/SplitViewController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Window.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "ui/KTUIBarButtonItem.h"
#include "ui/StyledText.h"

namespace {

using support::ComposedApplication;

constexpr const char* kGuide = "summit-kyoto";
constexpr const char* kGuideName = "Kyoto Mobile Summit";

platform::Rect onScreen(const platform::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

TEST(GuideSearchTabletJourney, TheResultsStayInsideTheScreenAndATrackHitSaysWhyItMatched) {
  ComposedApplication app(ComposedApplication::Device::Tablet);
  ASSERT_TRUE(app.installDemoGuide(kGuide));
  app.launch();
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController_iPad")) << app.textsForMessage();
  ASSERT_TRUE(app.tap(kGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("SplitViewController")) << app.textsForMessage();
  auto split = std::dynamic_pointer_cast<kestroval::SplitViewController>(app.mainStack()->topViewController());
  ASSERT_TRUE(split);
  const platform::Rect button = onScreen(*split->searchButton());
  ASSERT_TRUE(app.tapPoint(button.midX(), button.midY()));
  ASSERT_TRUE(split->popOverController() && split->popOverController()->isPopoverVisible()) << app.textsForMessage();
  ASSERT_TRUE(app.type("keynote"));
  ASSERT_TRUE(app.waitFor("Opening Keynote")) << app.textsForMessage();
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "guide-search-tablet.png");

  const platform::Rect screen = app.window()->bounds();
  const platform::Rect popover = split->popOverController()->popoverFrame();
  EXPECT_GE(popover.minX(), screen.minX());
  EXPECT_LE(popover.maxX(), screen.maxX());
  auto results = split->guideSearchDisplayController()->resultsView();
  ASSERT_TRUE(results);
  const auto cells = results->tableView()->visibleCells();
  ASSERT_FALSE(cells.empty());
  int trackHits = 0;
  for (const auto& visible : cells) {
    auto cell = std::dynamic_pointer_cast<kestroval::GuideSearchResultTableCell>(visible);
    if (!cell) continue;
    const std::string title = cell->titleLabel()->text();
    EXPECT_LE(onScreen(*cell).maxX(), popover.maxX()) << title << " runs past its popover";
    auto snippet = cell->searchResult();
    ASSERT_TRUE(snippet) << title;
    // The snippet wraps at the row's width, so none of its lines is cut at the row's edge.
    EXPECT_LE(onScreen(*snippet).maxX(), onScreen(*cell).maxX()) << title << "'s snippet runs past its row";
    const std::string text = snippet->text().value_or("");
    if (title.find("Keynote") == std::string::npos) {
      EXPECT_NE(text.find("<b>"), std::string::npos) << title << " shows no reason for its match: " << text;
      if (text.rfind("Track: <b>Keynote</b>s", 0) == 0) ++trackHits;
    }
  }
  EXPECT_GT(trackHits, 0) << "no session of the Keynotes track says it was found by its track";
}

}  // namespace
