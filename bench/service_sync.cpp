// Down sync and up sync of 5,000 to-do items and of 5,000 my-schedule items between the application
// database and the fake service on 127.0.0.1, through the same sync nodes the sync managers use: the
// request, the JSON on both sides, the service's merge and the database reads and writes. Each direction
// should take well under a second. Then the to-dos both ways beside a bare twin against the same service,
// interleaved: up, the rows read with one plain join, the service's JSON body made with nlohmann and sent
// in one libcurl request; down, one libcurl request, the body parsed and the rows inserted in one
// transaction with plain statements. The ratio is the application's own cost of a sync.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sqlite3.h>

#include "InterleavedRatio.h"
#include "RatioReport.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "data/AppDatabase.h"
#include "data/InstalledGuides.h"
#include "data/KTMyScheduleItem.h"
#include "data/KTTodoList.h"
#include "data/SQLManager.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/Reachability.h"
#include "service/KTHTTPClient.h"
#include "service/KTMyScheduleItemLocalStore.h"
#include "service/KTSyncHTTPClient.h"
#include "service/KTSyncRemoteStores.h"
#include "service/KTTodoListLocalStore.h"
#include "support/TempSandbox.h"

namespace {

using platform::Value;

// Moves to-dos and schedule items between the application database and the fake service, first in
// four registered benchmarks and then in two comparisons with hand-written sqlite3 and libcurl
// code. Both parts share the single SyncBench returned by bench(), so rows and service state carry
// over from one run to the next, and each run has to reset what it depends on. The sync template
// takes its local and remote stores as types and joins them through changesSince and saveChanges,
// which lets both kinds of item use one path. The bare functions open the same database file and
// call the same address.
constexpr int kItems = 5000;
constexpr const char* kToken = "bench-session";

// The client is declared last and so destroyed first, while the service it talks to still exists.
// It is a pointer because its address comes from the service after start() has succeeded.
struct SyncBench {
  support::TempSandbox sandbox;
  fakeservice::FakeService fake;
  std::unique_ptr<kestroval::KTSyncHTTPClient> client;

  SyncBench() {
    platform::RunLoop::makeCurrentThreadMain();
    if (!fake.start()) throw std::runtime_error("the fake service did not start");
    fake.addSessionToken(kToken);
    // The provider hands out the token just registered with the service; bareRequest sends the
    // same one, so both sides are the same user to it.
    kestroval::KTHTTPClient::setSessionTokenProvider([] { return std::optional<std::string>(kToken); });
    platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
    client = std::make_unique<kestroval::KTSyncHTTPClient>(fake.baseURL());
    if (!kestroval::AppDatabase::prepare()) throw std::runtime_error("no application database");
    // Answers for any id, so no guide has to be installed: 42 gives "guide42", the product
    // identifier the schedule items below carry.
    kestroval::InstalledGuides::setLookup([](int id) -> std::optional<kestroval::InstalledGuide> {
      return kestroval::InstalledGuide{id, "Guide", "guide" + std::to_string(id)};
    });
  }

  // kItems local changes of each kind, as the screens would have saved them.
  void fillLocal() {
    auto& sql = kestroval::SQLManager::sharedSQLManager();
    // Cleared first because every benchmark calls this on the shared database; otherwise rows left
    // by an earlier run would mix with the new ones.
    sql.clearTodos();
    sql.clearMyScheduleItems();
    Value todos = Value::array();
    // Ids run from item-0 to item-4999 with ranks equal to their index; every third item is
    // completed, 1,667 in all.
    for (int i = 0; i < kItems; ++i) {
      todos.push_back({{"id", "item-" + std::to_string(i)},
                       {"content", {{"title", "Visit stand " + std::to_string(i)}, {"completed", i % 3 == 0}}},
                       {"rank", {{"rank", i}}}});
    }
    // All the items belong to one list, "42", so a sync carries a single large list object.
    kestroval::KTTodoList::initWithInfo({{"todo_list_id", "42"}, {"detail", {{"title", "Guide 42"}}}, {"todos", todos}})
        ->saveFromClientNewObject();
    std::vector<std::shared_ptr<kestroval::KTMyScheduleItem>> items;
    for (int i = 1; i <= kItems; ++i) {
      items.push_back(kestroval::KTMyScheduleItem::initWithInfo(
          {{"event_id", i}, {"guide_id", 42}, {"product_identifier", "guide42"}, {"status", 1}, {"prior", 600000},
           {"edited", 1'800'000'000'000 + i}, {"received", 1}}));
    }
    sql.saveMyScheduleItems(items);
  }
};

SyncBench& bench() {
  // Built on the first call, not at program start, and kept until exit. A constructor that throws
  // leaves it unbuilt.
  static SyncBench b;
  return b;
}

// One direction per run: up sends every local change to an empty service; down fetches everything the
// service holds into an empty database, as a new device does.
template <class Local, class Remote>
void sync(benchmark::State& state, bool up) {
  SyncBench& b = bench();
  b.fillLocal();
  Local local;
  Remote remote(*b.client);
  // False when the local store gives no changes or the service refuses them; the store's answer
  // wraps the records in "objects", which is what saveChanges takes.
  auto upload = [&] {
    auto changes = local.changesSince(0);
    return changes && remote.saveChanges((*changes)["objects"]);
  };
  auto download = [&] {
    auto reply = remote.changesSince(0);
    return reply && local.saveChanges((*reply)["objects"]);
  };
  // Drops what an earlier benchmark uploaded, so the service holds only this run's kind of item.
  b.fake.setState("sync", Value::object());
  // The down direction needs a full service, filled once here outside the timing. After
  // SkipWithError the loop below runs no iterations.
  if (!up && !upload()) state.SkipWithError("the service could not be filled");
  for (auto _ : state) {
    state.PauseTiming();
    if (up) {
      // Without this, a second upload would be merged into the items of the first instead of
      // filling an empty service.
      b.fake.setState("sync", Value::object());
    } else {
      // Only the local side is emptied; the service keeps its items, so every iteration downloads
      // the same set.
      kestroval::SQLManager::sharedSQLManager().clearTodos();
      kestroval::SQLManager::sharedSQLManager().clearMyScheduleItems();
    }
    state.ResumeTiming();
    if (!(up ? upload() : download())) {
      state.SkipWithError("the sync failed");
      // SkipWithError does not leave a range-based loop by itself, hence the break.
      break;
    }
  }
  // The service records the requests it receives; dropping them keeps these large bodies from
  // piling up across benchmarks.
  b.fake.clearRequests();
}

void BM_UpSyncTodos(benchmark::State& state) {
  sync<kestroval::KTTodoListLocalStore, kestroval::KTTodoListRemoteStore>(state, true);
}
void BM_DownSyncTodos(benchmark::State& state) {
  sync<kestroval::KTTodoListLocalStore, kestroval::KTTodoListRemoteStore>(state, false);
}
void BM_UpSyncMyScheduleItems(benchmark::State& state) {
  sync<kestroval::KTMyScheduleItemLocalStore, kestroval::KTMyScheduleItemRemoteStore>(state, true);
}
void BM_DownSyncMyScheduleItems(benchmark::State& state) {
  sync<kestroval::KTMyScheduleItemLocalStore, kestroval::KTMyScheduleItemRemoteStore>(state, false);
}
// Wall time is used because the calling thread spends part of a sync waiting for the service,
// which its CPU time would not show.
BENCHMARK(BM_DownSyncTodos)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpSyncTodos)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownSyncMyScheduleItems)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpSyncMyScheduleItems)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the bare twin of the to-do sync

size_t appendBody(char* data, size_t size, size_t count, void* body) {
  // libcurl may deliver one reply in several pieces, so each is appended. Returning anything but
  // the full byte count would make it abort the transfer.
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// One request with the session token, as the sync client sends it; the reply's body.
std::string bareRequest(const std::string& method, const std::string& url, const std::string& body = {}) {
  // A new handle for each call means a new connection each time, and its cost is part of the bare
  // figure.
  CURL* curl = curl_easy_init();
  std::string reply;
  curl_slist* headers = curl_slist_append(nullptr, (std::string("Authorization: ") + kToken).c_str());
  headers = curl_slist_append(headers, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Replaces only the method word: the body set below then goes out as PATCH instead of POST, and
  // a GET without a body stays a plain GET.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!body.empty()) {
    // libcurl keeps this pointer without copying, so body must live until the transfer ends. The
    // explicit size spares it a search for the terminating zero.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  // A failed transfer shows only as an empty or partial reply, so both callers check the text they
  // get back.
  curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

std::string todoListsURL() { return bench().fake.baseURL() + kestroval::KTTodoListRemoteStore::kPath; }

const char* text(sqlite3_stmt* statement, int column) {
  const unsigned char* value = sqlite3_column_text(statement, column);
  // SQL NULL becomes "", as for the title of a list without a detail row. The pointer lasts only
  // until the statement is next stepped or finalized, so callers copy it at once.
  return value ? reinterpret_cast<const char*>(value) : "";
}

// Every list with its items read by plain joins and sent as the service's body.
void bareUpSyncTodos() {
  sqlite3* db = nullptr;
  // Opened and closed within every run, so the connection's own cost counts towards the bare side.
  sqlite3_open_v2(kestroval::SQLManager::sharedSQLManager().appSQLPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  Value lists = Value::object();
  sqlite3_stmt* statement = nullptr;
  // The LEFT JOIN keeps a list that has no detail row; its detail stamps then read as 0.
  sqlite3_prepare_v2(db,
                     "SELECT l.id, l.edited, l.received, l.hidden, d.edited, d.received, d.title "
                     "FROM kestroval_todo_list l LEFT JOIN kestroval_todo_list_detail d ON d.id = l.id",
                     -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    lists[text(statement, 0)] = {{"todo_list_id", text(statement, 0)}, {"edited", sqlite3_column_int64(statement, 1)},
                                 {"received", sqlite3_column_int64(statement, 2)}, {"hidden", sqlite3_column_int(statement, 3) != 0},
                                 {"detail", {{"id", text(statement, 0)}, {"edited", sqlite3_column_int64(statement, 4)},
                                             {"received", sqlite3_column_int64(statement, 5)}, {"title", text(statement, 6)}}},
                                 {"todos", Value::array()}};
  }
  sqlite3_finalize(statement);
  // Inner joins here: an item lacking its rank or content row is left out of the body.
  sqlite3_prepare_v2(db,
                     "SELECT i.id, i.todo_list_id, i.edited, i.received, i.hidden, r.edited, r.received, r.rank, "
                     "c.edited, c.received, c.title, c.completed FROM kestroval_todo_item i "
                     "JOIN kestroval_todo_item_rank r ON r.id = i.id JOIN kestroval_todo_item_content c ON c.id = i.id",
                     -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const std::string id = text(statement, 0);
    lists[text(statement, 1)]["todos"].push_back(
        {{"id", id}, {"todo_list_id", text(statement, 1)}, {"edited", sqlite3_column_int64(statement, 2)},
         {"received", sqlite3_column_int64(statement, 3)}, {"hidden", sqlite3_column_int(statement, 4) != 0},
         {"rank", {{"id", id}, {"edited", sqlite3_column_int64(statement, 5)}, {"received", sqlite3_column_int64(statement, 6)},
                   {"rank", sqlite3_column_int(statement, 7)}}},
         {"content", {{"id", id}, {"edited", sqlite3_column_int64(statement, 8)}, {"received", sqlite3_column_int64(statement, 9)},
                      {"title", text(statement, 10)}, {"completed", sqlite3_column_int(statement, 11) != 0}}}});
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  Value objects = Value::array();
  for (auto& [id, list] : lists.items()) objects.push_back(std::move(list));
  // A twin that failed would time nothing: the run stops instead.
  if (bareRequest("PATCH", todoListsURL(), Value{{"objects", objects}}.dump()).find("timestamp") == std::string::npos) std::abort();
}

// Everything the service holds fetched in one request and inserted in one transaction.
void bareDownSyncTodos() {
  // Parsing with exceptions off turns bad JSON into a discarded value, which is no object and so
  // meets the abort below.
  Value reply = Value::parse(bareRequest("GET", todoListsURL() + "?since=0&limit=0"), nullptr, false);
  sqlite3* db = nullptr;
  sqlite3_open_v2(kestroval::SQLManager::sharedSQLManager().appSQLPath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  // Without an enclosing transaction SQLite would commit every INSERT separately, and those
  // commits would dominate the time.
  sqlite3_exec(db, "BEGIN EXCLUSIVE TRANSACTION", nullptr, nullptr, nullptr);
  auto prepare = [db](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return statement;
  };
  // Plain INSERTs neither update nor skip a row that is already there, so they count on the to-dos
  // being cleared before each run.
  sqlite3_stmt* list = prepare("INSERT INTO kestroval_todo_list (id, edited, received, hidden) VALUES (?, ?, ?, ?)");
  sqlite3_stmt* detail = prepare("INSERT INTO kestroval_todo_list_detail (id, edited, received, title) VALUES (?, ?, ?, ?)");
  sqlite3_stmt* item = prepare("INSERT INTO kestroval_todo_item (id, todo_list_id, edited, received, hidden) VALUES (?, ?, ?, ?, ?)");
  sqlite3_stmt* rank = prepare("INSERT INTO kestroval_todo_item_rank (id, edited, received, rank) VALUES (?, ?, ?, ?)");
  sqlite3_stmt* content = prepare("INSERT INTO kestroval_todo_item_content (id, edited, received, title, completed) VALUES (?, ?, ?, ?, ?)");
  auto bindText = [](sqlite3_stmt* statement, int index, const Value& value) {
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    // SQLITE_TRANSIENT makes SQLite copy the string, which is needed because text is gone when the
    // lambda returns, before the statement is stepped.
    sqlite3_bind_text(statement, index, text.c_str(), -1, SQLITE_TRANSIENT);
  };
  auto bindStamps = [](sqlite3_stmt* statement, int first, const Value& record) {
    // Fills two neighbouring parameters: first = 2 sets 2 and 3, while the item statement passes 3
    // because its second parameter is the list id. A missing stamp becomes 0.
    sqlite3_bind_int64(statement, first, record.value("edited", int64_t{0}));
    sqlite3_bind_int64(statement, first + 1, record.value("received", int64_t{0}));
  };
  auto run = [](sqlite3_stmt* statement) {
    sqlite3_step(statement);
    // The reset readies the statement for its next row but keeps the old bindings, so every
    // parameter has to be bound again before each run.
    sqlite3_reset(statement);
  };
  // The object test comes first because indexing another kind of value by key would throw. A reply
  // without any list also aborts, since inserting nothing would give a meaningless time.
  if (!reply.is_object() || !reply["objects"].is_array() || reply["objects"].empty()) std::abort();
  for (const Value& record : reply["objects"]) {
    const Value& id = record["todo_list_id"];
    bindText(list, 1, id);
    bindStamps(list, 2, record);
    sqlite3_bind_int(list, 4, record.value("hidden", false));
    run(list);
    // Holds the whole detail object, not only its title. Its row is stored under the list's id,
    // which is how the upload query joins the two.
    const Value& title = record["detail"];
    bindText(detail, 1, id);
    bindStamps(detail, 2, title);
    bindText(detail, 4, title["title"]);
    run(detail);
    for (const Value& todo : record["todos"]) {
      bindText(item, 1, todo["id"]);
      bindText(item, 2, id);
      bindStamps(item, 3, todo);
      sqlite3_bind_int(item, 5, todo.value("hidden", false));
      run(item);
      // Rank and content rows reuse the item's id, the key on which bareUpSyncTodos joins them.
      bindText(rank, 1, todo["id"]);
      bindStamps(rank, 2, todo["rank"]);
      sqlite3_bind_int(rank, 4, todo["rank"].value("rank", 0));
      run(rank);
      bindText(content, 1, todo["id"]);
      bindStamps(content, 2, todo["content"]);
      bindText(content, 4, todo["content"]["title"]);
      sqlite3_bind_int(content, 5, todo["content"].value("completed", false));
      run(content);
    }
  }
  // Finalized before the close, as sqlite3_close refuses a connection that still has open
  // statements.
  for (sqlite3_stmt* statement : {list, detail, item, rank, content}) sqlite3_finalize(statement);
  sqlite3_exec(db, "COMMIT TRANSACTION", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void printTodoSyncBesideItsTwin() {
  SyncBench& b = bench();
  // Needed again here because the down benchmarks replace or clear the local rows.
  b.fillLocal();
  kestroval::KTTodoListLocalStore local;
  kestroval::KTTodoListRemoteStore remote(*b.client);
  // Run between runs so that the application and the bare twin each upload into an empty service.
  auto emptyService = [&b] { b.fake.setState("sync", Value::object()); };
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  const std::string label = std::to_string(kItems) + " to-dos ";
  bench::printInterleavedRatio({label + "up / one plain JSON request", "sync up",
                                [&] {
                                  auto changes = local.changesSince(0);
                                  if (!changes || !remote.saveChanges((*changes)["objects"])) std::abort();
                                },
                                "bare up", &bareUpSyncTodos, emptyService},
                               9, 1);
  // The service holds what the application uploads; each run starts from an empty local list.
  emptyService();
  // Has to precede the next comparison, whose reset clears the local to-dos this upload reads.
  // Downloads leave the service's items in place, so one upload serves all its runs.
  if (auto changes = local.changesSince(0); !changes || !remote.saveChanges((*changes)["objects"])) std::abort();
  bench::printInterleavedRatio({label + "down / one plain request and bare inserts", "sync down",
                                [&] {
                                  auto reply = remote.changesSince(0);
                                  if (!reply || !local.saveChanges((*reply)["objects"])) std::abort();
                                },
                                "bare down", &bareDownSyncTodos, [&sql] { sql.clearTodos(); }},
                               9, 1);
  b.fake.clearRequests();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A mistyped option ends the program before anything is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Called directly, not registered, so a benchmark filter on the command line does not skip it.
  printTodoSyncBesideItsTwin();
  return 0;
}
