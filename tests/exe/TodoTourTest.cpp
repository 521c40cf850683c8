// The to-do tours: what a person sees at each stop of tests/exe/todo.tour (a phone) and
// tests/exe/todo-tablet.tour (a tablet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::TourStop;

const std::vector<TourStop> kTodoPhoneStops = {
    {"todo-empty", {"To-do", "No to-do items yet", "Add new"}, {"Edit"}},
    {"todo-sheet", {"New to-do", "Cancel", "Add", "Pick up the badge"}, {}},
    {"todo-filled", {"Pick up the badge", "Visit the robotics booth", "Save a seat for the keynote", "Edit",
                     "Clear completed", "Add new"}, {"No to-do items yet", "New to-do"}},
    {"todo-ticked", {"Pick up the badge", "Visit the robotics booth"}, {}},
    {"todo-editing", {"Done", "Save a seat for the keynote"}, {"Add new"}},
    {"todo-reordered", {"Save a seat for the keynote", "Pick up the badge"}, {}},
    {"todo-cleared", {"Save a seat for the keynote", "Visit the robotics booth"}, {"Pick up the badge"}},
};

TEST(TodoTour, OnAPhoneTheListIsFilledTickedReorderedAndCleared) {
  support::TempSandbox home;
  // The home folder is new for each run, so the list starts empty, as the first stop expects.
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("todo.tour", home.home() / "kestroval", out);
  // Checked before the stops: a tour that ended early would lack snapshots, and its error output
  // tells more than they would.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, kTodoPhoneStops);
}

// "Maps" is expected beside the empty list.
const std::vector<TourStop> kTodoTabletStops = {
    {"todo-tablet-empty", {"To-do", "No to-do items yet", "Add new", "Maps"}, {}},
    {"todo-tablet-sheet", {"New to-do", "Meet the speakers", "Add"}, {}},
    {"todo-tablet-filled", {"Meet the speakers", "Collect the session slides", "Edit"}, {"New to-do"}},
    {"todo-tablet-editing", {"Done", "Meet the speakers"}, {"Add new"}},
};

TEST(TodoTour, OnATabletTheLeftMenuOpensTheListAndTheSheetIsAPopup) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  // Without --tablet the tour would run on a phone's layout.
  auto result = exetest::runTour("todo-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, kTodoTabletStops);
}

}  // namespace
