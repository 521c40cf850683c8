/*
 * Checks the SQLite wrapper against real files in a temporary sandbox: connections, result sets,
 * transactions, kept statements, and the manager's frames that open a file, run a callback and
 * report whether its statements succeeded. Most tests write through one connection and then count
 * rows through a second one opened by path, so they see what was really committed. Failures are
 * provoked with damaged pages, broken constraints, missing files, links and pipes, and the tests
 * check both the reported result and the state left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "data/Database.h"
#include "data/KTDatabaseSchemaDataSource.h"
#include "data/KTEasyDatabase.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/Transaction.h"
#include "PageCorruption.h"
#include "support/TempSandbox.h"

namespace kestroval {
namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return (sandbox.documents() / name).string(); }

  // Opens the file anew and returns the first column of the first row. A query that can't run or
  // has no row gives -1, which keeps a failure apart from a true count of 0.
  int count(const std::string& file, const char* sql) {
    auto rows = KTEasyDatabase::resultSetForQueryOfDatabaseAtPathWithArgumentsInArray(sql, file, {});
    return rows && rows->next() ? rows->intForColumnIndex(0) : -1;
  }

  support::TempSandbox sandbox;
};

TEST_F(DatabaseTest, TransactionKeepsTheStatementsThatSucceededAndReportsTheFailure) {
  auto file = path("app.db");
  SQLManager manager;
  bool reported = manager.openDBAndExecuteStatements(file, [](Database& db) {
    EXPECT_TRUE(db.executeUpdate("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"));
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id, name) VALUES (?, ?)", {1, "one"}));
    // The null breaks NOT NULL. SQLite undoes just this statement and leaves the transaction open,
    // so rows 1 and 3 are kept and the count below is 2.
    EXPECT_FALSE(db.executeUpdate("INSERT INTO t (id, name) VALUES (?, ?)", {2, nullptr}));
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id, name) VALUES (?, ?)", {3, "three"}));
  });
  EXPECT_FALSE(reported) << "a failed statement fails the call";
  EXPECT_EQ(count(file, "SELECT count(*) FROM t"), 2);
  // A new call on the same manager succeeds, so the failure reported before is not carried over.
  EXPECT_TRUE(manager.openDBAndExecuteStatements(
      file, [](Database& db) { EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id, name) VALUES (4, 'four')")); }));
}

// Rows of a table spread over many pages, for the damaged-file cases.
void fillPages(const std::string& file, int rows) {
  // A failed ASSERT in here leaves this helper but not the calling test, which goes on with
  // whatever the file holds by then.
  Database db(file);
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT)"));
  Transaction bulk(db);
  // With 400 rows the bodies alone take 120,000 bytes, more than SQLite's largest page of 65,536,
  // so the table must have several leaf pages.
  for (int i = 1; i <= rows; ++i) ASSERT_TRUE(db.executeUpdate("INSERT INTO t VALUES (?, ?)", {i, std::string(300, 'x')}));
  ASSERT_TRUE(bulk.commit());
}

TEST_F(DatabaseTest, ARowLoopThatMeetsADamagedPageIsAFailureNotTheEndOfTheRows) {
  auto file = path("damaged.db");
  fillPages(file, 400);
  testing_support::corruptMiddleLeafPage(file, "t");

  // The connection that filled the file is closed by now, so this one has to read the damaged page
  // from disk and can't answer from an older cache.
  Database db(file);
  ASSERT_TRUE(db.open(Database::OpenMode::ReadWrite));
  int seen = 0;
  EXPECT_FALSE(db.forEachRow("SELECT id, body FROM t", {}, [&](const ResultSet&) { ++seen; }));
  EXPECT_GT(seen, 0) << "the damage is met in the middle of the scan";
  EXPECT_LT(seen, 400);
  EXPECT_NE(db.lastErrorMessage().find("malformed"), std::string::npos) << db.lastErrorMessage();
  // The whole scan counts as one failure, however many rows were delivered before it.
  EXPECT_EQ(db.failureCount(), 1);

  // Stepping by hand tells the same apart.
  auto rows = db.executeQuery("SELECT id FROM t");
  ASSERT_TRUE(rows);
  while (rows->next()) {
  }
  // next() returns false at the end of the rows as well as on an error, so the loop alone can't
  // tell them apart; succeeded() does.
  EXPECT_FALSE(rows->succeeded());
  // Without a WHERE clause the update has to visit every row, so it can't get past the damaged
  // page.
  EXPECT_FALSE(db.executeUpdate("UPDATE t SET body = 'y'"));

  // The frames report it too.
  SQLManager manager;
  // The callback returns nothing and ignores how its loop ended, yet the frame must still return
  // false. The ASSERT inside leaves the callback only.
  EXPECT_FALSE(manager.openDBAndSelectStatements(file, [](Database& db) {
    auto all = db.executeQuery("SELECT count(*) FROM t WHERE body != ''");
    ASSERT_TRUE(all);
    while (all->next()) {
    }
  }));
}

TEST_F(DatabaseTest, ARowLoopOverAnIntactFileSucceeds) {
  auto file = path("intact.db");
  fillPages(file, 50);
  Database db(file);
  ASSERT_TRUE(db.open(Database::OpenMode::ReadWrite));
  int seen = 0;
  EXPECT_TRUE(db.forEachRow("SELECT id FROM t", {}, [&](const ResultSet&) { ++seen; }));
  EXPECT_EQ(seen, 50);
  // A query that matches nothing returns true without calling the callback, so seen stays at 50.
  EXPECT_TRUE(db.forEachRow("SELECT id FROM t WHERE id < 0", {}, [&](const ResultSet&) { ++seen; }));
  EXPECT_EQ(seen, 50) << "no rows is not a failure";
  // The unknown column makes the statement fail before any row, and this is the one failure
  // counted below.
  EXPECT_FALSE(db.forEachRow("SELECT nope FROM t", {}, [&](const ResultSet&) { ++seen; }));
  EXPECT_EQ(db.failureCount(), 1);
}

// Covers the three ways out of a transaction scope: leaving it without a commit, committing, and
// rolling back by hand. Each block starts its own transaction, which works only if the one before
// was really closed.
TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
  auto file = path("t.db");
  Database db(file);
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (v INTEGER)"));
  {
    Transaction scope(db);
    ASSERT_TRUE(scope.began());
    ASSERT_TRUE(db.executeUpdate("INSERT INTO t VALUES (1)"));
  }
  EXPECT_FALSE(db.inTransaction());
  EXPECT_EQ(count(file, "SELECT count(*) FROM t"), 0) << "left without commit: undone";
  {
    Transaction scope(db);
    ASSERT_TRUE(db.executeUpdate("INSERT INTO t VALUES (2)"));
    EXPECT_TRUE(scope.clean());
    EXPECT_TRUE(scope.commit());
    EXPECT_FALSE(scope.commit()) << "committed once";
  }
  // Only the row with 2 is there: the row with 1 was undone when its scope ended.
  EXPECT_EQ(count(file, "SELECT count(*) FROM t"), 1);
  {
    Transaction scope(db);
    EXPECT_FALSE(db.executeUpdate("INSERT INTO nowhere VALUES (3)"));
    // A failed statement inside the scope is enough to make clean() false, even though the
    // transaction itself is still open and has to be rolled back.
    EXPECT_FALSE(scope.clean());
    scope.rollback();
    EXPECT_FALSE(db.inTransaction());
  }
}

TEST_F(DatabaseTest, ACommitThatFailsLeavesNothingBehind) {
  auto file = path("t.db");
  Database db(file);
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeStatements(
      "PRAGMA foreign_keys = ON; CREATE TABLE p (id INTEGER PRIMARY KEY);"
      "CREATE TABLE c (v INTEGER, pid INTEGER REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED);"));
  {
    Transaction scope(db);
    // A deferred key is checked at COMMIT, which then fails and leaves the transaction open.
    ASSERT_TRUE(db.executeUpdate("INSERT INTO c VALUES (1, 99)"));
    // No parent 99 exists, so the commit is refused. commit() must then roll back itself, as the
    // check on the next line comes while the scope is still alive.
    EXPECT_FALSE(scope.commit());
    EXPECT_FALSE(db.inTransaction()) << "rolled back after the failed commit";
  }
  EXPECT_EQ(count(file, "SELECT count(*) FROM c"), 0);
  EXPECT_TRUE(db.executeUpdate("INSERT INTO p VALUES (1)")) << "the connection is usable again";
}

TEST_F(DatabaseTest, ForeignKeysAreEnforcedInTheFrame) {
  auto file = path("app.db");
  SQLManager manager;
  // Starts as true so that a callback that stops at a failed ASSERT, before the insert, makes the
  // test fail.
  bool orphanInserted = true;
  (void)manager.openDBAndExecuteStatements(file, [&](Database& db) {
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE parent (id INTEGER PRIMARY KEY)"));
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE child (id INTEGER, parent_id INTEGER REFERENCES parent(id))"));
    orphanInserted = db.executeUpdate("INSERT INTO child (id, parent_id) VALUES (?, ?)", {1, 99});
  });
  EXPECT_FALSE(orphanInserted);
}

TEST_F(DatabaseTest, ReadsNeverCreateAMissingFile) {
  auto file = path("missing.db");
  SQLManager manager;
  bool ran = false;
  EXPECT_FALSE(manager.openDBAndSelectStatements(file, [&](Database& db) {
    ran = true;
    // The callback runs even though the file could not be opened. It gets a closed database, on
    // which a query gives a null pointer, so callbacks have to check the result before they step
    // it.
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.executeQuery("SELECT 1"), nullptr);
  }));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(KTEasyDatabase::resultSetForQueryOfDatabaseAtPathWithArgumentsInArray("SELECT 1", file, {}), nullptr);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(DatabaseTest, NullTextReadsAsNoneAndNullNumbersAsZero) {
  Database db(path("x.db"));
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeStatements("CREATE TABLE t (a TEXT, b INTEGER, c REAL, d TEXT); INSERT INTO t VALUES (NULL, NULL, NULL, '');"));
  auto rows = db.executeQuery("SELECT * FROM t");
  ASSERT_TRUE(rows && rows->next());
  // For text, NULL and '' stay distinct: column a gives no value, d an empty string. Numbers have
  // no such difference, so NULL in b and c reads as 0.
  EXPECT_EQ(rows->stringForColumn("a"), std::nullopt);
  EXPECT_EQ(rows->stringForColumn("d"), std::string());
  EXPECT_EQ(rows->intForColumn("b"), 0);
  EXPECT_EQ(rows->longLongIntForColumn("b"), 0);
  EXPECT_EQ(rows->doubleForColumn("c"), 0.0);
  EXPECT_FALSE(rows->boolForColumn("b"));
  // An unknown column name reads just like NULL and raises no error, so a misspelt name goes
  // unnoticed by the caller.
  EXPECT_EQ(rows->stringForColumn("no_such_column"), std::nullopt);
  EXPECT_EQ(rows->intForColumn("no_such_column"), 0);
  EXPECT_EQ(rows->stringForColumnIndex(0), std::nullopt);
  EXPECT_EQ(rows->stringForColumnIndex(3), std::string());
  EXPECT_EQ(rows->stringForColumnIndex(4), std::nullopt) << "past the last column";
  EXPECT_EQ(rows->stringForColumnIndex(-1), std::nullopt);
}

// Looks up several name lists in turn on the same result set. The query's columns are a, b and
// again a, at 0, 1 and 2, so {"b", "a", "missing"} must give {1, 0, -1} on both rows, also after
// other lists were asked for in between.
TEST_F(DatabaseTest, ColumnIndexesOfANameListAreThatListsOnEveryRow) {
  Database db(path("x.db"));
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeStatements("CREATE TABLE t (a TEXT, b TEXT); INSERT INTO t VALUES ('1', '2'), ('3', '4');"));
  auto rows = db.executeQuery("SELECT a, b, b AS a FROM t");
  const std::string_view first[] = {"b", "a", "missing"};
  const std::string_view second[] = {"a", "b"};
  const std::string_view firstOfSecond[] = {"a"};
  auto indexes = [&](std::span<const std::string_view> names) {
    auto found = rows->columnIndexesForNames(names);
    return std::vector<int>(found.begin(), found.end());
  };
  for (int row = 0; row < 2; ++row) {
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(indexes(first), (std::vector<int>{1, 0, -1})) << "the first column of a name wins";
    EXPECT_EQ(indexes(second), (std::vector<int>{0, 1}));
    // Same address as the list before but one name instead of two. A lookup that remembered lists
    // by address alone would answer with two indexes here.
    EXPECT_EQ(indexes(std::span(second).first(1)), (std::vector<int>{0})) << "a shorter list at the same place";
    EXPECT_EQ(indexes(firstOfSecond), (std::vector<int>{0}));
    EXPECT_EQ(indexes(first), (std::vector<int>{1, 0, -1}));
  }
}

TEST_F(DatabaseTest, AColumnNamedTwiceReadsAsItsFirstColumnWhateverWasReadBefore) {
  Database db(path("x.db"));
  ASSERT_TRUE(db.open());
  auto rows = db.executeQuery("SELECT 1 AS a, 2 AS b, 3 AS a, 4 AS c, 5 AS b");
  ASSERT_TRUE(rows && rows->next());
  // Reads in column order, out of it, and again: each name answers its first column.
  const std::pair<const char*, int> reads[] = {{"a", 1}, {"b", 2}, {"a", 1}, {"c", 4}, {"b", 2}, {"b", 2},
                                               {"c", 4}, {"a", 1}, {"x", 0}, {"b", 2}, {"", 0}, {"c", 4}};
  // The second a holds 3 and the second b holds 5, and neither number is expected anywhere. An
  // unknown name reads as 0 and must not disturb the reads after it.
  for (const auto& [name, value] : reads) EXPECT_EQ(rows->intForColumn(name), value) << name;
  EXPECT_EQ(rows->columnIndexForName("a"), 0);
  EXPECT_EQ(rows->columnIndexForName("c"), 3);
  EXPECT_EQ(rows->columnIndexForName("b"), 1);
  EXPECT_EQ(rows->columnIndexForName("missing"), -1);
}

TEST_F(DatabaseTest, ResultDictionaryLeavesOutNullButKeepsZeroAndEmptyText) {
  Database db(path("x.db"));
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeStatements("CREATE TABLE t (a TEXT, b INTEGER, c TEXT, d REAL, e INTEGER);"
                       "INSERT INTO t VALUES (NULL, 0, '', 1.5, 9000000000);"));
  auto rows = db.executeQuery("SELECT * FROM t");
  ASSERT_TRUE(rows && rows->next());
  platform::Value dict = rows->resultDictionaryNoNull();
  // Column a is NULL and has no key at all, while 0 and '' keep theirs. The value of e is above
  // the 32-bit limit of 2,147,483,647, so it has to be read as a 64-bit integer.
  EXPECT_EQ(dict, (platform::Value{{"b", 0}, {"c", ""}, {"d", 1.5}, {"e", 9000000000LL}}));
}

TEST_F(DatabaseTest, ValuesAreBoundNotInterpreted) {
  Database db(path("x.db"));
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (name TEXT)"));
  // Pasted into the statement, the quote would end the literal and the rest would run as SQL.
  // Bound as a value, it is stored and found again character by character.
  std::string hostile = "x'); DROP TABLE t; --";
  ASSERT_TRUE(db.executeUpdate("INSERT INTO t (name) VALUES (?)", {hostile}));
  auto rows = db.executeQuery("SELECT name FROM t WHERE name = ?", {hostile});
  ASSERT_TRUE(rows && rows->next());
  EXPECT_EQ(rows->stringForColumnIndex(0), hostile);
  EXPECT_EQ(db.executeQuery("SELECT name FROM t WHERE name = ?", {}), nullptr) << "a missing argument is an error";
}

// The Database object is gone before the first step, so the result set must itself keep the SQLite
// connection open until it is finished.
TEST_F(DatabaseTest, ResultSetKeepsItsConnectionAlive) {
  std::unique_ptr<ResultSet> rows;
  {
    Database db(path("x.db"));
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeStatements("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);"));
    rows = db.executeQuery("SELECT v FROM t ORDER BY v");
  }
  ASSERT_TRUE(rows);
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->intForColumnIndex(0), 1);
  ASSERT_TRUE(rows->next());
  EXPECT_FALSE(rows->next());
  EXPECT_TRUE(rows->succeeded());
  // Stepping a finished statement in SQLite can run it from the start again, so the result set has
  // to remember that it reached the end.
  EXPECT_FALSE(rows->next()) << "a finished result set does not start over";
}

// SQLite itself ignores case in column names, but this lookup does not: "Thumbnail" is not
// "thumbnail". The last case puts SQL into the table name; the check after the loop finds the id
// column still there, so the table was not dropped.
TEST_F(DatabaseTest, ExistsColumnComparesNamesExactly) {
  Database db(path("x.db"));
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeUpdate("CREATE TABLE kestroval_poi (id INTEGER, thumbnail TEXT)"));
  struct Case {
    const char* column;
    const char* table;
    bool exists;
  } cases[] = {{"thumbnail", "kestroval_poi", true},
               {"Thumbnail", "kestroval_poi", false},
               {"thumb", "kestroval_poi", false},
               {"thumbnail", "no_table", false},
               {"thumbnail", "kestroval_poi); DROP TABLE kestroval_poi; --", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(KTDatabaseSchemaDataSource::existsColumnInTableOfDatabase(c.column, c.table, db), c.exists)
        << c.column << " in " << c.table;
  }
  EXPECT_TRUE(KTDatabaseSchemaDataSource::existsColumnInTableOfDatabase("id", "kestroval_poi", db));
}

TEST_F(DatabaseTest, AttachAndDetachLeaveNoTraceOnTheGuideDatabase) {
  auto guide = path("guide.db");
  auto app = path("app.db");
  {
    Database db(app);
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeStatements("CREATE TABLE items (event_id INTEGER); INSERT INTO items VALUES (7);"));
    Database g(guide);
    ASSERT_TRUE(g.open());
    ASSERT_TRUE(g.executeStatements("CREATE TABLE kestroval_event (id INTEGER); INSERT INTO kestroval_event VALUES (7);"));
  }
  SQLManager manager;
  int joined = 0;
  EXPECT_TRUE(manager.openDBAndSelectStatements(guide, [&](Database& db) {
    ASSERT_TRUE(db.executeUpdate("ATTACH DATABASE ? AS appDB", {app}));
    auto rows = db.executeQuery("SELECT count(*) FROM kestroval_event e JOIN appDB.items i ON i.event_id = e.id");
    if (rows && rows->next()) joined = rows->intForColumnIndex(0);
    // The finished query has to be released first, because SQLite refuses to detach a database
    // that a statement is still using.
    rows.reset();
    EXPECT_TRUE(db.executeUpdate("DETACH DATABASE appDB"));
  }));
  EXPECT_EQ(joined, 1);
  // The join found the one shared id, 7, through the attached file, yet the guide's own schema
  // must not have gained the items table.
  EXPECT_EQ(count(guide, "SELECT count(*) FROM sqlite_master WHERE name = 'items'"), 0);
}

TEST_F(DatabaseTest, LockedFileMakesAWriterWaitInsteadOfFailing) {
  auto file = path("app.db");
  Database holder(file);
  ASSERT_TRUE(holder.open());
  ASSERT_TRUE(holder.executeUpdate("CREATE TABLE t (v INTEGER)"));
  ASSERT_TRUE(holder.beginTransaction());
  ASSERT_TRUE(holder.executeUpdate("INSERT INTO t VALUES (1)"));
  // The holder already has the write lock when this thread starts, so an insert that comes before
  // the commit meets a locked file and has to wait for it. The thread opens a connection of its
  // own through the manager.
  std::thread writer([&] {
    SQLManager manager;
    EXPECT_TRUE(manager.openDBAndExecuteStatements(file, [](Database& db) { EXPECT_TRUE(db.executeUpdate("INSERT INTO t VALUES (2)")); }));
  });
  // The writer is blocked on the lock until the holder commits; its row must not be lost.
  EXPECT_TRUE(holder.commit());
  writer.join();
  EXPECT_EQ(count(file, "SELECT count(*) FROM t"), 2);
}

}  // namespace
}  // namespace kestroval

namespace kestroval {
namespace {

// Statements are kept per connection and run again: a kept one starts with nothing bound and its rows
// from the start, the same text inside its own rows gets a statement of its own, and a changed table
// is read as it is now.
TEST_F(DatabaseTest, AStatementRunAgainStartsAfresh) {
  Database db(path("kept.db"));
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeStatements("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                   "INSERT INTO t VALUES (1, 'one'); INSERT INTO t VALUES (2, 'two');"));
  const char* byId = "SELECT name FROM t WHERE id = ?";
  std::vector<std::string> names;
  // Id 3 has no row, so the fourth run succeeds without adding a name. The second run with id 1
  // must give "one" again, which shows that the new argument replaced the 2.
  for (int id : {1, 2, 1, 3}) {
    ASSERT_TRUE(db.forEachRow(byId, {id}, [&](const ResultSet& rows) { names.push_back(rows.stringForColumnIndex(0).value_or("")); }));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "one"}));
  // Nothing of the last run's arguments is left bound.
  EXPECT_EQ(db.executeQuery(byId, {}), nullptr);
  ASSERT_TRUE(db.forFirstRow(byId, {2}, [&](const ResultSet& rows) { EXPECT_EQ(rows.stringForColumnIndex(0).value_or(""), "two"); }));

  // A result set left after its first row, then the same text again: every row, from the first.
  const char* all = "SELECT id FROM t ORDER BY id";
  auto first = db.executeQuery(all);
  ASSERT_TRUE(first && first->next());
  // Dropped with its second row unread. If the kept statement were not rewound, the next run would
  // go on from there and miss id 1.
  first.reset();
  std::vector<int> ids;
  ASSERT_TRUE(db.forEachRow(all, {}, [&](const ResultSet& rows) { ids.push_back(rows.intForColumnIndex(0)); }));
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));

  // The same text inside its own rows.
  std::vector<std::string> pairs;
  ASSERT_TRUE(db.forEachRow(all, {}, [&](const ResultSet& outer) {
    int a = outer.intForColumnIndex(0);
    // The inner loop runs the very text the outer one is in the middle of. With one statement
    // shared by both, the inner run would rewind it and the outer loop would lose its place; with
    // two, each outer row meets both inner ones.
    ASSERT_TRUE(db.forEachRow(all, {}, [&](const ResultSet& inner) {
      pairs.push_back(std::to_string(a) + std::to_string(inner.intForColumnIndex(0)));
    }));
  }));
  EXPECT_EQ(pairs, (std::vector<std::string>{"11", "12", "21", "22"}));

  // The table made again with other columns: the kept statement reads the new one.
  ASSERT_TRUE(db.executeStatements("DROP TABLE t; CREATE TABLE t (name TEXT, id INTEGER); INSERT INTO t VALUES ('new', 7);"));
  ids.clear();
  ASSERT_TRUE(db.forEachRow(all, {}, [&](const ResultSet& rows) { ids.push_back(rows.intForColumnIndex(0)); }));
  // In the new table id is the second column and no longer the first, so reading by the old layout
  // could not give 7.
  EXPECT_EQ(ids, (std::vector<int>{7}));
}

// A kept statement holds no lock: another connection writes at once.
TEST_F(DatabaseTest, KeptStatementsHoldNoLock) {
  auto file = path("locks.db");
  Database reader(file);
  ASSERT_TRUE(reader.open());
  ASSERT_TRUE(reader.executeStatements("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1);"));
  auto rows = reader.executeQuery("SELECT v FROM t");
  ASSERT_TRUE(rows && rows->next());
  // An unfinished read would hold a shared lock and keep the writer below from committing.
  // Dropping the result set must therefore reset the statement, while the reader's connection
  // stays open.
  rows.reset();  // kept, unfinished
  Database writer(file);
  ASSERT_TRUE(writer.open());
  ASSERT_TRUE(writer.beginTransaction());
  ASSERT_TRUE(writer.executeUpdate("INSERT INTO t VALUES (2)"));
  ASSERT_TRUE(writer.commit());
  EXPECT_EQ(count(file, "SELECT count(*) FROM t"), 2);
}

// No connection follows a link at its file's name, into a database outside the home or through an attached
// one, nor waits on what stands at a journal's name and is no file (a pipe stalled the look for a journal
// to play back for good): the open fails at once. A link among the folders above the file is the person's
// own choice of where the home lies, and is gone through.
TEST_F(DatabaseTest, NoLinkAtTheFilesNameIsFollowedAndNoPipeAtAJournalsNameWaitedOn) {
  namespace fs = std::filesystem;
  const fs::path outside = sandbox.home() / "outside" / "elsewhere.db";
  fs::create_directories(outside.parent_path());
  {
    Database db(outside.string());
    ASSERT_TRUE(db.open(Database::OpenMode::ReadWriteCreate));
    ASSERT_TRUE(db.executeStatements("CREATE TABLE kept (what TEXT); INSERT INTO kept VALUES ('outside');"));
  }
  const fs::path linked = path("guide.db");
  fs::create_symlink(outside, linked);
  // Reading alone is refused as well, so the rule does not depend on whether the open could change
  // the file behind the link.
  for (auto mode : {Database::OpenMode::ReadWriteCreate, Database::OpenMode::ReadWrite, Database::OpenMode::ReadOnly}) {
    Database db(linked.string());
    EXPECT_FALSE(db.open(mode)) << "opened through the link";
  }
  Database app(path("app.db"));
  ASSERT_TRUE(app.open());
  EXPECT_FALSE(app.executeUpdate("ATTACH DATABASE ? AS guide", {linked.string()}));
  // The file behind the link still has just its one table, kept; neither the refused opens nor the
  // refused attach added anything.
  EXPECT_EQ(count(outside.string(), "SELECT count(*) FROM sqlite_master"), 1);

  const fs::path folderLink = sandbox.home() / "home-elsewhere";
  fs::create_directory_symlink(outside.parent_path(), folderLink);
  // Here the link is a folder on the way, while the last part of the path names a real file, so
  // the open goes through.
  Database throughFolder((folderLink / "elsewhere.db").string());
  ASSERT_TRUE(throughFolder.open(Database::OpenMode::ReadOnly)) << throughFolder.lastErrorMessage();
  EXPECT_TRUE(throughFolder.forFirstRow("SELECT what FROM kept", {}, [](const ResultSet&) {}));

  const fs::path withPipe = path("notes.db");
  // The temporary connection creates the database and closes it at the end of this statement, so
  // the file exists before a pipe is put beside it.
  ASSERT_TRUE(Database(withPipe.string()).open());
  for (const char* suffix : {"-journal", "-wal"}) {
    SCOPED_TRACE(suffix);
    const std::string pipe = withPipe.string() + suffix;
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. An open that touched it that way would hang the test instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Database db(withPipe.string());
    EXPECT_FALSE(db.open(Database::OpenMode::ReadOnly));
    EXPECT_NE(db.lastErrorMessage().find(suffix), std::string::npos) << db.lastErrorMessage();
    // Removed so that the pass for "-wal" meets its own pipe and not the one left from "-journal";
    // the error message is expected to name the suffix of the current pass.
    fs::remove(pipe);
  }
}

}  // namespace
}  // namespace kestroval
