// A contact card's addresses as the application composes its card screens, on a phone and a tablet: the
// e-mail, phone and web site of a card show every character, in the list of cards, in the card editor
// and in a connection's profile, whether they fit their column's one line, wrap, or take the room of an
// empty column beside them; in the list of cards and in the card editor a long title and company wrap as
// the addresses do.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "HarbourGuide.h"
#include "TabletPopover.h"
#include "app/KTAppManager.h"
#include "data/KTUserConnection.h"
#include "data/SQLManager.h"
#include "fake-service/FakeService.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/drawer/ContextMenuViewController.h"
#include "people/cards/CardAddressField.h"
#include "people/cards/CardTableCell.h"
#include "people/cards/CardsListViewController.h"
#include "people/cards/EditCardViewController.h"
#include "people/connections/ConnectionCardTableCell.h"
#include "people/connections/ConnectionProfileViewController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Touches.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ComposedSignIn.h"
#include "support/composed/ShownScreen.h"

namespace {

using platform::Value;
using support::ComposedApplication;

struct CardAddresses {
  const char* title;
  const char* company;
  const char* email;
  const char* phone;
  const char* website;
};

// The demo's own two cards (one beside an empty phone column) and one whose title, company and addresses no
// column holds on one line, on a phone or on a tablet.
const CardAddresses kCards[] = {
    {"Product Designer", "Kestrel Works", "dana@kestrel-works.example", "+1 415 555 0142", "kestrel-works.example"},
    {"Organiser", "Kestrel Works", "dana.sketches@mail.example", "", ""},
    {"Head of Developer Relations and Research Liaison for Europe, the Middle East and Africa",
     "Kestrel Works International Engineering Holdings and Harbour Partners (Europe)",
     "alexandra.konstantinopoulou@research.kestrel-works-engineering.example",
     "+44 20 7946 0321 ext. 4417", "https://www.kestrel-works-engineering.example/people/alexandra-konstantinopoulou"},
};

Value cardValue(const CardAddresses& card, int index, const std::string& owner) {
  return {{"card_id", "card-" + std::to_string(index)}, {"user_id", owner}, {"title", card.title}, {"company", card.company},
          {"image", ""}, {"details", {{"email", card.email}, {"phone", card.phone}, {"website", card.website}}}};
}

platform::Rect inView(const platform::View& view, const platform::View& other) {
  return view.convertRectToView(view.bounds(), &other);
}

// A label that has text shows all of it, inside the view that holds it.
void expectShownWhole(const std::shared_ptr<platform::Label>& label, const platform::View& holder, const std::string& text) {
  SCOPED_TRACE(text);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), text);
  if (text.empty()) return;
  EXPECT_FALSE(label->isHidden());
  // One line at its full width, or the lines wrapped in its width, fit the label's bounds.
  const platform::Size needed = label->sizeThatFits({label->bounds().size.width, 0});
  EXPECT_LE(needed.width, label->bounds().size.width + 0.5);
  EXPECT_LE(needed.height, label->bounds().size.height + 0.5);
  const platform::Rect frame = inView(*label, holder);
  EXPECT_TRUE(holder.bounds().insetBy(-0.5, -0.5).containsRect(frame)) << frame.origin.x << "," << frame.origin.y << " "
                                                                        << frame.size.width << "x" << frame.size.height;
}

class CardAddressesJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  void SetUp() override {
    exetest::openHarbourGuide(app);
    if (HasFatalFailure()) return;
    Value cards = Value::array();
    for (int i = 0; i < 3; ++i) cards.push_back(cardValue(kCards[i], i, "u-cards"));
    const Value user{{"user_id", "u-cards"}, {"firstName", "Dana"}, {"lastName", "Card"}, {"cards", cards}};
    ASSERT_TRUE(support::signInNewAccount(app, "dana.cards@example.com", "secret-1", user));
    ASSERT_TRUE(app.waitForNetwork());
    // A connection who shares the same three cards, as the connections list stores them.
    const Value person{{"user_id", "p-long"}, {"firstName", "Alexandra"}, {"lastName", "Konstantinopoulou"},
                       {"gender", "female"}, {"avatar", ""}, {"cover", ""}};
    Value shared = Value::array();
    for (int i = 0; i < 3; ++i) shared.push_back(cardValue(kCards[i], 10 + i, "p-long"));
    ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().updateOrCreateUserConnections({kestroval::KTUserConnection(
        Value{{"user", person}, {"state", "active"}, {"cards", shared}, {"note", ""}, {"card_id", "card-10"}})}));
    app.passTime(1);
  }

  // A row of the drawer: on a tablet its popover from the last button of the right pane's bar.
  void openDrawerRow(const std::string& row) {
    if (app.isTablet()) {
      auto top = exetest::rightPaneScreen<platform::ViewController>(app);
      ASSERT_TRUE(top);
      auto item = top->navigationItem()->rightBarButtonItem();
      ASSERT_TRUE(item && item->customView());
      platform::Touches::tap(*item->customView());
    } else {
      // The phone's home shows its search hint over the bar at first: the drawer opens as its button would.
      auto drawer = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(
          kestroval::KTAppManager::sharedManager().contextNavMenuController());
      ASSERT_TRUE(drawer && drawer->contextMenu());
      // Signed in behind the drawer's back: its rows are made again, as a sign-in from its own row does.
      drawer->contextMenu()->refreshMenu();
      drawer->showMenu();
    }
    app.settle();
    app.passTime(1);
    ASSERT_TRUE(app.tap(row)) << app.textsForMessage();
  }

  void keep(const std::string& name) {
    if (auto picture = app.capture()) support::keepSnapshot(*picture, name + "-" + (app.isTablet() ? "tablet" : "phone") + ".png");
  }

  ComposedApplication app{GetParam()};
};

TEST_P(CardAddressesJourney, TheCardsListAndTheEditorShowEveryCharacterOfACardsAddresses) {
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(openDrawerRow("Cards"));
  ASSERT_TRUE(app.waitForScreen("CardsListViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Product Designer")) << app.textsForMessage();
  app.passTime(1);
  auto list = support::shownScreenIn<kestroval::CardsListViewController>(app.window());
  ASSERT_TRUE(list);
  auto table = list->cardsTableView();
  ASSERT_EQ(table->numberOfRowsInSection(0), 3);
  for (int row = 0; row < 3; ++row) {
    const CardAddresses& expected = kCards[row];
    SCOPED_TRACE(expected.title);
    table->scrollToRowAtIndexPathAtScrollPositionAnimated({0, row}, platform::TableViewScrollPosition::Top, false);
    app.passTime(1);
    auto cell = std::dynamic_pointer_cast<kestroval::CardTableCell>(table->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    const platform::View& card = *cell->cardContentView();
    expectShownWhole(cell->title(), card, expected.title);
    expectShownWhole(cell->company(), card, expected.company);
    expectShownWhole(cell->email(), card, expected.email);
    expectShownWhole(cell->phoneNumber(), card, expected.phone);
    expectShownWhole(cell->webSite(), card, expected.website);
    // The columns stand side by side, or the one that is empty gives way: no caption over nothing.
    EXPECT_FALSE(inView(*cell->email(), card).intersects(inView(*cell->phoneNumber(), card)));
    EXPECT_EQ(cell->phoneHeader()->isHidden(), std::string(expected.phone).empty());
    // Name, title, company, web site and the address captions stand one under the other: what one of them
    // draws ends above where the next begins, but for the point of leading under a line that the card's
    // one-line texts have always shared with the next.
    double textFoot = 0;
    for (const auto& text : {cell->name(), cell->title(), cell->company(), cell->webSite(), cell->emailHeader()}) {
      if (text->text().empty() || text->isHidden()) continue;
      SCOPED_TRACE(text->text());
      const platform::Rect frame = inView(*text, card);
      const double drawn = std::min(frame.size.height, text->sizeThatFits({frame.size.width, 0}).height);
      EXPECT_LE(textFoot, frame.midY() - drawn / 2 + 1.0);
      textFoot = frame.midY() + drawn / 2;
    }
    // The card lies whole inside its row, which grows with it.
    EXPECT_TRUE(cell->bounds().containsRect(inView(card, *cell)));
    if (row == 2) {
      EXPECT_GT(table->rectForRowAtIndexPath({0, row}).size.height, kestroval::CardTableCell::kContentHeight);
    }
    keep("card-addresses-list-" + std::to_string(row));
  }

  // The editor of the card whose addresses are longest: each address field shows it whole at rest.
  table->scrollToRowAtIndexPathAtScrollPositionAnimated({0, 2}, platform::TableViewScrollPosition::Top, false);
  app.passTime(1);
  ASSERT_TRUE(app.tap(kCards[2].title)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("EditCardViewController")) << app.textsForMessage();
  app.passTime(1);
  auto editor = support::shownScreenIn<kestroval::EditCardViewController>(app.window());
  ASSERT_TRUE(editor);
  keep("card-addresses-editor");
  const std::shared_ptr<platform::TextField> fields[] = {editor->titleField(), editor->companyField(), editor->emailField(),
                                                         editor->phoneField(), editor->webField()};
  const std::string texts[] = {kCards[2].title, kCards[2].company, kCards[2].email, kCards[2].phone, kCards[2].website};
  const platform::View& pod = *editor->podView();
  double below = 0;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(texts[i]);
    ASSERT_EQ(fields[i]->text(), texts[i]);
    // What the field draws at rest: its wrapped lines, else its one line; whole and inside the field.
    std::unique_ptr<platform::TextLayout> drawn;
    if (auto address = std::dynamic_pointer_cast<kestroval::CardAddressField>(fields[i])) drawn = address->wrappedText();
    if (!drawn) drawn = std::move(fields[i]->shownLine().layout);
    ASSERT_TRUE(drawn);
    EXPECT_FALSE(drawn->isTruncated());
    EXPECT_LE(drawn->size().height, fields[i]->bounds().size.height + 0.5);
    // A text one line of the field cannot hold takes more lines, and its row grows with them.
    const double oneLine = platform::TextLayout::sizeOfLine(texts[i], fields[i]->font()).width;
    if (oneLine > fields[i]->textRectForBounds(fields[i]->bounds()).size.width) {
      EXPECT_GT(drawn->lineCount(), 1);
      EXPECT_GT(fields[i]->bounds().size.height, 30.5);
    }
    // Each field lies below the one before.
    const platform::Rect frame = inView(*fields[i], pod);
    EXPECT_GE(frame.minY(), below);
    below = frame.maxY();
  }
  EXPECT_LE(below, inView(*editor->saveOrAddButton(), pod).minY());
}

// A connection's profile shows each card of theirs as a block of captioned fields: an address that one
// line of its field cannot hold wraps, the field and the block growing with it, and nothing else moves in.
TEST_P(CardAddressesJourney, AConnectionsProfileShowsEveryCharacterOfTheirCardsAddresses) {
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(openDrawerRow("Connections"));
  ASSERT_TRUE(app.waitForScreen("ConnectionsListViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Alexandra Konstantinopoulou", 10)) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Alexandra Konstantinopoulou")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("ConnectionProfileViewController")) << app.textsForMessage();
  app.passTime(1);
  auto profile = support::shownScreenIn<kestroval::ConnectionProfileViewController>(app.window());
  ASSERT_TRUE(profile);
  keep("card-addresses-profile");
  auto table = profile->cardsTable();
  ASSERT_EQ(table->numberOfRowsInSection(0), 3);
  for (int row = 0; row < 3; ++row) {
    const CardAddresses& expected = kCards[row];
    SCOPED_TRACE(expected.title);
    auto cell = std::dynamic_pointer_cast<kestroval::ConnectionCardTableCell>(table->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->titleLabel()->text(), expected.title);
    using Cell = kestroval::ConnectionCardTableCell;
    const std::pair<Cell::Field, const char*> fields[] = {
        {Cell::kEmail, expected.email}, {Cell::kPhone, expected.phone}, {Cell::kWeb, expected.website}};
    for (const auto& [field, text] : fields) expectShownWhole(cell->fieldLabel(field), *cell->container(field), text);
    // Every field shown lies in the block, the block in the row.
    const platform::View& details = *cell->userDetailsContainer();
    for (int field = 0; field < Cell::kFieldCount; ++field) {
      auto box = cell->container(static_cast<Cell::Field>(field));
      if (box->isHidden()) continue;
      EXPECT_TRUE(details.bounds().insetBy(-0.5, -0.5).containsRect(box->frame())) << field;
    }
    EXPECT_LE(inView(details, *cell).maxY(), cell->bounds().size.height + 0.5);
  }
  // The last card, scrolled into view, for a person to look at.
  auto scroll = profile->scrollView();
  scroll->setContentOffset({0, std::max(0.0, scroll->contentSize().height - scroll->bounds().size.height)});
  app.passTime(1);
  keep("card-addresses-profile-end");
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, CardAddressesJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) { return info.param == ComposedApplication::Device::Phone ? "Phone" : "Tablet"; });

}  // namespace
