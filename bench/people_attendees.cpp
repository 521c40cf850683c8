// The attendees screen of a guide with 20,000 attendees and a dozen connections: its first page (both
// sections read, the rows on screen laid out), a search keystroke (every match read, the result rows on
// screen laid out) and scrolling on to the 50th page, each beside the bare SQL of the same rows on a
// fresh connection with the attendee cache attached.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "SQLiteRows.h"
#include "data/AppDatabase.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "data/SQLManager.h"
#include "people/PeopleInstaller.h"
#include "people/attendees/AttendeesViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Zip.h"
#include "platform/kit/SearchDisplayController.h"
#include "platform/kit/TableView.h"
#include "service/KTUserSessionManager.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/ServiceAddress.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kAttendees = 20000;
constexpr int kGuideId = 3;
// Pages hold 100 rows, so the scroll reaches 5,000 of the 20,000 attendees and no page up to the
// 50th comes back short.
constexpr int kPages = 50;
// Occurs in kPeople only as a last name, so the matches come from the last name half of person().
const char* const kKeystroke = "Chen";

struct Person {
  const char* first;
  const char* last;
};

// Names of several scripts, mixed by position; one in nineteen gives a first name only.
const std::vector<Person> kPeople = {
    {"Anna", "Åberg"},   {"Lars", "Øye"},          {"Emre", "Ünal"},     {"Chloé", "Dubois"},   {"Jonas", "Schäfer"},
    {"Sofia", "García"}, {"Liam", "O'Brien"},      {"Noah", "Baker"},    {"Mei", "Chen"},       {"Mateo", "Núñez"},
    {"Ines", "Kowalska"}, {"Pavel", "Novák"},      {"Иван", "Петров"},   {"Ольга", "Смирнова"}, {"Νίκος", "Παπαδόπουλος"},
    {"小龙", "李"},       {"美玲", "王"},           {"翔太", "佐藤"},     {"민준", "김"},         {"أحمد", "حسن"},
    {"ليلى", "منصور"},    {"अर्जुन", "शर्मा"},        {"Priya", "Patel"},   {"Kofi", "Mensah"},    {"Aiko", "Tanaka"},
    {"Diego", "Ramos"},  {"Hannah", "Fischer"},    {"Omar", "Haddad"},   {"Yara", "Costa"},     {"Tariq", "Aziz"}};

// The same i gives the same person on every run. First names change with each i, last names every
// seventh, so many people share a last name and the user id has to break ties. For i = 8 the first
// name is entry 8, Mei, and the last name entry 8 / 7 + 3 = 4, Schäfer.
kestroval::KTUserConnection person(int i) {
  const Person& first = kPeople[static_cast<size_t>(i) % kPeople.size()];
  const Person& last = kPeople[static_cast<size_t>(i / 7 + 3) % kPeople.size()];
  kestroval::KTUserConnection c;
  c.userID = "u" + std::to_string(i);
  c.firstName = first.first;
  c.lastName = i % 19 == 5 ? "" : last.last;
  c.gender = i % 2 ? "male" : "female";
  return c;
}

// The sandbox is declared first, so it exists before anything is written and is destroyed last,
// after the guide. Each benchmark builds one of these before its loop, which keeps the filling out
// of the measured time.
struct CrowdedGuide {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  CrowdedGuide() {
    support::installedGuide("bench", kGuideId, "Bench Expo").write();
    kestroval::AppDatabase::prepare();
    kestroval::installPeople();
    guide.openInstalledGuide("bench", kGuideId);
    auto& store = kestroval::SQLManager::sharedSQLManager();
    // The path is an optional dereferenced unchecked, so it is asked for only once the guide is
    // open.
    const std::filesystem::path cache = *store.guideCachePath();
    if (!std::filesystem::exists(cache)) {
      platform::Zip::extract(platform::Sandbox::resources() / "guidecache.zip", cache.parent_path());
    }
    std::vector<kestroval::KTUserConnection> crowd;
    for (int i = 0; i < kAttendees; ++i) crowd.push_back(person(i));
    store.updateAttendees(crowd);
    // A dozen connections among them, two requests received and three sent.
    std::vector<kestroval::KTUserConnection> connections;
    // Takes users u11, u1011 and so on to u16011, all below kAttendees, so each connection belongs
    // to a stored attendee. Indexes 0 to 11 are active, 12 and 13 inbound, 14 to 16 outbound.
    for (int i = 0; i < 17; ++i) {
      auto c = person(i * 1000 + 11);
      c.state = i < 12 ? kestroval::KTUserConnection::kStateActive
                       : i < 14 ? kestroval::KTUserConnection::kStateInbound : kestroval::KTUserConnection::kStateOutbound;
      connections.push_back(c);
    }
    store.updateOrCreateUserConnections(connections);
    kestroval::KTUser me;
    me.userID = "me";
    kestroval::KTUserSessionManager::sharedManager().setCurrentUser(me);
    // The screen's refresh asks the service: a closed port on this machine answers at once.
    support::useServiceAt("http://127.0.0.1:1/");
  }
  ~CrowdedGuide() { support::stopUsingService(); }
};

// Both layouts are forced here, the view's and then the table's, so the rows on screen are laid
// out within the caller's timing. The refresh may still be running on return; callers pass the
// screen to settle() before they drop it or go on to other work.
std::shared_ptr<kestroval::AttendeesViewController> openScreen() {
  auto screen = kestroval::AttendeesViewController::create();
  screen->setupWithParameters({});
  screen->view()->setFrame(platform::Rect(0, 0, 320, 568));
  screen->view()->layoutIfNeeded();
  screen->attendeesTableView()->layoutIfNeeded();
  return screen;
}

// The screen's refresh ends (its request refused) and leaves the main loop empty.
void settle(kestroval::AttendeesViewController& screen) {
  // The order matters: loading has to end first, then the screen's queue drains, and the last pump
  // runs whatever that work left for the main loop.
  support::runMainLoopUntil([&] { return !screen.isLoading(); }, 5);
  screen.waitForQueue();
  support::pumpMainLoop();
}

void BM_AttendeesFirstPage(benchmark::State& state) {
  CrowdedGuide crowd;
  for (auto _ : state) {
    auto screen = openScreen();
    // Section 1 has to hold exactly one full page of 100; anything else marks the run as an error,
    // so a short read can't pass for a fast one.
    if (screen->attendeeCache().size() != 2 || screen->attendeeCache()[1].size() != 100) {
      state.SkipWithError("the first page was not read");
    }
    // Waiting for the refused request and destroying the screen are left out of the time, and the
    // next pass starts with no work pending from this one.
    state.PauseTiming();
    settle(*screen);
    screen.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AttendeesFirstPage)->Unit(benchmark::kMillisecond);

void BM_AttendeesSearchKeystroke(benchmark::State& state) {
  CrowdedGuide crowd;
  auto screen = openScreen();
  settle(*screen);
  auto& search = *screen->searchController();
  search.setActive(true);
  auto results = search.searchResultsTableView();
  // The 504 points below a 64 point bar fill the same 568 point screen that openScreen() lays out.
  results->setFrame(platform::Rect(0, 64, 320, 504));
  for (auto _ : state) {
    // The keystroke before is cleared untimed, so each pass reads and shows the matches anew.
    state.PauseTiming();
    screen->searchDisplayControllerShouldReloadTableForSearchString(search, "");
    results->reloadData();
    results->layoutIfNeeded();
    state.ResumeTiming();
    // The timed part runs from the keystroke to laid out rows: the search is started, its queue
    // waited for, its results delivered on the main loop, then the table laid out. Without the
    // wait and the pump the check below could see old or missing results.
    screen->searchDisplayControllerShouldReloadTableForSearchString(search, kKeystroke);
    screen->waitForQueue();
    support::pumpMainLoop();
    results->layoutIfNeeded();
    if (!screen->searchResults() || screen->searchResults()->size() != 2 || (*screen->searchResults())[1].empty()) {
      state.SkipWithError("the search found nobody");
    }
  }
  search.setActive(false);
  settle(*screen);
}
BENCHMARK(BM_AttendeesSearchKeystroke)->Unit(benchmark::kMillisecond);

// From the first page to the 50th, one scroll to the end of the list at a time.
void BM_AttendeesScrollTo50thPage(benchmark::State& state) {
  CrowdedGuide crowd;
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = openScreen();
    settle(*screen);
    auto table = screen->attendeesTableView();
    state.ResumeTiming();
    // Starts at 2 because openScreen() has already read the first page.
    for (int page = 2; page <= kPages; ++page) {
      // Worked out anew for each page, since the content grows with the rows just read. The clamp
      // to 0 covers content shorter than the table.
      const double end = std::max(0.0, table->contentSize().height - table->bounds().size.height);
      table->setContentOffset({0, end});
      screen->waitForQueue();
      support::pumpMainLoop();
      // Brings the table up to date with the new page before the next pass reads its content
      // height.
      table->layoutIfNeeded();
    }
    if (screen->attendeeCache()[1].size() != static_cast<size_t>(kPages) * 100) state.SkipWithError("not every page was read");
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AttendeesScrollTo50thPage)->Unit(benchmark::kMillisecond);

// ---- the bare SQL of the same rows ----

struct BareConnection {
  sqlite3* db = nullptr;
  BareConnection() {
    auto& store = kestroval::SQLManager::sharedSQLManager();
    sqlite3_open_v2(store.appSQLPath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const std::string attach = "ATTACH DATABASE '" + *store.guideCachePath() + "' AS guidecache";
    sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
  }
  ~BareConnection() { sqlite3_close(db); }
  // Binds the texts to the placeholders in order and the limit, if above 0, to the one after them.
  // A page after the first has three texts, so its limit is the fourth placeholder; SQL without
  // LIMIT leaves limit at 0.
  size_t rows(const char* sql, const std::vector<std::string>& texts = {}, int limit = 0) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    int index = 1;
    for (const auto& text : texts) sqlite3_bind_text(statement, index++, text.c_str(), -1, SQLITE_TRANSIENT);
    if (limit > 0) sqlite3_bind_int(statement, index, limit);
    return bench::stepAllRowsReadingText(statement);
  }
};

// These macros are string literals that the compiler joins when they stand side by side, so each
// piece after the first begins with a space or continues a clause.
#define BARE_COLUMNS                                                                                          \
  "SELECT a.user_id, a.first_name, a.last_name, a.gender, a.profile_image, a.cover_image, c.subtitle, c.state, " \
  "c.network_request_status, c.guide_id, c.card_id, c.pending_state, c.client_timestamp "                       \
  "FROM guidecache.kestroval_attendee AS a "
#define BARE_CONNECTED BARE_COLUMNS "JOIN kestroval_connection AS c ON a.user_id = c.user_id WHERE c.state IN (1, 2)"
// The outer join keeps attendees who have no connection; their c columns are NULL, which the
// user_id test lets through. The parentheses make a condition appended with AND apply to both
// halves of the OR.
#define BARE_OTHERS \
  BARE_COLUMNS "LEFT OUTER JOIN kestroval_connection AS c ON a.user_id = c.user_id WHERE (c.state IN (3, 0) OR c.user_id IS NULL)"
// Continues after a given row instead of counting an offset. After Chen, u35 come the other Chens
// whose id is greater as text, then the later last names. The last name is bound twice, the user
// id once.
#define BARE_AFTER \
  " AND (IFNULL(a.last_name, '') > ? COLLATE NOCASE OR (IFNULL(a.last_name, '') = ? COLLATE NOCASE AND a.user_id > ?))"
// Has to sort by the same expression, collation and tie break as BARE_AFTER, or pages would skip
// or repeat rows.
#define BARE_PAGE_ORDER " ORDER BY IFNULL(a.last_name, '') COLLATE NOCASE, a.user_id LIMIT ?"
// A NULL in either name makes the joined text NULL, and such a row doesn't match. The doubled
// backslash reaches SQLite as a single one, the escape character for LIKE.
#define BARE_NAME " AND (a.first_name || ' ' || a.last_name LIKE ? ESCAPE '\\')"

void BM_BareFirstPage(benchmark::State& state) {
  CrowdedGuide crowd;
  for (auto _ : state) {
    // Opened inside the loop, so opening and attaching count in every pass and no pass inherits
    // pages cached by an earlier connection.
    BareConnection bare;
    benchmark::DoNotOptimize(bare.rows(BARE_CONNECTED " ORDER BY a.last_name COLLATE NOCASE"));
    // Only this section is limited to a page; the connected people above are read whole.
    benchmark::DoNotOptimize(bare.rows(BARE_OTHERS BARE_PAGE_ORDER, {}, 100));
  }
}
BENCHMARK(BM_BareFirstPage)->Unit(benchmark::kMillisecond);

void BM_BareSearchKeystroke(benchmark::State& state) {
  CrowdedGuide crowd;
  const std::string pattern = std::string("%") + kKeystroke + "%";
  for (auto _ : state) {
    BareConnection bare;
    benchmark::DoNotOptimize(bare.rows(BARE_CONNECTED BARE_NAME " ORDER BY a.last_name COLLATE NOCASE", {pattern}));
    // Neither search query has a limit, so every match is read, as the screen's search does.
    benchmark::DoNotOptimize(bare.rows(BARE_OTHERS BARE_NAME " ORDER BY a.last_name COLLATE NOCASE, a.user_id", {pattern}));
  }
}
BENCHMARK(BM_BareSearchKeystroke)->Unit(benchmark::kMillisecond);

// The pages 2 to 50, each after the last row of the one before, as the screen asks for them.
void BM_BareScrollTo50thPage(benchmark::State& state) {
  CrowdedGuide crowd;
  // Reads all 50 pages in one call, despite the variable's name, and before timing starts.
  auto firstPage = kestroval::SQLManager::sharedSQLManager().getAttendeesListAfterLimit(std::nullopt, kPages * 100);
  std::vector<kestroval::KTUserConnection> pageEnds;
  // Takes rows 99, 199 and so on to 4,899, the last of pages 1 to 49. Each starts one query in the
  // loop below, 49 in all, matching the 49 scrolls of the screen's benchmark.
  for (int page = 1; page < kPages; ++page) pageEnds.push_back(firstPage[static_cast<size_t>(page) * 100 - 1]);
  for (auto _ : state) {
    for (const auto& last : pageEnds) {
      BareConnection bare;
      benchmark::DoNotOptimize(
          bare.rows(BARE_OTHERS BARE_AFTER BARE_PAGE_ORDER, {last.lastName, last.lastName, last.userID}, 100));
    }
  }
}
BENCHMARK(BM_BareScrollTo50thPage)->Unit(benchmark::kMillisecond);

}  // namespace

// Each entry pairs a screen benchmark with its bare counterpart by name. The names are plain
// strings, so renaming a benchmark function means changing it here too.
int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"attendees first page / bare SQL", "BM_AttendeesFirstPage", "BM_BareFirstPage"},
                               {"attendees search keystroke / bare SQL", "BM_AttendeesSearchKeystroke", "BM_BareSearchKeystroke"},
                               {"attendees scroll to the 50th page / bare SQL", "BM_AttendeesScrollTo50thPage",
                                "BM_BareScrollTo50thPage"}});
}
