// Notes as a visitor meets them in the composed application: the demo guide's Notes icon, a note written
// and listed, a change left with Back, and every note shared from the context menu by e-mail.
#include <gtest/gtest.h>

#include "platform/kit/NavigationController.h"
#include "platform/social/MailComposeViewController.h"
#include "support/composed/ComposedApplication.h"

namespace {

class NotesJourneyTest : public ::testing::Test {
 protected:
  // The Kyoto demo guide installed, the application launched past its introduction, the guide open.
  void openDemoGuide(support::ComposedApplication& app) {
    ASSERT_TRUE(app.installDemoGuide("summit-kyoto"));
    app.launch();
    // A phone starts with the introduction.
    if (!app.isTablet()) {
      ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
    }
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "GuideSelectViewController_iPad" : "GuideSelectViewController"));
    ASSERT_TRUE(app.tap("Kyoto Mobile Summit")) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "SplitViewController" : "MenuViewController"))
        << app.textsForMessage();
  }
};

TEST_F(NotesJourneyTest, APhoneWritesListsKeepsAndSharesNotes) {
  support::ComposedApplication app;
  platform::MailComposeViewController::setCanSendMail(true);
  openDemoGuide(app);
  // The home's first-visit tip is closed; then the Notes icon (its caption takes no touch).
  app.passTime(2);
  ASSERT_TRUE(app.tapPoint(300, 20));
  ASSERT_TRUE(app.tapPoint(158, 306));
  ASSERT_TRUE(app.waitForScreen("NoteListViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("You have not taken any notes in this guide yet.")) << app.textsForMessage();

  ASSERT_TRUE(app.tap("Create a Note"));
  ASSERT_TRUE(app.waitForScreen("NoteViewController"));
  EXPECT_TRUE(app.shows("New note"));
  ASSERT_TRUE(app.type("Ask about sync & <retries>"));
  ASSERT_TRUE(app.tap("Done"));
  ASSERT_TRUE(app.tap("Save")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("NoteListViewController"));
  EXPECT_TRUE(app.shows("Ask about sync & <retries>")) << app.textsForMessage();
  EXPECT_FALSE(app.shows("You have not taken any notes in this guide yet."));

  // A change left with Back is asked about; No keeps the stored text.
  ASSERT_TRUE(app.tap("Ask about sync & <retries>"));
  ASSERT_TRUE(app.waitForScreen("NoteViewController"));
  EXPECT_TRUE(app.shows("Edit note"));
  ASSERT_TRUE(app.tapPoint(160, 300));
  ASSERT_TRUE(app.type(" later"));
  ASSERT_TRUE(app.tap("Done"));
  ASSERT_TRUE(app.tap("Back"));
  ASSERT_TRUE(app.waitFor("Save changes to this note?")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("No"));
  ASSERT_TRUE(app.waitForScreen("NoteListViewController"));
  EXPECT_TRUE(app.shows("Ask about sync & <retries>"));
  EXPECT_FALSE(app.shows("Ask about sync & <retries> later"));

  // Share all from the context menu: the mail carries the note as typed.
  ASSERT_TRUE(app.tapPoint(296, 42));
  ASSERT_TRUE(app.tap("Share All Notes")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Mail")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Send")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Subject: My notes on Kyoto Mobile Summit")) << app.textsForMessage();
  auto mail = std::dynamic_pointer_cast<platform::MailComposeViewController>(app.mainStack()->presentedViewController());
  ASSERT_TRUE(mail);
  EXPECT_FALSE(mail->isBodyHTML());
  EXPECT_NE(mail->messageBody().find("\nAsk about sync & <retries>\n\n"), std::string::npos) << mail->messageBody();
  ASSERT_TRUE(app.tap("Send"));
  EXPECT_TRUE(app.waitForScreen("NoteListViewController"));
  EXPECT_FALSE(app.mainStack()->presentedViewController());
}

TEST_F(NotesJourneyTest, ATabletOpensNotesFromTheLeftMenuInTheRightPane) {
  support::ComposedApplication app(support::ComposedApplication::Device::Tablet);
  openDemoGuide(app);
  ASSERT_TRUE(app.waitFor("Notes"));
  ASSERT_TRUE(app.tap("Notes")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("NoteListViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("You have not taken any notes in this guide yet."));
  ASSERT_TRUE(app.tap("Add New Note"));
  ASSERT_TRUE(app.waitForScreen("NoteViewController"));
  EXPECT_TRUE(app.shows("New note"));
  // Left untouched: nothing is stored and the list is still empty.
  ASSERT_TRUE(app.tap("Back"));
  ASSERT_TRUE(app.waitForScreen("NoteListViewController"));
  EXPECT_TRUE(app.waitFor("You have not taken any notes in this guide yet.")) << app.textsForMessage();

  // The keys typed on a new note reach the page in the right pane, and the note is kept.
  ASSERT_TRUE(app.tap("Add New Note"));
  ASSERT_TRUE(app.waitForScreen("NoteViewController"));
  ASSERT_TRUE(app.type("Booth 12 at three")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Booth 12 at three")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Done"));
  ASSERT_TRUE(app.tap("Save")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("NoteListViewController"));
  EXPECT_TRUE(app.waitFor("Booth 12 at three")) << app.textsForMessage();
}

}  // namespace
