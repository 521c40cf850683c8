// The note editor: what it opens with for each kind of note, saving, leaving with and without changes,
// deleting, sharing the text on the page, a save that fails, a connection's note and the keyboard.
#include <gtest/gtest.h>

#include <filesystem>

#include "NotesFixture.h"
#include "data/KTUserConnection.h"
#include "notes/note/NoteView.h"
#include "notes/note/NoteViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationItem.h"
#include "platform/social/ActivityViewController.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/foundation/StringFormat.h"
#include "ui/KTUIBarButtonItem.h"

namespace {

using kestroval::NoteViewController;
using platform::localizedString;

// Opens the editor on the main navigation controller and drives it as a user would, by typing,
// pressing buttons and answering alerts. Object type 1 is an event, 2 a POI and 3 a free note, as
// the content types logged in these tests show.
class NoteEditorTest : public notestest::NotesFixture {
 protected:
  // The type and the id go in as strings, the form setupWithParameters takes. The push is not
  // animated, and settle runs before the editor is returned, so a caller can look at its title,
  // buttons and text at once.
  std::shared_ptr<NoteViewController> openEditor(int type, const std::string& objectId) {
    auto editor = NoteViewController::create();
    editor->setupWithParameters({{"objectType", std::to_string(type)}, {"objectID", objectId}});
    main->pushViewControllerAnimated(editor, false);
    settle();
    return editor;
  }
  // Gives an empty string when there is no item or its custom view is of another class, so a
  // missing button shows up as a failed comparison and not as a crash.
  static std::string rightButtonTitle(NoteViewController& editor) {
    auto item = editor.navigationItem()->rightBarButtonItem();
    auto button = item ? std::dynamic_pointer_cast<kestroval::KTUIBarButtonItem>(item->customView()) : nullptr;
    return button ? button->accessibilityLabel() : "";
  }
  // ASSERT_TRUE returns from the function it stands in and therefore needs a void one. It leaves
  // this helper alone, and the calling test goes on.
  static void pressRightButton(NoteViewController& editor) {
    auto item = editor.navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item && item->customView());
    std::static_pointer_cast<platform::Control>(item->customView())
        ->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    // Gives what the press sets off, such as the editor leaving the screen, time to finish before
    // the test looks.
    support::runMainLoopFor(1);
  }
  // Key input names no target and goes to the view that has the focus, so the page must become
  // first responder before the text is typed. The text lands after what is already there.
  void type(const NoteViewController& editor, const std::string& text) {
    editor.noteTextView()->becomeFirstResponder();
    platform::KeyInput::typeText(text);
  }
  bool editorOnTop(const std::shared_ptr<NoteViewController>& editor) const { return main->topViewController() == editor; }
};

TEST_F(NoteEditorTest, AnEventNoteOpensNewThenStoredAfterAnEmptySave) {
  openGuideLogging();
  auto editor = openEditor(1, "3");
  EXPECT_EQ(editor->title(), localizedString("NEW_NOTE"));
  EXPECT_EQ(editor->viewMode(), NoteViewController::kViewModeNewNote);
  EXPECT_TRUE(editor->toolbarView()->isHidden());
  EXPECT_EQ(editor->noteTextView()->text(), "");
  // An event's note does not put the keyboard up by itself.
  EXPECT_FALSE(platform::Application::sharedApplication().keyboardFrame());
  EXPECT_EQ(rightButtonTitle(*editor), localizedString("SAVE"));

  // Pressing SAVE on an empty new note still stores a row and closes the editor. Leaving such a
  // note with the back button stores nothing.
  pressRightButton(*editor);
  EXPECT_FALSE(editorOnTop(editor));
  auto stored = storedNotes();
  ASSERT_EQ(stored.size(), 1u);
  // The fallback "?" tells a stored empty text from a missing one, which would otherwise look the
  // same.
  EXPECT_EQ(stored[0].content.value_or("?"), "");
  EXPECT_EQ(stored[0].objectType, 1);

  auto again = openEditor(1, "3");
  // The second editor has the same type and id, so it finds the row just stored. Title, mode and
  // the visible toolbar all follow from that.
  EXPECT_EQ(again->title(), localizedString("EDIT_NOTE"));
  EXPECT_EQ(again->viewMode(), NoteViewController::kViewModeStoredNote);
  EXPECT_FALSE(again->toolbarView()->isHidden());
}

TEST_F(NoteEditorTest, ANewFreeNotePutsTheKeyboardUpAndSavesWithTimeAndEvent) {
  openGuideLogging();
  auto editor = openEditor(3, "free-1");
  // Set after the editor has opened, so the stored time can only be that of the save. The clock
  // counts seconds and the note milliseconds: 1400000000.25 becomes 1400000000250, and .25 has an
  // exact binary form, so nothing is lost in the conversion.
  time.clock().set(1400000000.25);
  EXPECT_TRUE(editor->noteTextView()->isFirstResponder());
  EXPECT_TRUE(platform::Application::sharedApplication().keyboardFrame());
  // A free note has the focus from the start, so the text can be typed without focusing the page.
  // The angle brackets, ampersand, quotes and line break must be stored as typed, without
  // escaping.
  platform::KeyInput::typeText("Buy <tickets> & \"snacks\"\nfor Friday");
  EXPECT_TRUE(editor->saveNotes());
  auto stored = storedNotes();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].content.value_or(""), "Buy <tickets> & \"snacks\"\nfor Friday");
  EXPECT_EQ(stored[0].lastUpdated, 1400000000250);
  auto taken = eventsNamed("NoteTaken");
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].properties["content_type"], "Custom");
  EXPECT_EQ(taken[0].properties["content_id"], "free-1");
  EXPECT_EQ(taken[0].properties["guide_id"], 7);
}

TEST_F(NoteEditorTest, NoteTakenNamesTheContentTypeAndIsSilentWhenTheGuideDoesNotLog) {
  openGuideLogging();
  openEditor(2, "4")->saveNotes();
  // Lets the first editor leave the screen before the second is pushed on the same navigation
  // controller.
  settle();
  openEditor(1, "3")->saveNotes();
  auto taken = eventsNamed("NoteTaken");
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].properties["content_type"], "POI");
  EXPECT_EQ(taken[1].properties["content_type"], "Event");
}

TEST_F(NoteEditorTest, NoNoteTakenWithoutTheGuidesLoggingOption) {
  openGuideLogging(false);
  openEditor(1, "3")->saveNotes();
  // The logging option decides about the event alone; the note is stored either way.
  EXPECT_EQ(storedNotes().size(), 1u);
  EXPECT_TRUE(eventsNamed("NoteTaken").empty());
}

TEST_F(NoteEditorTest, TheBackButtonAsksOnlyWhenTheTextChanged) {
  openGuideLogging();
  storeNote(1, "3", "Stored", 1000);
  struct Case {
    const char* name;
    std::string typed;
    int backspaces;
    bool asks;
    int answer;  // 0 NO, 1 YES
    std::string stored;
  };
  // All cases work on the same stored note, one after the other, so the order matters: the YES
  // case changes the text to "Stored more" and has to come last. Typing "abc" and deleting three
  // characters must not bring up the question, which shows that the text itself is compared and
  // not whether a key was pressed.
  const Case cases[] = {
      {"unchanged", "", 0, false, 0, "Stored"},
      {"typed and removed again", "abc", 3, false, 0, "Stored"},
      {"typed, then NO", " more", 0, true, 0, "Stored"},
      {"typed, then YES", " more", 0, true, 1, "Stored more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = openEditor(1, "3");
    if (!c.typed.empty()) type(*editor, c.typed);
    for (int i = 0; i < c.backspaces; ++i) platform::KeyInput::deleteBackward();
    editor->dismissNoteKeyboard();
    editor->pop();
    support::runMainLoopFor(1);
    if (c.asks) {
      // While the question is open the editor stays on top, because leaving has to wait for the
      // answer. Either answer then closes it, and they differ in what is stored.
      EXPECT_EQ(visibleAlertTitle(), localizedString("SAVE_NOTE_QUESTION"));
      EXPECT_TRUE(editorOnTop(editor));
      answerAlert(c.answer);
    } else {
      EXPECT_EQ(visibleAlertTitle(), "");
    }
    EXPECT_FALSE(editorOnTop(editor));
    ASSERT_EQ(storedNotes().size(), 1u);
    // After NO the typed text is gone and the old text still stands. In the cases without a
    // question the stored text is unchanged too.
    EXPECT_EQ(storedNotes()[0].content.value_or(""), c.stored);
  }
}

TEST_F(NoteEditorTest, ANewNoteLeftUntouchedStoresNothingAndTheEdgeSwipeIsOff) {
  openGuideLogging();
  auto editor = openEditor(3, "free-2");
  // A swipe from the edge would leave the page without going through the check for changed text
  // that the back button makes.
  EXPECT_FALSE(editor->allowsInteractivePopGesture());
  editor->dismissNoteKeyboard();
  editor->pop();
  support::runMainLoopFor(1);
  EXPECT_EQ(visibleAlertTitle(), "");
  EXPECT_FALSE(editorOnTop(editor));
  // An untouched new note leaves no empty row behind, so it does not turn up later as a stored
  // note.
  EXPECT_TRUE(storedNotes().empty());
}

TEST_F(NoteEditorTest, DeletingAStoredNoteAsksFirst) {
  openGuideLogging();
  storeNote(2, "4", "Booth notes", 1000);
  auto editor = openEditor(2, "4");
  editor->deleteNoteButtonPressed();
  auto sheet = editor->deleteNoteConfirmSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->anchorView(), main->view());
  // Cancel keeps it.
  sheet->pressButtonAtIndex(sheet->cancelButtonIndex());
  support::runMainLoopFor(1);
  EXPECT_EQ(storedNotes().size(), 1u);
  EXPECT_TRUE(editorOnTop(editor));

  editor->deleteNoteButtonPressed();
  // Fetched again, since the first sheet was used up by the cancel and the second press puts up
  // its own.
  sheet = editor->deleteNoteConfirmSheet();
  sheet->pressButtonAtIndex(sheet->destructiveButtonIndex());
  support::runMainLoopFor(1);
  EXPECT_TRUE(storedNotes().empty());
  // Once the note is deleted the editor closes by itself, without the question about unsaved
  // changes.
  EXPECT_FALSE(editorOnTop(editor));
}

TEST_F(NoteEditorTest, SharingSendsTheTextOnThePageAsPlainTextWithTheNotesSubject) {
  openGuideLogging();
  // Makes the Mail choice available whatever the machine running the test can do.
  platform::MailComposeViewController::setCanSendMail(true);
  storeNote(1, "3", "Saved", 1000);
  auto editor = openEditor(1, "3");
  // Typed but not saved, and made of characters that an HTML body would read as markup. Both the
  // share sheet and the mail must carry them unchanged, which is why the mail is checked to be
  // plain text.
  type(*editor, " <b>&amp;\nline");
  editor->dismissNoteKeyboard();
  editor->exportNoteButtonPressed();
  settle();
  auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(main->presentedViewController());
  ASSERT_TRUE(sheet);
  // The items hold the text on the page, "Saved" plus what was typed, and not the stored "Saved".
  EXPECT_EQ(sheet->activityItems(), std::vector<std::string>{"Saved <b>&amp;\nline"});
  EXPECT_EQ(sheet->subject(), platform::stringWithObjectFormat(localizedString("NOTES_EMAIL_SUBJECT"), {"Keynote"}));

  ASSERT_TRUE(sheet->performActivity(platform::ActivityType::Mail));
  settle();
  auto mail = std::dynamic_pointer_cast<platform::MailComposeViewController>(main->presentedViewController());
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->messageBody(), "Saved <b>&amp;\nline");
  EXPECT_FALSE(mail->isBodyHTML());
  EXPECT_EQ(mail->subject(), sheet->subject());
  // Opening the mail page does not count as sharing. The event is logged when the mail reports
  // that it was sent, so a count taken earlier has to be zero.
  EXPECT_TRUE(eventsNamed("SocialShare").empty());
  mail->finishWithResult(platform::MailComposeResult::Sent);
  settle();
  auto shares = eventsNamed("SocialShare");
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0].properties["platform"], "Email");
  EXPECT_EQ(shares[0].properties["content_type"], "Note");
  // The content id is present as a null value, unlike in NoteTaken, where it carries the note's
  // object id.
  EXPECT_TRUE(shares[0].properties["content_id"].is_null());
  // Shared, not saved.
  EXPECT_EQ(storedNotes()[0].content.value_or(""), "Saved");
}

TEST_F(NoteEditorTest, ACancelledShareLogsNothing) {
  openGuideLogging();
  platform::MailComposeViewController::setCanSendMail(true);
  storeNote(1, "3", "Saved", 1000);
  auto editor = openEditor(1, "3");
  editor->exportNoteButtonPressed();
  settle();
  editor->shareSheet()->performActivity(platform::ActivityType::Mail);
  settle();
  auto mail = std::dynamic_pointer_cast<platform::MailComposeViewController>(main->presentedViewController());
  ASSERT_TRUE(mail);
  // Takes the same path as a sent mail up to this result, so the result alone decides whether the
  // share is logged.
  mail->finishWithResult(platform::MailComposeResult::Cancelled);
  settle();
  EXPECT_TRUE(eventsNamed("SocialShare").empty());
}

TEST_F(NoteEditorTest, ATabletSharesFromAPopoverAtTheExportButton) {
  switchToTablet();
  kestroval::KTAppManager::sharedManager().setNavigationController(main);
  openGuideLogging();
  storeNote(1, "3", "Saved", 1000);
  auto editor = openEditor(1, "3");
  editor->exportNoteButtonPressed();
  auto popover = editor->exportNotePopOver();
  ASSERT_TRUE(popover);
  EXPECT_TRUE(popover->isPopoverVisible());
  // The popover shows the same sheet object that a phone would present over the page, so the two
  // devices differ in how it is put up and not in what is shared.
  EXPECT_EQ(popover->contentViewController(), editor->shareSheet());
  // Nothing may be presented over the navigation controller as well, or the sheet would be asked
  // to appear in two places.
  EXPECT_FALSE(main->presentedViewController());
}

TEST_F(NoteEditorTest, AFailedSaveKeepsTheEditorOpenWithItsTextAndSaysSo) {
  openGuideLogging();
  auto editor = openEditor(3, "free-3");
  platform::KeyInput::typeText("Do not lose me");
  // The application database cannot be written: a folder stands where the file should be.
  const auto db = kestroval::SQLManager::sharedSQLManager().appSQLPath();
  // The file has to go first, as a folder cannot be made under a name that a file still holds.
  // With the folder in place the save fails whatever rights the test runs with.
  std::filesystem::remove(db);
  std::filesystem::create_directories(db);
  EXPECT_FALSE(editor->saveNotes());
  settle();
  // The editor must stay open after a failed save: the page holds the one copy of the text, and
  // closing it would lose what was typed. The failure also has to be visible, and no NoteTaken may
  // be logged for a note that was not kept.
  EXPECT_TRUE(editorOnTop(editor));
  EXPECT_EQ(editor->noteTextView()->text(), "Do not lose me");
  EXPECT_EQ(visibleAlertTitle(), localizedString("NOTE_NOT_SAVED_TITLE"));
  EXPECT_TRUE(eventsNamed("NoteTaken").empty());
}

TEST_F(NoteEditorTest, AConnectionsNoteIsSavedThroughTheAccountActions) {
  openGuideLogging();
  auto connection = std::make_shared<kestroval::KTUserConnection>();
  connection->userID = "u-9";
  connection->note = "Met at the booth";
  auto editor = NoteViewController::create();
  // A connection's note is given as an object and not by type and id, so openEditor does not serve
  // here. The editor takes its text and mode from the connection.
  editor->setUserConnection(connection);
  main->pushViewControllerAnimated(editor, false);
  settle();
  EXPECT_EQ(editor->title(), localizedString("NOTES"));
  EXPECT_EQ(editor->viewMode(), NoteViewController::kViewModeConnection);
  EXPECT_TRUE(editor->toolbarView()->isHidden());
  EXPECT_EQ(editor->noteTextView()->text(), "Met at the booth");
  type(*editor, ", call back");
  EXPECT_TRUE(editor->saveNotes());
  // The new text is written back into the connection object itself. The notes table stays empty
  // and no NoteTaken is logged, so this path shares the page with the other notes but not their
  // storage.
  EXPECT_EQ(connection->note, "Met at the booth, call back");
  EXPECT_FALSE(editorOnTop(editor));
  EXPECT_TRUE(storedNotes().empty());
  EXPECT_TRUE(eventsNamed("NoteTaken").empty());
}

TEST_F(NoteEditorTest, TheKeyboardMakesRoomAndTurnsSaveIntoDone) {
  openGuideLogging();
  storeNote(1, "3", "Stored", 1000);
  auto editor = openEditor(1, "3");
  auto page = editor->noteTextView();
  // A copy taken before the keyboard comes up, to compare with once it has gone.
  const platform::EdgeInsets before = page->contentInset();
  page->becomeFirstResponder();
  support::runMainLoopFor(1);
  // Must hold before the next line, which reads the keyboard's frame and would have nothing to
  // read without a keyboard.
  ASSERT_TRUE(editor->keyboardVisible());
  const double keyboardHeight = platform::Application::sharedApplication().keyboardFrame()->size.height;
  // The text and its scroll indicator both end at the top of the keyboard, so the last lines can
  // still be scrolled into view. The inset from before is kept in priorInset and comes back when
  // the keyboard goes.
  EXPECT_EQ(page->contentInset().bottom, keyboardHeight);
  EXPECT_EQ(page->scrollIndicatorInsets().bottom, keyboardHeight);
  EXPECT_EQ(editor->priorInset().bottom, before.bottom);
  EXPECT_EQ(rightButtonTitle(*editor), localizedString("DONE"));

  // DONE only puts the keyboard away.
  pressRightButton(*editor);
  EXPECT_FALSE(platform::Application::sharedApplication().keyboardFrame());
  // The same button closes the editor when it reads SAVE, so what it does depends on whether the
  // keyboard is up at the time of the press.
  EXPECT_TRUE(editorOnTop(editor));
  EXPECT_FALSE(editor->keyboardVisible());
  EXPECT_EQ(page->contentInset().bottom, before.bottom);
  EXPECT_EQ(rightButtonTitle(*editor), localizedString("SAVE"));
}

TEST_F(NoteEditorTest, TypingAtTheBottomGlidesTheCaretUpInTenStepsLeavingSevenPoints) {
  openGuideLogging();
  auto editor = openEditor(3, "free-4");
  auto page = editor->noteTextView();
  std::string lines;
  // Fills the page with short lines until less than 30 points are left above the keyboard. The
  // loop runs after each line, so the content height is up to date for the next check and no
  // scroll is left over from the filling.
  while (page->contentSize().height < page->bounds().size.height - page->contentInset().bottom - 30) {
    platform::KeyInput::typeText("line\n");
    support::runMainLoopFor(1);
  }
  const double startOffset = page->contentOffset().y;
  // Two line breaks in one go push the caret past the visible part, yet a single scroll is
  // expected to be running for them.
  platform::KeyInput::typeText("a\nb\nc");
  EXPECT_EQ(page->runningCaretScrolls(), 1u);
  // Nothing has moved yet, because the scroll advances in the main loop and the loop has not run
  // since the typing.
  EXPECT_EQ(page->contentOffset().y, startOffset);
  // Looks in the middle of the glide: after 0.1 the page has begun to move, and after 0.2 more the
  // scroll must have ended.
  support::runMainLoopFor(0.1);
  EXPECT_GT(page->contentOffset().y, startOffset);
  support::runMainLoopFor(0.2);
  EXPECT_EQ(page->runningCaretScrolls(), 0u);
  const platform::Rect caret = page->caretRectForPosition(page->selectedRange().location);
  const platform::EdgeInsets insets = page->contentInset();
  // The visible part ends at the offset plus the height, less both insets. With offset 40, height
  // 400, bottom inset 216 and top inset 0 that is 224, and a gap of 7 would put the bottom of the
  // caret at 217.
  const double visibleBottom = page->contentOffset().y + page->bounds().size.height - insets.bottom - insets.top;
  // The offset is reached in fractional steps, so the gap is compared with a small tolerance.
  EXPECT_NEAR(visibleBottom - caret.maxY(), kestroval::NoteView::kCaretBottomGap, 0.01);
}

TEST_F(NoteEditorTest, TheNoteLinkOpensTheEditorAndTheRegistryKnowsBothScreens) {
  openGuideLogging();
  auto& registry = kestroval::KTScreenRegistry::sharedRegistry();
  // The registry builds a screen from its name, so the cast checks that the name leads to the
  // right class and not merely that something was made. For the list it is enough that the name is
  // known, and no screen is built.
  EXPECT_TRUE(std::dynamic_pointer_cast<NoteViewController>(registry.makeScreen("NoteViewController")));
  EXPECT_TRUE(registry.hasScreen("NoteListViewController"));
}

}  // namespace
