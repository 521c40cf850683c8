// A shared card's block on a connection's profile: its height by the fields it has, the folding of empty
// fields, and what a tap on a field opens (only safe addresses, the rest stays text).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/NeighbourServices.h"
#include "people/connections/ConnectionCardTableCell.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::ConnectionCardTableCell;
using kestroval::KTUserCard;
using Field = ConnectionCardTableCell::Field;

// Checks the block that shows a shared card: its height, the folding of empty fields and the
// addresses its buttons open. The cards start from makeCard(), where an empty string means that
// the card lacks the field and each provider in the list gets an account with a name, an id and a
// web address. Heights are asked of a static function, without a cell; folding and taps need
// layoutWithCard() first, after which containers, labels and buttons can be read or pressed. What
// was opened is read from the shared application object.
KTUserCard makeCard(const std::string& title, const std::string& company, const std::string& email,
                    const std::string& phone, const std::string& website, std::vector<std::string> linked = {}) {
  KTUserCard card;
  card.title = title;
  card.company = company;
  card.email = email;
  card.phone = phone;
  card.website = website;
  for (const auto& provider : linked) {
    card.accounts[provider] = {{"name", provider + " name"}, {"uuid", provider + "-1"}, {"url", "https://" + provider + ".example/p"}};
  }
  return card;
}

struct HeightCase {
  KTUserCard card;
  double height;
};

class CardBlockHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(CardBlockHeight, FollowsTheFieldsPresent) {
  EXPECT_DOUBLE_EQ(ConnectionCardTableCell::heightForUserCard(GetParam().card), GetParam().height);
}

// The numbers come from three parts: 61 with a title alone, 20 more for a company, and 36 for each
// further field. All seven fields with a company give 81 + 7 * 36 = 333. The fourth row has no
// company and only e-mail and web site, so it takes five fields off 313 and comes to 133, which is
// 61 + 2 * 36.
INSTANTIATE_TEST_SUITE_P(
    Table, CardBlockHeight,
    ::testing::Values(HeightCase{makeCard("CTO", "Acme", "", "", ""), 81},
                      HeightCase{makeCard("CTO", "", "", "", ""), 61},
                      HeightCase{makeCard("CTO", "Acme", "a@b.co", "555", "acme.example", {"facebook", "twitter", "linkedin", "google"}), 333},
                      HeightCase{makeCard("CTO", "", "a@b.co", "", "acme.example"), 313 - 5 * 36},
                      HeightCase{makeCard("CTO", "Acme", "", "", "", {"twitter"}), 333 - 6 * 36},
                      // An account without a name is not linked.
                      HeightCase{[] {
                                   auto card = makeCard("CTO", "Acme", "", "", "");
                                   card.accounts["google"] = {{"uuid", "g-1"}};
                                   return card;
                                 }(),
                                 81}));

class ConnectionCardTableCellTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<ConnectionCardTableCell> cell = ConnectionCardTableCell::create();
  // Returned by reference, so the list also shows addresses opened after the call.
  static const std::vector<std::string>& opened() { return platform::Application::sharedApplication().openedURLs(); }
};

TEST_F(ConnectionCardTableCellTest, FoldsEmptyFieldsAndHidesTheLastDivider) {
  // Title, e-mail and web site only: the phone and every social field fold away.
  cell->layoutWithCard(makeCard("Designer", "", "ann@example.com", "", "ann.example"));
  EXPECT_FALSE(cell->container(ConnectionCardTableCell::kEmail)->isHidden());
  EXPECT_TRUE(cell->container(ConnectionCardTableCell::kPhone)->isHidden());
  EXPECT_FALSE(cell->container(ConnectionCardTableCell::kWeb)->isHidden());
  for (auto field : {Field::kFacebook, Field::kTwitter, Field::kLinkedIn, Field::kGoogle}) {
    EXPECT_TRUE(cell->container(field)->isHidden());
  }
  // The web site moved up into the phone's place, right under the e-mail.
  EXPECT_DOUBLE_EQ(cell->container(ConnectionCardTableCell::kWeb)->frame().origin.y, ConnectionCardTableCell::kFieldHeight);
  // The web site is the last field shown, so its divider goes, while the e-mail above it keeps its
  // own.
  EXPECT_TRUE(cell->container(ConnectionCardTableCell::kWeb)->viewWithTag(ConnectionCardTableCell::kDividerTag)->isHidden());
  EXPECT_FALSE(cell->container(ConnectionCardTableCell::kEmail)->viewWithTag(ConnectionCardTableCell::kDividerTag)->isHidden());
  // The laid-out cell and the static height function have to agree, here on 61 + 2 * 36 = 133;
  // otherwise a row sized by the function would not fit its content.
  EXPECT_DOUBLE_EQ(cell->frame().size.height, ConnectionCardTableCell::heightForUserCard(makeCard("Designer", "", "ann@example.com", "", "ann.example")));
  EXPECT_EQ(cell->emailTitleLabel()->text(), "email");
}

TEST_F(ConnectionCardTableCellTest, AReusedBlockUnfoldsForTheNextCard) {
  // The first card leaves only the web site unfolded. The second layout has to show and move the
  // other fields again, or a reused cell would keep the gaps of the card before.
  cell->layoutWithCard(makeCard("Designer", "", "", "", "ann.example"));
  const auto full = makeCard("CTO", "Acme", "a@b.co", "555 0100", "acme.example", {"twitter"});
  cell->layoutWithCard(full);
  EXPECT_FALSE(cell->container(ConnectionCardTableCell::kEmail)->isHidden());
  EXPECT_FALSE(cell->container(ConnectionCardTableCell::kPhone)->isHidden());
  EXPECT_FALSE(cell->container(ConnectionCardTableCell::kTwitter)->isHidden());
  // E-mail, phone and web site take the first three places. Facebook is folded and takes none, so
  // Twitter comes fourth, three field heights down.
  EXPECT_DOUBLE_EQ(cell->container(ConnectionCardTableCell::kTwitter)->frame().origin.y, 3 * ConnectionCardTableCell::kFieldHeight);
  EXPECT_DOUBLE_EQ(cell->frame().size.height, ConnectionCardTableCell::heightForUserCard(full));
  EXPECT_EQ(cell->fieldLabel(ConnectionCardTableCell::kTwitter)->text(), "twitter name");
}

struct TapCase {
  const char* name;
  KTUserCard card;
  Field field;
  // Without a value the tap must open nothing and the button must be disabled.
  std::optional<std::string> opens;
};

class CardFieldTapTest : public support::ScreenFixture, public ::testing::WithParamInterface<TapCase> {};

TEST_P(CardFieldTapTest, OpensOnlySafeAddresses) {
  const auto& c = GetParam();
  auto cell = ConnectionCardTableCell::create();
  cell->layoutWithCard(c.card);
  // The action is sent to the button itself, with no touch on the screen, for the refused rows as
  // well as for the others.
  cell->fieldButton(c.field)->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  const auto& opened = platform::Application::sharedApplication().openedURLs();
  if (c.opens) {
    // Must hold before the first entry is read; it also shows that one tap opens one address only.
    ASSERT_EQ(opened.size(), 1u) << c.name;
    EXPECT_EQ(opened[0], *c.opens) << c.name;
    EXPECT_TRUE(cell->fieldButton(c.field)->isEnabled());
  } else {
    EXPECT_TRUE(opened.empty()) << c.name << " opened " << (opened.empty() ? "" : opened[0]);
    EXPECT_FALSE(cell->fieldButton(c.field)->isEnabled()) << c.name << ": shown as text";
  }
}

KTUserCard withSocialURL(const std::string& provider, const std::string& url) {
  auto card = makeCard("CTO", "Acme", "", "", "");
  // The name is needed: an account without one does not count as linked, and its field would fold
  // away.
  card.accounts[provider] = {{"name", "someone"}, {"url", url}};
  return card;
}

// These rows take the address rules through the whole cell, from the card's text to the opened
// address. The Twitter row registers no application scheme, so the account's own web address is
// opened unchanged.
INSTANTIATE_TEST_SUITE_P(
    HostileCardValues, CardFieldTapTest,
    ::testing::Values(
        TapCase{"mail", makeCard("t", "", "ann@example.com", "", ""), Field::kEmail, "mailto:ann@example.com"},
        TapCase{"mail with an added copy", makeCard("t", "", "ann@example.com?cc=x@evil.example", "", ""), Field::kEmail,
                "mailto:ann@example.com%3Fcc%3Dx@evil.example"},
        TapCase{"phone", makeCard("t", "", "", "+44 20 7946 0000", ""), Field::kPhone, "tel:+442079460000"},
        TapCase{"phone with letters", makeCard("t", "", "", "1-800-FLOWERS", ""), Field::kPhone, std::nullopt},
        TapCase{"web site", makeCard("t", "", "", "", "acme.example/team"), Field::kWeb, "http://acme.example/team"},
        TapCase{"script as web site", makeCard("t", "", "", "", "javascript:alert(document.cookie)"), Field::kWeb, std::nullopt},
        TapCase{"host-less web site", makeCard("t", "", "", "", "http:///nothing"), Field::kWeb, std::nullopt},
        TapCase{"twitter profile", withSocialURL("twitter", "https://twitter.example/ann"), Field::kTwitter, "https://twitter.example/ann"},
        TapCase{"script as a profile", withSocialURL("facebook", "javascript:alert(1)"), Field::kFacebook, std::nullopt},
        TapCase{"file as a profile", withSocialURL("google", "file:///etc/hosts"), Field::kGoogle, std::nullopt}));

TEST_F(ConnectionCardTableCellTest, KeepsTheProvidersApplicationLinkWhenItCanOpen) {
  // Both steps are needed for the application link: the scheme has to be registered as openable,
  // and the hook below has to pass the cell's question on to the application object.
  platform::Application::sharedApplication().registerOpenableScheme("twitter");
  kestroval::NeighbourServices::shared().canOpenURL = [](const std::string& url) {
    return platform::Application::sharedApplication().canOpenURL(url);
  };
  auto card = makeCard("CTO", "Acme", "", "", "", {"twitter"});
  // The name now holds a blank, an ampersand and an equals sign, the characters that could break
  // up a query.
  card.accounts["twitter"]["name"] = "ann lee&x=1";
  cell->layoutWithCard(card);
  cell->twitterPressed();
  ASSERT_EQ(opened().size(), 1u);
  // The link is built from the account's name and is preferred to its web address. The blank
  // becomes %20, the ampersand %26 and the equals sign %3D, so the whole name stays one value of
  // screen_name and adds no second parameter.
  EXPECT_EQ(opened()[0], "twitter://user?screen_name=ann%20lee%26x%3D1");
}

}  // namespace
