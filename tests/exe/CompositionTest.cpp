#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "app/AppShellWiring.h"
#include "app/KTAppShellParts.h"
#include "exe/ApplicationMain.h"
#include "platform/foundation/SlotFill.h"
#include "support/FreshSharedState.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "support/composed/ComposedApplication.h"
#include "ui/KTAppShell.h"

namespace {

// The folders of src/ whose library the executable links (set by the build).
std::set<std::string> linkedParts() {
  std::set<std::string> parts;
  std::istringstream list(KESTROVAL_LINKED_PARTS);
  for (std::string part; std::getline(list, part, ',');) {
    if (!part.empty()) parts.insert(part);
  }
  return parts;
}

// Whether the part that owns a slot is in the program. An owner is a folder of src/ ("schedule"), or a
// folder inside one ("people/cards") for a part of a library that is linked before that part is built.
bool ownerLinked(const std::set<std::string>& linked, const std::string& owner) {
  const auto top = owner.substr(0, owner.find('/'));
  if (!linked.count(top)) return false;
  return top == owner || std::filesystem::is_directory(std::filesystem::path(KESTROVAL_SOURCE_ROOT) / owner);
}

std::vector<std::string> standInNames() {
  std::vector<std::string> names;
  for (const auto& standIn : platform::standInsInPlace()) names.push_back(standIn.name);
  std::sort(names.begin(), names.end());
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += "\n  " + name;
  return text.empty() ? " none" : text;
}

// After the composition and the launch, no slot holds a stand-in whose real part is linked in: each part
// that exists fills what it owns, whatever the stand-in is called.
TEST(Composition, NoSlotKeepsAStandInWhoseOwnerIsLinkedIntoTheProgram) {
  const auto linked = linkedParts();
  ASSERT_TRUE(linked.count("app") && linked.count("library") && linked.count("home")) << KESTROVAL_LINKED_PARTS;
  for (auto device : {support::ComposedApplication::Device::Phone, support::ComposedApplication::Device::Tablet}) {
    support::ComposedApplication app(device);
    app.launch();
    for (const auto& standIn : platform::standInsInPlace()) {
      EXPECT_FALSE(ownerLinked(linked, standIn.owner))
          << standIn.name << " still holds its stand-in, though its owner src/" << standIn.owner << " is linked"
          << (app.isTablet() ? " (tablet)" : " (phone)");
    }
    support::resetSharedState();
  }
}

// The check above sees stand-ins at all: the wiring alone leaves the platform's containers in their
// slots, each naming the folder of src/ that builds the application's own; what another part fills stays
// empty until that part is installed.
TEST(Composition, TheWiringAloneLeavesNamedStandInsThatTheCheckFinds) {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  kestroval::installAppShellWiring();
  const std::set<std::string> folders = {"app",   "library", "home",     "schedule", "details",
                                         "maps",  "notes",   "accounts", "people",   "feeds"};
  auto names = standInNames();
  EXPECT_TRUE(std::count(names.begin(), names.end(), "KTAppShellParts.makeSplitViewController")) << joined(names);
  EXPECT_TRUE(std::count(names.begin(), names.end(), "KTAppShellParts.makeModalNavigationController")) << joined(names);
  for (const auto& standIn : platform::standInsInPlace())
    EXPECT_TRUE(folders.count(standIn.owner.substr(0, standIn.owner.find('/')))) << standIn.name;
  EXPECT_TRUE(platform::holdsStandIn(kestroval::KTAppShellParts::shared().makeSplitViewController));
  EXPECT_FALSE(kestroval::KTAppShell::shared().launchUrl);
}

// The installers may run in any order: every order leaves the same stand-ins (none of a linked part),
// and the link router always holds its slot.
TEST(Composition, EveryOrderOfTheInstallersComposesTheSameApplication) {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  kestroval::ApplicationMain::composeApplication();
  const auto expected = standInNames();
  ASSERT_TRUE(kestroval::KTAppShell::shared().launchUrl);

  // Every pair of installers runs in both orders (the list and its reverse), and each one runs first and
  // last once (the rotations of both): all permutations would grow with the factorial of the parts.
  const auto listed = kestroval::ApplicationMain::installers();
  ASSERT_GE(listed.size(), 2u);
  std::vector<std::vector<kestroval::ApplicationMain::Installer>> orders;
  for (bool reversed : {false, true}) {
    auto order = listed;
    if (reversed) std::reverse(order.begin(), order.end());
    for (size_t turn = 0; turn < order.size(); ++turn) {
      orders.push_back(order);
      std::rotate(order.begin(), order.begin() + 1, order.end());
    }
  }
  for (const auto& order : orders) {
    support::resetSharedState();
    std::string sequence;
    for (const auto& installer : order) {
      installer.install();
      sequence += std::string(" ") + installer.name;
    }
    EXPECT_EQ(standInNames(), expected) << "in the order" << sequence;
    EXPECT_TRUE(kestroval::KTAppShell::shared().launchUrl) << "in the order" << sequence;
    if (HasFailure()) break;
  }
  const auto orderCount = orders.size();
  EXPECT_GE(orderCount, 4u);
}

}  // namespace
