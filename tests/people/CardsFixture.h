#pragma once
// The account screens' ground (the shell, the router, the accounts over the fake service) with the people
// screens installed and Ann signed in: linked to Twitter and Facebook, without LinkedIn and Google, and
// with the cards a case gives her on the service before she signs in.
#include <memory>
#include <string>
#include <vector>

#include "accounts/AccountsFixture.h"
#include "data/KTUserCard.h"
#include "data/SQLManager.h"
#include "people/PeopleInstaller.h"

namespace peopletest {

class CardsFixture : public AccountsFixture {
 protected:
  void SetUp() override {
    AccountsFixture::SetUp();
    kestroval::installPeople();
  }

  static platform::Value linkedAccount(const std::string& provider, const std::string& name) {
    return {{"name", name}, {"uuid", provider + "-uuid"}, {"provider", provider}, {"url", "https://" + provider + ".example/" + name}};
  }

  // A card as the service sends it.
  static platform::Value cardRecord(const std::string& id, const std::string& title, const std::string& company,
                                    const std::string& email = "", platform::Value extra = platform::Value::object()) {
    platform::Value details{{"email", email}, {"phone", ""}, {"website", ""}};
    for (auto& [key, value] : extra.items()) details[key] = value;
    return {{"card_id", id}, {"user_id", "u1"}, {"title", title}, {"company", company}, {"image", ""}, {"details", details}};
  }

  // Ann on the service with these cards, signed in on the device.
  void signInWithCards(const std::vector<platform::Value>& cards) {
    platform::Value user = userRecord();
    user["accounts"].push_back(linkedAccount("twitter", "@annlee"));
    user["accounts"].push_back(linkedAccount("facebook", "Ann Lee"));
    user["cards"] = platform::Value::array();
    for (const auto& card : cards) user["cards"].push_back(card);
    fakeservice::addAccount(fake, kEmail, kPassword, user);
    bool done = false;
    session().loginKestrovalWithCredentialsCompletion({{"email", kEmail}, {"password", kPassword}},
                                                      [&](const platform::Value&, const platform::Error*) { done = true; });
    ASSERT_TRUE(until([&] { return done; }));
    waitForSync();
  }

  std::vector<kestroval::KTUserCard> storedCards() {
    return kestroval::SQLManager::sharedSQLManager().getCardsForUser("u1");
  }
};

}  // namespace peopletest
