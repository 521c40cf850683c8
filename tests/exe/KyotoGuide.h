#pragma once
// The journeys' common start in the demo's Kyoto Mobile Summit: installed, the application launched and
// the guide opened from the guide list (a phone shows its home, with the pull-to-search hint closed; a
// tablet its split view). Sessions can be given other titles before the launch.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SearchHint.h"
#include "data/Database.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/Window.h"
#include "support/composed/ComposedApplication.h"

namespace exetest {

inline constexpr const char* kKyotoGuideName = "Kyoto Mobile Summit";
inline constexpr const char* kKyotoExhibitors = "kestroval://guide/103/exhibitors/?category=2&title=Exhibitors";

// Old title to new title, for every session of that title.
using SessionTitles = std::map<std::string, std::string>;

inline void openKyotoGuide(support::ComposedApplication& app, const SessionTitles& retitled = {}) {
  ASSERT_TRUE(app.installDemoGuide("summit-kyoto"));
  if (!retitled.empty()) {
    kestroval::Database guide((platform::Sandbox::documents() / "summit-kyoto" / "guide.db").string());
    ASSERT_TRUE(guide.open(kestroval::Database::OpenMode::ReadWrite));
    for (const auto& [old, title] : retitled) {
      ASSERT_TRUE(guide.executeUpdate("UPDATE kestroval_event SET name = ? WHERE name = ?", {title, old}));
      ASSERT_GT(guide.changes(), 0) << "no session is called " << old;
    }
  }
  app.launch();
  if (!app.isTablet()) {
    ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
  }
  ASSERT_TRUE(app.tap(kKyotoGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "SplitViewController" : "MenuViewController")) << app.textsForMessage();
  if (!app.isTablet()) {
    ASSERT_NO_FATAL_FAILURE(closeTheSearchHintIfItCame(app));
  }
}

}  // namespace exetest
