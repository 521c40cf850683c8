// The chevron on a guide card's cover, as the application composes the installed-guides list: legible on
// every demo guide's cover, light or dark where it lies. Its drawn pixels are measured against the pixels
// around it (WCAG's contrast ratio), on a phone and at a tablet's width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "app/routing/KTScreenRegistry.h"
#include "library/GuideSelectViewController.h"
#include "library/GuideTableCell.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TableView.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

using platform::Color;
using platform::Image;
using support::ComposedApplication;

double channelLuminance(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const Color& c) {
  return 0.2126 * channelLuminance(c.red()) + 0.7152 * channelLuminance(c.green()) + 0.0722 * channelLuminance(c.blue());
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double difference(const Color& a, const Color& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

struct ChevronContrast {
  int chevronPixels = 0;
  int surroundingPixels = 0;
  double lowest = 0;  // the chevron's colour against its least contrasting neighbour
};

// The chevron's pixels are those that change when it is hidden; its colour is the median of the ones it
// covers most. Around it: the unchanged pixels within 3 points of the pixels it draws on.
ChevronContrast measureChevron(const Image& shown, const Image& without, const platform::Rect& area) {
  const double s = shown.scale();
  const int x0 = int(area.minX() * s), x1 = int(area.maxX() * s), y0 = int(area.minY() * s), y1 = int(area.maxY() * s);
  double strongest = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) strongest = std::max(strongest, difference(shown.colorAtPixel(x, y), without.colorAtPixel(x, y)));
  ChevronContrast result;
  if (strongest < 0.02) return result;
  std::vector<double> core;
  int minX = x1, maxX = x0, minY = y1, maxY = y0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double d = difference(shown.colorAtPixel(x, y), without.colorAtPixel(x, y));
      if (d <= 0.02) continue;
      ++result.chevronPixels;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      if (d >= 0.75 * strongest) core.push_back(luminance(shown.colorAtPixel(x, y)));
    }
  std::nth_element(core.begin(), core.begin() + core.size() / 2, core.end());
  const double chevron = core[core.size() / 2];
  const int margin = int(3 * s);
  result.lowest = 1e9;
  for (int y = std::max(0, minY - margin); y <= std::min(shown.pixelHeight() - 1, maxY + margin); ++y)
    for (int x = std::max(0, minX - margin); x <= std::min(shown.pixelWidth() - 1, maxX + margin); ++x) {
      if (difference(shown.colorAtPixel(x, y), without.colorAtPixel(x, y)) > 0.02) continue;
      ++result.surroundingPixels;
      result.lowest = std::min(result.lowest, contrast(chevron, luminance(shown.colorAtPixel(x, y))));
    }
  return result;
}

// The guides of the demo's catalog, by the names of their bundles.
std::vector<std::string> demoGuideIdentifiers() {
  std::ifstream file(ComposedApplication::demoGuidesFolder() / "catalog.json");
  const auto catalog = nlohmann::json::parse(file, nullptr, false);
  std::vector<std::string> ids;
  if (!catalog.is_object() || !catalog.contains("guides")) return ids;
  for (const auto& guide : catalog["guides"]) {
    const std::string bundle = guide.value("bundle", "");
    if (bundle.size() > 4) ids.push_back(bundle.substr(0, bundle.size() - 4));
  }
  return ids;
}

class GuideCardChevronJourney : public ::testing::TestWithParam<ComposedApplication::Device> {};

TEST_P(GuideCardChevronJourney, TheChevronStandsOutFromEveryDemoGuidesCover) {
  ComposedApplication app(GetParam());
  const auto ids = demoGuideIdentifiers();
  ASSERT_GE(ids.size(), 5u);
  for (const auto& id : ids) ASSERT_TRUE(app.installDemoGuide(id)) << id;
  app.launch();
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  std::shared_ptr<kestroval::GuideSelectViewController> list;
  if (app.isTablet()) {
    // A tablet lists its guides as a grid of icons; the installed-guides list, as a link names it, draws
    // its cards across the tablet's width.
    ASSERT_TRUE(app.waitForScreen("GuideSelectViewController_iPad")) << app.textsForMessage();
    list = std::dynamic_pointer_cast<kestroval::GuideSelectViewController>(
        kestroval::KTScreenRegistry::sharedRegistry().makeScreen("GuideSelectViewController"));
    ASSERT_TRUE(list);
    app.mainStack()->pushViewControllerAnimated(list, false);
    app.passTime(1);
  } else {
    ASSERT_TRUE(app.waitForScreen("GuideSelectViewController")) << app.textsForMessage();
    list = support::shownScreenIn<kestroval::GuideSelectViewController>(app.window());
  }
  ASSERT_TRUE(list);
  auto table = list->tableView();
  ASSERT_TRUE(app.waitUntil([&] { return table->numberOfRowsInSection(0) == int(ids.size()); })) << app.textsForMessage();
  const std::string device = app.isTablet() ? "tablet" : "phone";
  std::set<std::string> measured;
  for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
    table->scrollToRowAtIndexPathAtScrollPositionAnimated({0, row}, platform::TableViewScrollPosition::Top, false);
    app.passTime(1);
    auto cell = std::dynamic_pointer_cast<kestroval::GuideTableCell>(table->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    const std::string name = cell->nameLabel()->text();
    SCOPED_TRACE(name);
    ASSERT_TRUE(app.waitUntil([&] { return cell->coverImageView()->image() != nullptr; }));
    app.passTime(1);
    auto chevron = cell->disclosureIndicator();
    ASSERT_TRUE(chevron && chevron->image() && !chevron->isHidden());
    const platform::Rect area = chevron->convertRectToView(chevron->bounds(), nullptr).insetBy(-4, -4);
    auto shown = app.capture();
    chevron->setHidden(true);
    app.settle();
    auto without = app.capture();
    chevron->setHidden(false);
    app.settle();
    ASSERT_TRUE(shown && without);
    support::keepSnapshot(*shown, "guide-card-chevron-" + device + "-" + std::to_string(row) + ".png");
    const ChevronContrast result = measureChevron(*shown, *without, area);
    ASSERT_GT(result.chevronPixels, 20);
    ASSERT_GT(result.surroundingPixels, 100);
    EXPECT_GE(result.lowest, 3.0) << "the chevron's contrast with the pixels around it";
    measured.insert(name);
  }
  // Every demo guide's card was looked at.
  EXPECT_EQ(measured.size(), ids.size());
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, GuideCardChevronJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet));

}  // namespace
