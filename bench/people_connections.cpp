// The connections list opened on 100, 1,000 and 5,000 stored connections (three in four active, each
// with a card; the others requests received): the screen made, the stored list read and sorted into its
// sections and the rows on screen laid out, beside the same SQL run bare on a fresh connection (the list's
// query, the cards of its people). Then the same with the first frame drawn, beside the bare SQL and the
// names and subtitles of the rows on screen drawn in plain labels, as the other lists are measured. Then
// the list's read alone beside the bare SQL. Interleaved, the ratio beside each side's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "InterleavedRatio.h"
#include "PlainRowsDrawn.h"
#include "SQLiteRows.h"
#include "data/AppDatabase.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "data/SQLManager.h"
#include "people/PeopleInstaller.h"
#include "people/connections/ConnectionTableCell.h"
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

std::shared_ptr<kestroval::ConnectionsListViewController> openList() {
  auto list = kestroval::ConnectionsListViewController::create();
  list->view()->setFrame(platform::Rect(0, 0, 320, 568));
  list->viewWillAppear(false);
  support::pumpMainLoop();
  list->view()->layoutIfNeeded();
  list->currentTable()->layoutIfNeeded();
  return list;
}

void openListAndDraw() {
  auto list = openList();
  benchmark::DoNotOptimize(list->view()->snapshot(1));
}

std::string text(sqlite3_stmt* statement, int column) {
  const unsigned char* value = sqlite3_column_text(statement, column);
  return value ? reinterpret_cast<const char*>(value) : "";
}

int columnNamed(sqlite3_stmt* statement, const char* name) {
  for (int c = 0; c < sqlite3_column_count(statement); ++c)
    if (std::string(sqlite3_column_name(statement, c)) == name) return c;
  std::abort();
}

// The list's two queries; with `shown` the names of the first rows and their first card's title and
// company, as a row shows them.
size_t bareQuery(const std::string& path, std::vector<bench::PlainRow>* shown = nullptr, size_t shownRows = 0) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = bench::openAndPrepare(db, path,
                                                  "SELECT * FROM kestroval_connection WHERE state = 1 OR state = 2 "
                                                  "ORDER BY IFNULL(last_name, '') || IFNULL(first_name, '') COLLATE NOCASE ASC",
                                                  SQLITE_OPEN_READWRITE);
  size_t bytes = 0;
  std::unordered_map<std::string, size_t> rowOf;
  if (shown) {
    const int id = columnNamed(statement, "user_id"), first = columnNamed(statement, "first_name"),
              last = columnNamed(statement, "last_name");
    while (sqlite3_step(statement) == SQLITE_ROW) {
      bytes += bench::readRowAsText(statement);
      if (shown->size() == shownRows) continue;
      rowOf.emplace(text(statement, id), shown->size());
      shown->push_back({{text(statement, first) + " " + text(statement, last), ""}});
    }
    sqlite3_finalize(statement);
  } else {
    bytes += bench::stepAllRowsReadingText(statement);
  }
  sqlite3_prepare_v2(db, "SELECT * FROM kestroval_card WHERE user_id IS NOT NULL", -1, &statement, nullptr);
  if (shown) {
    const int owner = columnNamed(statement, "user_id"), title = columnNamed(statement, "title"),
              company = columnNamed(statement, "company");
    while (sqlite3_step(statement) == SQLITE_ROW) {
      bytes += bench::readRowAsText(statement);
      auto row = rowOf.find(text(statement, owner));
      if (row != rowOf.end() && (*shown)[row->second].lines[1].empty())
        (*shown)[row->second].lines[1] = text(statement, title) + ", " + text(statement, company);
    }
    sqlite3_finalize(statement);
  } else {
    bytes += bench::stepAllRowsReadingText(statement);
  }
  sqlite3_close(db);
  return bytes;
}

void bareQueryAndDraw(const std::string& path, size_t shownRows) {
  std::vector<bench::PlainRow> shown;
  benchmark::DoNotOptimize(bareQuery(path, &shown, shownRows));
  bench::drawPlainRows(shown, kestroval::ConnectionTableCell::kRowHeight);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  platform::Screen::usePhone();
  for (int count : {100, 1000, 5000}) {
    StoredConnections stored(count);
    const std::string path = kestroval::SQLManager::sharedSQLManager().appSQLPath();
    // As many rows as the list's table has room for, the last one cut.
    const size_t shownRows =
        bench::rowsShown(openList()->currentTable()->bounds().size.height, kestroval::ConnectionTableCell::kRowHeight);
    const int rounds = count >= 5000 ? 9 : 21, runs = count >= 5000 ? 3 : 5;
    bench::printInterleavedRatio({"connections list opened, " + std::to_string(count) + " connections / bare SQL", "list",
                                  [] { benchmark::DoNotOptimize(openList()); }, "bare SQL",
                                  [&path] { benchmark::DoNotOptimize(bareQuery(path)); }},
                                 rounds, runs);
    bench::printInterleavedRatio({"connections list first frame, " + std::to_string(count) +
                                      " connections / bare SQL and plain rows",
                                  "list", [] { openListAndDraw(); }, "bare SQL and rows",
                                  [&path, shownRows] { bareQueryAndDraw(path, shownRows); }},
                                 rounds, runs);
    bench::printInterleavedRatio({"connections read, " + std::to_string(count) + " connections / bare SQL", "read",
                                  [] {
                                    auto read = kestroval::SQLManager::sharedSQLManager().getActiveOrInboundUserConnectionRequests();
                                    if (read.failed()) std::abort();
                                  },
                                  "bare SQL", [&path] { benchmark::DoNotOptimize(bareQuery(path)); }},
                                 rounds, runs);
  }
  return 0;
}
