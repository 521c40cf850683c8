// The notes list: newest change first, the empty view, opening and creating notes, swipe deleting, the
// context menu's share entry and what sharing all notes sends.
#include <gtest/gtest.h>

#include "NotesFixture.h"
#include "data/Database.h"
#include "notes/note/NotePages.h"
#include "notes/note/NoteListViewController.h"
#include "notes/note/NoteTableCell.h"
#include "notes/note/NoteViewController.h"
#include "notes/note/ViewNotesTableCell.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Touches.h"
#include "platform/social/ActivityViewController.h"
#include "platform/social/MessageComposeViewController.h"
#include "ui/KTFooterButton.h"
#include "ui/KTObjectLink.h"
#include "ui/NoteTexts.h"

namespace {

using kestroval::NoteListViewController;
using kestroval::NoteTableCell;
using platform::localizedString;

// Each test stores notes straight into the application database, opens the guide, pushes the list
// on the main stack and compares what the rows, pages, editor and share sheet show with what was
// stored. The order matters: openGuideLogging comes before openList, and notes go in before the
// list loads them. Pushes, alerts and row deletions finish on the main loop, so checks that depend
// on them follow settle or a run of the loop. The timestamps given to storeNote are small made-up
// numbers whose only role is to fix the order of the rows.
class NoteListTest : public notestest::NotesFixture {
 protected:
  // Pushed without animation and then laid out by hand, the view before its table, so that the
  // cells exist when row() asks for them.
  std::shared_ptr<NoteListViewController> openList() {
    auto list = NoteListViewController::create();
    list->setupWithParameters({});
    main->pushViewControllerAnimated(list, false);
    settle();
    list->view()->layoutIfNeeded();
    list->notesTableView()->layoutIfNeeded();
    return list;
  }
  // Null when the table has no cell for the index or the cell is of another class, so callers
  // assert the result before using it where a missing cell is possible.
  static std::shared_ptr<NoteTableCell> row(const NoteListViewController& list, int index) {
    return std::dynamic_pointer_cast<NoteTableCell>(
        list.notesTableView()->cellForRowAtIndexPath(platform::IndexPath::indexPathForRowInSection(index, 0)));
  }
  // A row without a note cell becomes "?", which keeps one entry per row: a missing cell then
  // shows up as a mismatch at its position and not as a crash.
  static std::vector<std::string> titles(const NoteListViewController& list) {
    std::vector<std::string> shown;
    for (int i = 0; i < list.notesTableView()->numberOfRowsInSection(0); ++i) {
      auto cell = row(list, i);
      shown.push_back(cell ? cell->titleLabel()->text() : "?");
    }
    return shown;
  }
};

TEST_F(NoteListTest, NoNotesShowTheEmptyViewAndSharingSaysSo) {
  openGuideLogging();
  auto list = openList();
  EXPECT_EQ(list->title(), localizedString("NOTES"));
  EXPECT_FALSE(list->emptyNotesView()->isHidden());
  EXPECT_EQ(list->emptyNotesLabel()->text(), localizedString("EMPTY_NOTE_MESSAGE"));
  EXPECT_EQ(list->emptyNotesButton()->titleForState(platform::ControlState::Normal), localizedString("CREATE_NOTE"));
  EXPECT_EQ(list->addNewNoteButton()->titleForState(platform::ControlState::Normal), localizedString("ADD_NEW_NOTE"));
  list->shareNotesPressed();
  EXPECT_EQ(visibleAlertTitle(), localizedString("NO_NOTES_TO_SHARE_TITLE"));
  // With nothing to share the press ends at the alert, and no sheet is made behind it.
  EXPECT_FALSE(list->shareSheet());
}

TEST_F(NoteListTest, NotesAreListedNewestFirstWithTheirTexts) {
  openGuideLogging();
  // Stored out of order on purpose: the times 3000, 2000, 1000 must give event, POI, free note.
  // The first two take their titles from the guide (event 3 "Keynote", POI 4 "Booth"), the free
  // note from its own text. The Booth note has no text and is listed all the same.
  storeNote(3, "a", "Older free note", 1000);
  storeNote(1, "3", "Great talk", 3000);
  storeNote(2, "4", "", 2000);
  auto list = openList();
  EXPECT_TRUE(list->emptyNotesView()->isHidden());
  EXPECT_EQ(titles(*list), (std::vector<std::string>{"Keynote", "Booth", "Older free note"}));
  // The expected text comes from the same function applied to the first note, so this checks that
  // the row shows its own note's subtitle, not how that subtitle is worded.
  EXPECT_EQ(row(*list, 0)->subtitleLabel()->text(), kestroval::tableCellSubtitleString(list->notes().at(0)));
}

TEST_F(NoteListTest, ALongListReadsThePagesOfTheRowsAskedForInOrder) {
  openGuideLogging();
  constexpr int kPage = static_cast<int>(kestroval::NotePages::kPageSize);
  // Three more than a full page, so the second page holds exactly the rows kPage, kPage + 1 and
  // kPage + 2.
  constexpr int count = kPage + 3;
  for (int i = 0; i < count; ++i) storeNote(3, "n" + std::to_string(i), "Note " + std::to_string(i), 1000 + i);
  // Times rise with i, so the last note stored is row 0. Row kPage shows "Note 2", because count -
  // 1 - kPage is 2, and the last row shows "Note 0".
  auto shown = [](int row) { return "Note " + std::to_string(count - 1 - row); };  // newest first
  auto list = openList();
  auto& notes = list->notes();
  // The full count is known although only one page has been read, as the pagesRead check below
  // shows.
  ASSERT_EQ(notes.size(), static_cast<size_t>(count));
  EXPECT_EQ(list->notesTableView()->numberOfRowsInSection(0), count);
  EXPECT_EQ(row(*list, 0)->titleLabel()->text(), shown(0));
  // The rows on screen lie in the first page: the second is not read.
  EXPECT_EQ(notes.pagesRead(), 1u);
  // The rows cross the page boundary and come back: the last of page one, two of page two, then
  // row 0 again. The count of pages read must end at 2, so returning to row 0 adds nothing to it.
  for (int r : {kPage - 1, kPage, kPage + 2, 0}) EXPECT_EQ(notes.at(static_cast<size_t>(r)).content, shown(r)) << r;
  EXPECT_EQ(notes.pagesRead(), 2u);

  // A note deleted after the list was read leaves its own row empty; the rows after it keep theirs.
  list->reloadData();
  // The row to delete is kPage + 1, whose note is "n1". storeNote runs first, as the argument, and
  // serves here to give deleteNote a note with that type and object id.
  ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().deleteNote(
      storeNote(3, "n" + std::to_string(count - 1 - (kPage + 1)), "", 0)));
  // The list still counts the deleted row and answers for it with a note without content. Were the
  // later rows to move up instead, row kPage + 1 would show "Note 0" and the check on kPage + 2
  // would fail too.
  EXPECT_FALSE(notes.at(static_cast<size_t>(kPage + 1)).content);
  EXPECT_EQ(notes.at(static_cast<size_t>(kPage)).content, shown(kPage));
  EXPECT_EQ(notes.at(static_cast<size_t>(kPage + 2)).content, shown(kPage + 2));
}

// A page of notes names its events from one read of the guide made with the page, not a read for each row
// as it is drawn: a name changed after the page was read shows from the next load on.
TEST_F(NoteListTest, APageNamesItsEventsFromOneReadMadeWithThePage) {
  // Added before the guide is opened, so that the opened guide holds it. Event 9, used by the
  // third note, is deliberately never added.
  builder.event({.id = 5, .name = "Workshop"});
  openGuideLogging();
  storeNote(1, "3", "Great talk", 3000);
  storeNote(1, "5", "Bring a laptop", 2000);
  storeNote(1, "9", "An event the guide no longer holds", 1000);
  // The pages are used without a list, so no table asks for rows and the test alone decides when a
  // page is read.
  kestroval::NotePages pages;
  pages.load(7);
  ASSERT_EQ(pages.size(), 3u);
  (void)pages.at(0);
  {
    // A second connection changes the guide's file behind the page already read. The braces end
    // its life before the pages are asked again.
    kestroval::Database guideFile(kestroval::SQLManager::sharedSQLManager().sqlPath());
    ASSERT_TRUE(guideFile.open(kestroval::Database::OpenMode::ReadWrite));
    ASSERT_TRUE(guideFile.executeUpdate("UPDATE kestroval_event SET name = 'Renamed' WHERE id IN (3, 5)"));
  }
  EXPECT_EQ(pages.at(0).linkedObjectName().value_or("none"), "Keynote");
  // This row was not asked for before the rename, yet it has the old name: the names were fetched
  // for the whole page when row 0 was read.
  EXPECT_EQ(pages.at(1).linkedObjectName().value_or("none"), "Workshop");
  EXPECT_EQ(pages.at(2).linkedObjectName().value_or("none"), "none");
  // Loading again discards the names held with the old page, so the next read sees the renamed
  // event.
  pages.load(7);
  EXPECT_EQ(pages.at(0).linkedObjectName().value_or("none"), "Renamed");
}

TEST_F(NoteListTest, ARowOpensItsNoteAndTheAddButtonANewFreeNote) {
  openGuideLogging();
  storeNote(1, "3", "Great talk", 3000);
  auto list = openList();
  list->notesTableView()->selectRowAtIndexPathAnimatedScrollPosition(
      platform::IndexPath::indexPathForRowInSection(0, 0), false, platform::TableViewScrollPosition::None);
  // The selection above is made in code, so the test calls the delegate method itself to open the
  // note.
  list->tableViewDidSelectRowAtIndexPath(*list->notesTableView(), platform::IndexPath::indexPathForRowInSection(0, 0));
  settle();
  auto editor = std::dynamic_pointer_cast<kestroval::NoteViewController>(main->topViewController());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->objectType(), 1);
  EXPECT_EQ(editor->objectID(), "3");
  EXPECT_EQ(editor->noteTextView()->text(), "Great talk");
  main->popViewControllerAnimated(false);
  settle();

  platform::Touches::tap(*list->addNewNoteButton());
  settle();
  auto fresh = std::dynamic_pointer_cast<kestroval::NoteViewController>(main->topViewController());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->objectType(), 3);
  // The new note's id is not known beforehand, so only its length is checked.
  EXPECT_EQ(fresh->objectID().size(), 36u);
  // Left without a word: nothing new in the list.
  fresh->dismissNoteKeyboard();
  fresh->pop();
  settle();
  EXPECT_EQ(main->topViewController(), list);
  EXPECT_EQ(list->notes().size(), 1u);
}

TEST_F(NoteListTest, AnEditedNoteMovesToTheTop) {
  openGuideLogging();
  storeNote(3, "a", "First", 1000);
  storeNote(3, "b", "Second", 2000);
  auto list = openList();
  EXPECT_EQ(titles(*list), (std::vector<std::string>{"Second", "First"}));
  // Later than both stored times, so a save made now puts the note ahead of "Second" at 2000.
  time.clock().set(5000);
  list->tableViewDidSelectRowAtIndexPath(*list->notesTableView(), platform::IndexPath::indexPathForRowInSection(1, 0));
  settle();
  auto editor = std::dynamic_pointer_cast<kestroval::NoteViewController>(main->topViewController());
  ASSERT_TRUE(editor);
  // Typed keys go to the first responder, so the page must have the focus before typing. The text
  // lands after "First".
  editor->noteTextView()->becomeFirstResponder();
  platform::KeyInput::typeText(" again");
  editor->saveNotes();
  settle();
  EXPECT_EQ(titles(*list), (std::vector<std::string>{"First again", "Second"}));
}

TEST_F(NoteListTest, SwipingOpensOneDeleteButtonAtATimeAndDeletingTheLastShowsTheEmptyView) {
  openGuideLogging();
  storeNote(3, "a", "First", 1000);
  storeNote(3, "b", "Second", 2000);
  auto list = openList();
  // Both cells are kept from the start, so that the later checks compare the very same objects.
  auto first = row(*list, 0), second = row(*list, 1);
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(first->deleteButton());
  EXPECT_EQ(first->deleteButton()->titleForState(platform::ControlState::Normal), localizedString("DELETE"));
  EXPECT_EQ(first->deleteButton()->frame().size.width, NoteTableCell::kDeleteWidth);

  first->setMenuViewHiddenAnimatedCompletionHandler(false, false);
  list->contextMenuCellWillShowMenu(*first);
  EXPECT_EQ(list->expandedNoteTableCell(), first);
  // Announcing the second row's menu is what closes the first one's. The loop then runs for a
  // second so that the closing can finish before isMenuShown is read.
  list->contextMenuCellWillShowMenu(*second);
  second->setMenuViewHiddenAnimatedCompletionHandler(false, false);
  support::runMainLoopFor(1);
  EXPECT_FALSE(first->isMenuShown());
  EXPECT_EQ(list->expandedNoteTableCell(), second);

  second->deleteButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  // The store and the table are checked separately, since a row could vanish while its note stays,
  // or the other way round.
  EXPECT_EQ(storedNotes().size(), 1u);
  EXPECT_EQ(list->notesTableView()->numberOfRowsInSection(0), 1);
  EXPECT_TRUE(list->emptyNotesView()->isHidden());

  // Fetched again because the remaining note has moved from row 1 to row 0.
  auto last = row(*list, 0);
  ASSERT_TRUE(last);
  last->deleteButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  EXPECT_TRUE(storedNotes().empty());
  EXPECT_FALSE(list->emptyNotesView()->isHidden());
}

TEST_F(NoteListTest, ATabletsRowsHaveNoSwipeMenu) {
  switchToTablet();
  // The fixture registered its navigation controller before the switch to a tablet, so main is
  // registered again before the guide opens.
  kestroval::KTAppManager::sharedManager().setNavigationController(main);
  openGuideLogging();
  storeNote(3, "a", "First", 1000);
  auto list = openList();
  auto cell = row(*list, 0);
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->deleteButton());
  EXPECT_FALSE(cell->contextMenuView());
}

TEST_F(NoteListTest, TheContextMenuOffersSharingAllNotes) {
  openGuideLogging();
  auto list = openList();
  // Only the entry's settings are checked here; the next test runs its action.
  auto share = list->shareMenuItem();
  ASSERT_TRUE(share);
  EXPECT_EQ(share->title(), localizedString("SHARE_ALL_NOTES"));
  EXPECT_FALSE(share->closesContextMenu());  // the drawer closes before the action runs
  EXPECT_TRUE(share->hasAction());
}

TEST_F(NoteListTest, SharingAllSendsEveryNoteWithTextNewestFirst) {
  openGuideLogging();
  // Set before the sheet opens, so that sending a message is possible when the activity is chosen.
  platform::MessageComposeViewController::setCanSendText(true);
  storeNote(3, "a", "Free & <easy>\nsecond line", 1000);
  // Only white space: the note keeps its row in the list but must be left out of the shared text.
  storeNote(2, "4", "  \n", 2000);
  storeNote(1, "3", "Great talk", 3000);
  storeNote(2, "99", "Gone booth", 4000);
  auto list = openList();
  auto& notes = list->notes();
  ASSERT_EQ(notes.size(), 4u);
  // By time the rows are gone booth, talk, blank, free note. Row 2 is the blank one, so the text
  // is made of rows 0, 1 and 3.
  const std::string expected = kestroval::emailBodyString(notes.at(0)) + kestroval::emailBodyString(notes.at(1)) +
                               kestroval::emailBodyString(notes.at(3));
  EXPECT_EQ(list->compileAllNotes(), expected);
  EXPECT_NE(expected.find("------ "), std::string::npos);  // the gone POI's block has no name

  list->shareMenuItem()->performObjectLinkSelector();
  settle();
  auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(main->presentedViewController());
  ASSERT_TRUE(sheet);
  // The whole text travels as a single item, not one item per note.
  EXPECT_EQ(sheet->activityItems(), std::vector<std::string>{expected});
  EXPECT_EQ(sheet->subject(), platform::stringWithObjectFormat(localizedString("NOTES_EMAIL_SUBJECT"), {"Expo"}));
  sheet->performActivity(platform::ActivityType::Message);
  settle();
  auto message = std::dynamic_pointer_cast<platform::MessageComposeViewController>(main->presentedViewController());
  ASSERT_TRUE(message);
  EXPECT_EQ(message->body(), expected);
  // The share is looked up in the tracker only after the composer has reported Sent, and must be
  // there exactly once.
  message->finishWithResult(platform::MessageComposeResult::Sent);
  settle();
  auto shares = eventsNamed("SocialShare");
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0].properties["platform"], "SMS");
  EXPECT_EQ(shares[0].properties["content_type"], "Notes");
  EXPECT_EQ(shares[0].properties["guide_id"], 7);
}

TEST_F(NoteListTest, NotesThatAreAllBlankStillOpenTheSheetWithAnEmptyText) {
  openGuideLogging();
  storeNote(3, "a", " ", 1000);
  auto list = openList();
  // Unlike an empty list, one blank note is enough to get past the alert: the rows decide, not
  // whether any text is left to send.
  list->shareNotesPressed();
  settle();
  ASSERT_TRUE(list->shareSheet());
  EXPECT_EQ(list->shareSheet()->activityItems(), std::vector<std::string>{""});
}

TEST_F(NoteListTest, TheNotesLinkOpensTheList) {
  openGuideLogging();
  // The 7 in the path is the id of the guide already open.
  router().launchUrlString("kestroval://guide/7/notes/");
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<NoteListViewController>(main->topViewController()));
}

TEST_F(NoteListTest, TheConnectionProfilesNotesRowReadsNotesInTheSegmentedButtonsColours) {
  openGuideLogging();
  // Built and laid out by itself, without a table around it.
  auto row = kestroval::ViewNotesTableCell::create();
  row->layoutCell();
  EXPECT_EQ(row->notesLabel()->text(), localizedString("NOTES"));
  auto theme = kestroval::KTThemeManager::sharedManager().currentTheme();
  // Asserted first because the next line dereferences the theme's colour.
  ASSERT_TRUE(theme->segmented_button_main_default());
  EXPECT_EQ(row->notesLabel()->textColor(), *theme->segmented_button_main_default());
  EXPECT_TRUE(row->cellBgd()->image());
}

}  // namespace
