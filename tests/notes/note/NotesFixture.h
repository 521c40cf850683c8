#pragma once
// The phone main stack of the home tests with the note screens registered and the guide "expo" (id 7)
// holding the event 3 "Keynote" and the POI 4 "Booth", logging its events under a build with analytics.
// Notes are written straight into the application database, as the editor would have saved them.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "data/AppDatabase.h"
#include "data/KTNote.h"
#include "data/SQLManager.h"
#include "home/HomeFixture.h"
#include "notes/note/NoteScreensInstaller.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/KeyInput.h"
#include "platform/kit/NavigationController.h"
#include "platform/system/AnalyticsTracker.h"

namespace notestest {

inline const char* kAnalyticsBuild = "<key>KTAnalyticsToken</key><string>0123456789abcdef0123456789abcdef</string>";

class NotesFixture : public hometest::HomeFixture {
 protected:
  NotesFixture() {
    // The application database as the launch leaves it: extracted and migrated.
    EXPECT_TRUE(kestroval::AppDatabase::prepare());
    kestroval::installNoteScreens();
    kestroval::KTAppManager::sharedManager().setNavigationController(main);
    kestroval::KTAppManager::sharedManager().setWindow(window);
    useBuildSettings(kAnalyticsBuild);
    builder.event({.id = 3, .name = "Keynote"}).poi({.id = 4, .name = "Booth"});
  }

  void openGuideLogging(bool logging = true) {
    builder.option("shouldLogEvents", logging ? "1" : "0");
    openGuide();
  }

  static kestroval::KTNote storeNote(int type, const std::string& objectId, const std::string& content,
                                     int64_t lastUpdated) {
    kestroval::KTNote note(platform::Value{{"guideID", 7}, {"objectType", type}, {"objectID", objectId},
                                           {"content", content}, {"lastUpdated", lastUpdated}});
    EXPECT_TRUE(kestroval::SQLManager::sharedSQLManager().saveNote(note));
    return note;
  }
  static std::vector<kestroval::KTNote> storedNotes() {
    return kestroval::SQLManager::sharedSQLManager().getNotesForGuideID(7);
  }
  static std::vector<platform::TrackedEvent> eventsNamed(const std::string& name) {
    std::vector<platform::TrackedEvent> found;
    for (const auto& event : platform::AnalyticsTracker::sharedTracker().trackedEvents())
      if (event.name == name) found.push_back(event);
    return found;
  }
  // The alert on screen now: its title, or "" when none shows.
  static std::string visibleAlertTitle() {
    auto alert = platform::AlertView::visibleAlertView();
    return alert ? alert->title() : "";
  }
  static void answerAlert(int index) {
    auto alert = platform::AlertView::visibleAlertView();
    ASSERT_TRUE(alert);
    alert->pressButtonAtIndex(index);
    support::runMainLoopFor(1);
  }
  // Lets pushes, pops and presentations end.
  void settle() {
    support::runMainLoopFor(1);
    window->layoutIfNeeded();
  }
};

}  // namespace notestest
