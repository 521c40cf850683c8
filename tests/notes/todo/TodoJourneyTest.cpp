// The to-do list as a visitor meets it in the application the executable composes: from the demo guide's
// home icon on a phone, and from the tablet's left menu, through the sheet, ticks, a drag and a clear.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/screens/KTScreenShell.h"
#include "data/KTTodoList.h"
#include "data/MenuItem.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/MenuViewController.h"
#include "data/SQLManager.h"
#include "notes/todo/TaskCreationViewController.h"
#include "notes/todo/TaskTableCell.h"
#include "notes/todo/TaskViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "support/composed/ComposedApplication.h"

namespace {

using kestroval::TaskViewController;

constexpr const char* kGuide = "summit-kyoto";
// storedTitles() looks the list up by this id, so it must match the one the application stores the
// guide's list under. Otherwise the titles come back empty.
constexpr const char* kListID = "103";

std::vector<std::string> storedTitles() {
  std::vector<std::string> titles;
  // Reads the database, not the screen. A missing list gives no titles, and a ticked item gets "
  // (done)" so that one comparison covers both order and state.
  if (auto list = kestroval::SQLManager::sharedSQLManager().getTodoListWithID(kListID))
    for (const auto& item : list->todoItems()) titles.push_back(item->title().value_or("") + (item->isCompleted() ? " (done)" : ""));
  return titles;
}

// The centre of a view, in the window's points.
platform::Point centreOf(const platform::View& view) {
  // The point is taken from the bounds because the conversion starts in the view's own
  // coordinates. The null target stands for the window.
  return view.convertPointToView({view.bounds().midX(), view.bounds().midY()}, nullptr);
}

// Adds an item as a person does: the add button, a tap in the subject field, the text, Add.
void addThroughTheSheet(support::ComposedApplication& app, TaskViewController& list, const std::string& title) {
  // A failed ASSERT leaves only this helper. The calling test carries on, so its own checks after
  // the call may fail as well.
  ASSERT_TRUE(app.tap("Add new")) << app.textsForMessage();
  app.passTime(1);
  auto sheet = list.taskCreationVc();
  ASSERT_TRUE(sheet);
  const auto field = centreOf(*sheet->subjectField());
  ASSERT_TRUE(app.tapPoint(field.x, field.y));
  // type() names no target, so the tap on the field has to come first.
  ASSERT_TRUE(app.type(title));
  // Measured after the typing, so the tap lands right even if the sheet has moved meanwhile.
  const auto add = centreOf(*sheet->addButton());
  ASSERT_TRUE(app.tapPoint(add.x, add.y));
  app.passTime(1);
}

TEST(TodoJourney, OnAPhoneTheHomeIconOpensTheListThatIsFilledTickedReorderedAndCleared) {
  support::ComposedApplication app;
  // Installed before the launch, so that the guide is there to be chosen when the application
  // starts.
  ASSERT_TRUE(app.installDemoGuide(kGuide));
  app.launch();
  ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Kyoto Mobile Summit")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("MenuViewController")) << app.textsForMessage();
  // The icon above the caption "To-do".
  auto home = std::dynamic_pointer_cast<kestroval::MenuViewController>(app.mainStack()->topViewController());
  ASSERT_TRUE(home);
  std::shared_ptr<kestroval::MenuItemButton> icon;
  // An icon may have no menu item, hence the null check before its name is read. The button is
  // then tapped at its centre.
  for (const auto& each : home->menuItemOrganizer()->menuItemsArray())
    if (each->menuItemAR() && each->menuItemAR()->name == "To-do") icon = each;
  ASSERT_TRUE(icon);
  const auto at = centreOf(*icon);
  ASSERT_TRUE(app.tapPoint(at.x, at.y));
  ASSERT_TRUE(app.waitForScreen("TaskViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("No to-do items yet")) << app.textsForMessage();
  auto list = std::dynamic_pointer_cast<TaskViewController>(app.mainStack()->topViewController());
  ASSERT_TRUE(list);

  addThroughTheSheet(app, *list, "Pick up the badge");
  addThroughTheSheet(app, *list, "Visit the robotics booth");
  addThroughTheSheet(app, *list, "Keynote seat");
  EXPECT_TRUE(app.shows("Keynote seat")) << app.textsForMessage();
  EXPECT_FALSE(app.shows("No to-do items yet"));
  // The items come back in rank order, so this also shows that each new one went below the last.
  EXPECT_EQ(storedTitles(), (std::vector<std::string>{"Pick up the badge", "Visit the robotics booth", "Keynote seat"}));

  // Tick the first off, then drag the last to the top in edit mode.
  auto first = std::dynamic_pointer_cast<kestroval::TaskTableCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  const auto radio = centreOf(*first->radioButton());
  // The first row is ticked before editing starts, so the drag that follows also shows whether the
  // tick stays with its item.
  ASSERT_TRUE(app.tapPoint(radio.x, radio.y));
  ASSERT_TRUE(app.tap("Edit"));
  app.passTime(1);
  auto table = list->tableView();
  // Row rectangles are in the table's coordinates, but the drag is made on the window, so both
  // ends are converted. It starts 15 points in from the right edge of the last row and ends 5
  // points below the table's top, inside the first row.
  const auto lastRow = table->rectForRowAtIndexPath({0, 2});
  const auto from = table->convertPointToView({lastRow.size.width - 15, lastRow.midY()}, nullptr);
  const auto to = table->convertPointToView({lastRow.size.width - 15, 5}, nullptr);
  platform::Touches::drag(*app.window(), from, to, 1.0, 20);
  app.settle();
  // Editing has to end first, because "Clear completed" is disabled while the list is being
  // edited.
  ASSERT_TRUE(app.tap("Done"));
  app.passTime(1);
  // "Keynote seat" moves from third to first and pushes the other two down one place. The tick
  // went down with the badge item instead of staying on row 0.
  EXPECT_EQ(storedTitles(),
            (std::vector<std::string>{"Keynote seat", "Pick up the badge (done)", "Visit the robotics booth"}));

  ASSERT_TRUE(app.tap("Clear completed"));
  EXPECT_FALSE(app.shows("Pick up the badge")) << app.textsForMessage();
  // A cleared item no longer comes back with the list, and the other two keep their order.
  EXPECT_EQ(storedTitles(), (std::vector<std::string>{"Keynote seat", "Visit the robotics booth"}));
}

TEST(TodoJourney, OnATabletTheLeftMenuOpensTheListAndTheSheetIsAPopup) {
  support::ComposedApplication app(support::ComposedApplication::Device::Tablet);
  ASSERT_TRUE(app.installDemoGuide(kGuide));
  app.launch();
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController_iPad")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Kyoto Mobile Summit")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("SplitViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("To-do")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("TaskViewController")) << app.textsForMessage();
  // On the tablet the list opens in the right-hand stack, not in the main stack used on the phone.
  // The shell holds a function for it, so the function is checked before its result.
  auto right = kestroval::KTScreenShell::shared().rightNavigationController;
  ASSERT_TRUE(right && right());
  auto list = std::dynamic_pointer_cast<TaskViewController>(right()->topViewController());
  ASSERT_TRUE(list);
  ASSERT_TRUE(app.tap("Add new")) << app.textsForMessage();
  app.passTime(1);
  EXPECT_TRUE(app.shows("New to-do")) << app.textsForMessage();
  auto sheet = list->taskCreationVc();
  // pvc() is set while the sheet is up and must be empty after the item is added. `sheet` keeps
  // the object alive, so it can still be asked once it has closed.
  ASSERT_TRUE(sheet && sheet->pvc());
  const auto field = centreOf(*sheet->subjectField());
  ASSERT_TRUE(app.tapPoint(field.x, field.y));
  ASSERT_TRUE(app.type("Meet the speakers"));
  ASSERT_TRUE(app.tap("Add")) << app.textsForMessage();
  app.passTime(1);
  EXPECT_TRUE(app.shows("Meet the speakers")) << app.textsForMessage();
  // This text was on screen with the sheet open, so its absence shows that adding the item closed
  // the sheet.
  EXPECT_FALSE(app.shows("New to-do"));
  EXPECT_FALSE(sheet->pvc());
  EXPECT_EQ(storedTitles(), std::vector<std::string>{"Meet the speakers"});
}

}  // namespace
