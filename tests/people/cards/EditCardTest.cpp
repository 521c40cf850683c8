// The card editor against the fake service: the checks of the input, the linked accounts it copies from
// the user, new and changed cards, how it closes, and the fields that keep what was typed.
#include <nlohmann/json.hpp>

#include "people/CardsFixture.h"
#include "app/screens/ModalNavigationViewController.h"
#include "people/cards/CardsListViewController.h"
#include "people/cards/EditCardViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "ui/KTCheckBox.h"

namespace {

using kestroval::EditCardViewController;
using kestroval::KTUserCard;
using platform::localizedString;

// Drives the card editor through its fields and buttons against a faked service, then looks at the
// editor, the alert, the stored cards and the requests sent. A case signs in with a set of cards
// first, opens the editor, types or taps, and lets settle() run before it reads what a save or a
// screen change brings. Most cases show the editor as the root of a modal container through
// openEditor(); one pushes it from the card list instead, because closing takes another path
// there. The table of inputs runs on a parameterised subclass of the same fixture.
class EditCardTest : public peopletest::CardsFixture {
 protected:
  // The editor as the root of its own modal container (as the attendees screen shows it).
  std::shared_ptr<EditCardViewController> openEditor(std::optional<KTUserCard> card = std::nullopt) {
    auto editor = EditCardViewController::create();
    // The card is handed over before the editor is shown; without one the editor is set up for a
    // new card.
    editor->setEditCard(std::move(card));
    kestroval::KTAppManager::sharedManager().showUserViewController(
        kestroval::ModalNavigationViewController::createWithRootViewController(editor));
    settle();
    return editor;
  }
  static void tap(platform::Button& button) { press(button); }
  static bool showsImage(const platform::ImageView& view, const std::string& name) {
    // The pixels are compared, not the image objects. Both images must exist, so a name that loads
    // nothing gives false instead of matching an empty view.
    auto expected = platform::Image::imageNamed(name);
    return view.image() && expected && view.image()->pixels() == expected->pixels();
  }
};

struct InputCase {
  const char* name;
  std::string title, email, phone, web;
  bool twitter;
  // The order counts, as the list is compared as a whole with the editor's. An empty list means
  // that the save must go through.
  std::vector<std::string> errors;  // localisation keys
};

class CardInputChecks : public EditCardTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(CardInputChecks, CollectTheErrorsInTheirOrder) {
  signInWithCards({});
  const auto& c = GetParam();
  auto editor = openEditor();
  replaceText(*editor->titleField(), c.title);
  replaceText(*editor->emailField(), c.email);
  replaceText(*editor->phoneField(), c.phone);
  replaceText(*editor->webField(), c.web);
  if (c.twitter) tap(*editor->twitterCheck());
  std::vector<std::string> expected;
  for (const auto& key : c.errors) expected.push_back(localizedString(key));
  // The errors are read before the save button is tapped, so the tap below has to come to the same
  // verdict by itself, with an alert or with a stored card.
  EXPECT_EQ(editor->inputErrors(), expected) << c.name;

  // Counted before the tap because the checks below are relative: one card more after good input,
  // the same number after bad input.
  const size_t before = storedCards().size();
  tap(*editor->saveOrAddButton());
  settle();
  if (expected.empty()) {
    EXPECT_EQ(alertCount(), 0u) << c.name;
    EXPECT_EQ(storedCards().size(), before + 1) << c.name;
  } else {
    auto shown = alert();
    // Stops here when no alert came, since the lines below dereference it.
    ASSERT_TRUE(shown) << c.name;
    EXPECT_EQ(shown->title(), localizedString("INVALID_INPUT"));
    // The message is the heading followed by one line for each error. For the row "nothing" that
    // is the PLEASE_FIX text, then the TITLE_REQUIRED text, then the SOCIAL_REQUIRED text.
    std::string message = localizedString("PLEASE_FIX");
    for (const auto& error : expected) message += "\n" + error;
    EXPECT_EQ(shown->message(), message);
    EXPECT_EQ(storedCards().size(), before) << c.name << ": nothing saved";
    EXPECT_EQ(editor->titleField()->text(), c.title) << "the input stays";
  }
}

// One filled e-mail, phone, web site or linked account is enough to drop SOCIAL_REQUIRED, even
// when the e-mail is malformed: "ann@host" without a title gives TITLE_REQUIRED and INVALID_EMAIL,
// but not SOCIAL_REQUIRED. Blanks are not trimmed before this check, so a single blank passes for
// a title and for a phone.
INSTANTIATE_TEST_SUITE_P(
    Table, CardInputChecks,
    ::testing::Values(InputCase{"nothing", "", "", "", "", false, {"TITLE_REQUIRED", "SOCIAL_REQUIRED"}},
                      InputCase{"title only", "CTO", "", "", "", false, {"SOCIAL_REQUIRED"}},
                      InputCase{"title and a linked account", "CTO", "", "", "", true, {}},
                      InputCase{"no title, bad e-mail", "", "ann@host", "", "", false, {"TITLE_REQUIRED", "INVALID_EMAIL"}},
                      InputCase{"bad e-mail alone", "CTO", "ann at example", "", "", false, {"INVALID_EMAIL"}},
                      InputCase{"blanks count as filled", " ", "", " ", "", false, {}},
                      InputCase{"web site only", "CTO", "", "", "acme.example", false, {}},
                      InputCase{"good e-mail", "CTO", "ann@example.com", "", "", false, {}}));

TEST_F(EditCardTest, CopiesTheCheckedLinkedAccountsFromTheUser) {
  signInWithCards({});
  auto editor = openEditor();
  replaceText(*editor->titleField(), "Speaker");
  tap(*editor->twitterCheck());
  // Builds the card from the fields without a tap on save, so this case sees only what is copied
  // and needs no stored card.
  const KTUserCard card = editor->cardFromInput();
  EXPECT_EQ(card.userID, "u1");
  EXPECT_EQ(card.accounts["twitter"], (platform::Value{{"name", "@annlee"}, {"uuid", "twitter-uuid"}, {"url", "https://twitter.example/@annlee"}}));
  EXPECT_EQ(card.accounts["facebook"], platform::Value::object()) << "unchecked: the empty account a new card has";
  EXPECT_EQ(card.accounts["linkedin"], platform::Value::object());
  // A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters.
  EXPECT_EQ(card.cardID.size(), 36u) << "a new card gets a UUID";
}

TEST_F(EditCardTest, AProviderWithoutALinkedAccountCannotBeChecked) {
  signInWithCards({});
  // This card is only given to the editor, not stored. It names a LinkedIn account which the
  // signed-in user lacks, and the user's accounts decide.
  KTUserCard claimed(cardRecord("C1", "CTO", "Acme", "", {{"linkedin", {{"name", "Ann on LinkedIn"}, {"uuid", "li"}}}}));
  auto editor = openEditor(claimed);
  EXPECT_TRUE(editor->linkedinCheck()->isDisabled());
  EXPECT_FALSE(editor->linkedinCheck()->isChecked()) << "the card claims it, the user has no such account";
  EXPECT_FALSE(editor->twitterCheck()->isDisabled());
  // The tap on the disabled box is not without effect: it brings the alert that explains why the
  // box stays unchecked.
  tap(*editor->linkedinCheck());
  auto shown = alert();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title(), "Account not linked");
  answer("OK");
  EXPECT_FALSE(editor->linkedinCheck()->isChecked());
  // Facebook is linked on the user, so its box takes the tap. The saved card must then hold this
  // account and have lost the claimed one.
  tap(*editor->facebookCheck());
  tap(*editor->saveOrAddButton());
  settle();
  auto saved = kestroval::SQLManager::sharedSQLManager().getCardWithIDUserID("C1", "u1");
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->isAccountLinked("linkedin")) << "the saved card no longer carries it";
  EXPECT_TRUE(saved->isAccountLinked("facebook"));
}

TEST_F(EditCardTest, AChangedCardKeepsItsIdAndTheRootEditorDismissesItsContainer) {
  signInWithCards({cardRecord("C1", "CTO", "Acme", "ann@acme.example")});
  auto editor = openEditor(KTUserCard(cardRecord("C1", "CTO", "Acme", "ann@acme.example")));
  EXPECT_EQ(editor->title(), localizedString("EDIT_CARD"));
  EXPECT_EQ(editor->titleField()->text(), "CTO");
  replaceText(*editor->titleField(), "Chief Technology Officer");
  tap(*editor->saveOrAddButton());
  settle();
  EXPECT_FALSE(nav->presentedViewController()) << "the container went";
  // The same id and a count of one show that the save replaced the stored card rather than adding
  // a second.
  auto cards = storedCards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].cardID, "C1");
  EXPECT_EQ(cards[0].title, "Chief Technology Officer");
  // Sent, and the service's copy came back as the synced card.
  ASSERT_TRUE(until([&] { return !fake.requestsTo("POST", "/ua/v1/card/").empty(); }));
  // Polled, since the answer arrives later. The count belongs to the condition: the service's copy
  // has to take the place of the local card, not lie beside it.
  ASSERT_TRUE(until([&] { return storedCards().size() == 1 && storedCards()[0].networkRequestStatus == 0; }));
}

TEST_F(EditCardTest, APushedEditorPopsBackToTheList) {
  signInWithCards({});
  auto list = kestroval::CardsListViewController::create();
  kestroval::KTAppManager::sharedManager().showUserViewController(
      kestroval::ModalNavigationViewController::createWithRootViewController(list));
  settle(2);
  // The first appearance of a user without cards brings the tutorial; this case is about the editor.
  list->addNewCard();
  settle();
  auto editor = top<EditCardViewController>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->title(), localizedString("ADD_CARD"));
  replaceText(*editor->titleField(), "Speaker");
  // A title and a phone number are enough to pass the input checks, so the save is not held up by
  // an alert.
  replaceText(*editor->phoneField(), "+1 555 0100");
  editor->saveCard();
  settle();
  // Compares the object itself: the editor was popped and the same list is on top again, not a new
  // one.
  EXPECT_EQ(top<kestroval::CardsListViewController>(), list);
  ASSERT_EQ(list->cardArray().size(), 1u) << "the new card shows without a refresh";
  EXPECT_EQ(list->cardArray()[0].title, "Speaker");
}

TEST_F(EditCardTest, TypedTextSurvivesATripAwayFromTheEditor) {
  signInWithCards({cardRecord("C1", "CTO", "Acme", "ann@acme.example")});
  auto editor = openEditor(KTUserCard(cardRecord("C1", "CTO", "Acme", "ann@acme.example")));
  replaceText(*editor->companyField(), "Kite Labs");
  tap(*editor->twitterCheck());
  // Something covers the editor and goes again: the editor appears a second time.
  editor->navigationController()->pushViewControllerAnimated(std::make_shared<platform::ViewController>(), false);
  settle();
  // On the way back the editor must not fill its fields from the card again; that would bring
  // "Acme" back and undo the tap on the check box.
  editor->navigationController()->popViewControllerAnimated(false);
  settle();
  EXPECT_EQ(editor->companyField()->text(), "Kite Labs");
  EXPECT_TRUE(editor->twitterCheck()->isChecked());
}

TEST_F(EditCardTest, TheEmailIndicatorFollowsTyping) {
  signInWithCards({});
  auto editor = openEditor();
  EXPECT_TRUE(editor->emailValidationImageView()->isHidden());
  editor->emailField()->becomeFirstResponder();
  editor->emailField()->insertText("ann@example");
  EXPECT_FALSE(editor->emailValidationImageView()->isHidden());
  EXPECT_TRUE(showsImage(*editor->emailValidationImageView(), "ic-input-validation-error"));
  editor->emailField()->insertText(".c");
  EXPECT_TRUE(showsImage(*editor->emailValidationImageView(), "ic-input-validation-success"));
}

TEST_F(EditCardTest, ReturnMovesThroughTheFieldsAndClosesTheKeyboardAtTheLast) {
  signInWithCards({});
  auto editor = openEditor();
  editor->titleField()->becomeFirstResponder();
  editor->textFieldShouldReturn(*editor->titleField());
  EXPECT_TRUE(editor->companyField()->isFirstResponder());
  // Goes straight to the last field; the steps between company and web site are not walked through
  // here.
  editor->webField()->becomeFirstResponder();
  editor->textFieldShouldReturn(*editor->webField());
  EXPECT_FALSE(editor->webField()->isFirstResponder());
}

}  // namespace
