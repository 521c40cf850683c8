/*
 * Checks the row button, the registry of named interfaces and the overlay's recentring. The button
 * is really a table with one row: it gets its cell from the registry by name, hands it the data
 * source and passes a tap on the row to its delegate. The name must therefore be registered before
 * the button is laid out.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Touches.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "ui/GenericOverlay.h"
#include "ui/KTListInterfaces.h"
#include "ui/KTRowButton.h"

namespace {

using kestroval::KTRowButton;
using platform::Rect;

// The cell a caller's interface file holds: it shows its data source's name.
class LocationCell : public platform::TableViewCell, public kestroval::KTRowButtonTableCell {
 public:
  static std::shared_ptr<LocationCell> create() { return make<LocationCell>(); }
  std::shared_ptr<std::string> shown;
  int laidOut = 0;
  void setDataSource(std::shared_ptr<void> dataSource) override { shown = std::static_pointer_cast<std::string>(dataSource); }
  void layoutCell() override {
    ++laidOut;
    textLabel()->setText(shown ? *shown : "");
  }

 protected:
  // The same name serves as the cell's identifier and as its key in the registry.
  LocationCell() : TableViewCell(platform::TableViewCellStyle::Default, "TestLocationCell") {}
};

class Pressed : public kestroval::KTRowButtonDelegate {
 public:
  int count = 0;
  void rowButtonPressed() override { ++count; }
};

class RowButtonTest : public support::ScreenFixture {};

TEST_F(RowButtonTest, OneRowFromTheNamedCellFillsTheButtonAndATapTellsTheDelegate) {
  // The block runs on each load and makes a new cell, so no two loads share one.
  platform::InterfaceRegistry::shared().registerInterface("TestLocationCell", [] {
    return platform::LoadedInterface{{LocationCell::create()}, {}};
  });
  auto place = std::make_shared<std::string>("Hall A");
  auto button = KTRowButton::createWithFrameTableCellIdentifierDataSource(Rect(0, 100, 320, 65), "TestLocationCell", place);
  auto delegate = std::make_shared<Pressed>();
  button->setDelegate(delegate);
  EXPECT_EQ(button->autoresizingMask(), platform::Autoresizing::FlexibleWidth);
  window->addSubview(button);
  window->layoutIfNeeded();
  auto table = button->tableView();
  ASSERT_NE(table, nullptr);
  // The table's frame is in the button's own coordinates, so it starts at 0 although the button
  // sits at y = 100.
  EXPECT_EQ(table->frame(), Rect(0, 0, 320, 65));
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).size.height, 65);
  auto cell = std::dynamic_pointer_cast<LocationCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  // Compares pointers, not text: the cell must get the caller's own object, not a copy.
  EXPECT_EQ(cell->shown, place);
  EXPECT_GE(cell->laidOut, 1);
  EXPECT_EQ(cell->textLabel()->text(), "Hall A");

  platform::Touches::tap(*cell);
  EXPECT_EQ(delegate->count, 1);
  support::runMainLoopFor(0.5);
  // The selection is cleared after the tap, so the row does not stay marked.
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());

  // A wider button keeps one table and one row filling it.
  button->setFrame(Rect(0, 100, 400, 65));
  window->layoutIfNeeded();
  // Resizing must keep the same table object and only stretch its frame.
  EXPECT_EQ(button->tableView(), table);
  EXPECT_EQ(table->frame(), Rect(0, 0, 400, 65));
}

TEST_F(RowButtonTest, InterfaceFilesAreRegisteredByName) {
  kestroval::registerListInterfaces();
  auto& registry = platform::InterfaceRegistry::shared();
  for (const char* name :
       {"GenericOverlay", "GenericOverlayCell", "CollapsedPickerView", "KTDatePicker", "NoResultsViewController"}) {
    ASSERT_TRUE(registry.hasInterface(name)) << name;
    // Being registered is not enough: each name must also load and give at least one object.
    auto loaded = registry.loadInterfaceNamed(name);
    ASSERT_TRUE(loaded.has_value()) << name;
    EXPECT_NE(loaded->firstObject(), nullptr) << name;
  }
}

TEST_F(RowButtonTest, OverlayRecentresWhenTheScreenTurns) {
  auto overlay = kestroval::GenericOverlay::createWithFrameAndDescription(window->bounds(), "Pick");
  window->addSubview(overlay);
  overlay->show();
  support::runMainLoopFor(1);
  // Moves the panel off centre, otherwise the check below could pass without any recentring.
  overlay->panel()->setCenter({10, 10});
  auto& app = platform::Application::sharedApplication();
  app.setStatusBarOrientation(platform::InterfaceOrientation::LandscapeLeft);
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidChangeStatusBarOrientationNotification);
  // Half of a 568 by 320 landscape screen. Upright, the same screen is 320 by 568 and the centre
  // becomes (160, 284).
  EXPECT_EQ(overlay->panel()->center(), platform::Point(284, 160));
  app.setStatusBarOrientation(platform::InterfaceOrientation::Portrait);
  // The test posts the notification itself after each change of orientation, and the panel must be
  // centred by the time the post returns.
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidChangeStatusBarOrientationNotification);
  EXPECT_EQ(overlay->panel()->center(), platform::Point(160, 284));
}

}  // namespace
