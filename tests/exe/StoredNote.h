#pragma once
// A note of the demo's Harbour guide for the journeys about notes: saved from the guide's notes list, and
// opened again in its editor.
#include <gtest/gtest.h>

#include <string>

#include "HarbourGuide.h"
#include "support/composed/ComposedApplication.h"

namespace exetest {

// The open guide's notes, from its link, with a new free note saved with a text and listed.
inline void saveANewNote(support::ComposedApplication& app, int guideId, const std::string& text) {
  ASSERT_TRUE(app.openLink("kestroval://guide/" + std::to_string(guideId) + "/notes/"));
  ASSERT_TRUE(app.waitForScreen("NoteListViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Create a Note")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Create a Note"));
  ASSERT_TRUE(app.waitForScreen("NoteViewController")) << app.textsForMessage();
  app.passTime(1);
  ASSERT_TRUE(app.type(text));
  ASSERT_TRUE(app.tap("Done")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Save")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor(text)) << app.textsForMessage();
}

// The Harbour guide's notes, a new note saved with a text and opened again in its editor.
inline void openAStoredNote(support::ComposedApplication& app, const std::string& text) {
  exetest::openHarbourGuide(app);
  if (::testing::Test::HasFatalFailure()) return;
  saveANewNote(app, 101, text);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(app.tap(text));
  ASSERT_TRUE(app.waitForScreen("NoteViewController")) << app.textsForMessage();
  app.passTime(1);
}

}  // namespace exetest
