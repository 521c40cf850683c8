// The connections list opened on 100, 1,000 and 5,000 stored connections (three in four active, each
// with a card; the others requests received): the screen made, its view laid out, the stored list read and
// sorted into its sections and the rows on screen laid out; beside the same SQL run bare on a fresh
// connection (the list's query, the cards of its people). Interleaved, the ratio beside each side's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "InterleavedRatio.h"
#include "SQLiteRows.h"
#include "data/AppDatabase.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "data/SQLManager.h"
#include "people/PeopleInstaller.h"
#include "people/connections/ConnectionsListViewController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TableView.h"
#include "service/KTUserSessionManager.h"
#include "support/ManualClockFixture.h"
#include "support/ServiceAddress.h"
#include "support/TempSandbox.h"

namespace {

const char* const kFirst[] = {"Anna", "Lars", "Emre", "Chloé", "Jonas", "Sofia", "Liam", "Mei", "Иван", "小龙", "Priya", "Kofi"};
const char* const kLast[] = {"Åberg", "Øye", "Ünal", "Dubois", "Schäfer", "García", "O'Brien", "Chen", "Петров", "李", "Patel", "Mensah"};

struct StoredConnections {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  explicit StoredConnections(int count) {
    kestroval::AppDatabase::prepare();
    kestroval::installPeople();
    std::vector<kestroval::KTUserConnection> people;
    for (int i = 0; i < count; ++i) {
      kestroval::KTUserConnection c;
      c.userID = "u" + std::to_string(i);
      c.firstName = kFirst[i % 12];
      c.lastName = std::string(kLast[(i / 12) % 12]) + std::to_string(i);
      c.state = i % 4 == 3 ? kestroval::KTUserConnection::kStateInbound : kestroval::KTUserConnection::kStateActive;
      if (c.state == kestroval::KTUserConnection::kStateActive) {
        kestroval::KTUserCard card;
        card.cardID = "k" + std::to_string(i);
        card.userID = c.userID;
        card.title = "Programme lead";
        card.company = "Harbour Events";
        card.email = "person" + std::to_string(i) + "@example.org";
        c.cards.push_back(card);
      }
      people.push_back(c);
    }
    kestroval::SQLManager::sharedSQLManager().updateOrCreateUserConnections(people);
    kestroval::KTUser me;
    me.userID = "me";
    kestroval::KTUserSessionManager::sharedManager().setCurrentUser(me);
    // The list's refresh asks the service: a closed port on this machine answers at once.
    support::useServiceAt("http://127.0.0.1:1/");
  }
  ~StoredConnections() { support::stopUsingService(); }
};

void openList() {
  auto list = kestroval::ConnectionsListViewController::create();
  list->view()->setFrame(platform::Rect(0, 0, 320, 568));
  list->viewWillAppear(false);
  support::pumpMainLoop();
  list->view()->layoutIfNeeded();
  list->currentTable()->layoutIfNeeded();
  benchmark::DoNotOptimize(list->currentTable()->numberOfSections());
}

size_t bareQuery(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT * FROM kestroval_connection WHERE state = 1 OR state = 2 "
                     "ORDER BY IFNULL(last_name, '') || IFNULL(first_name, '') COLLATE NOCASE ASC",
                     -1, &statement, nullptr);
  size_t bytes = bench::stepAllRowsReadingText(statement);
  sqlite3_prepare_v2(db, "SELECT * FROM kestroval_card WHERE user_id IS NOT NULL", -1, &statement, nullptr);
  bytes += bench::stepAllRowsReadingText(statement);
  sqlite3_close(db);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  platform::Screen::usePhone();
  for (int count : {100, 1000, 5000}) {
    StoredConnections stored(count);
    const std::string path = kestroval::SQLManager::sharedSQLManager().appSQLPath();
    bench::printInterleavedRatio({"connections list opened, " + std::to_string(count) + " connections / bare SQL",
                                  "list", [] { openList(); }, "bare SQL",
                                  [&path] { benchmark::DoNotOptimize(bareQuery(path)); }},
                                 count >= 5000 ? 9 : 21, count >= 5000 ? 3 : 5);
  }
  return 0;
}
