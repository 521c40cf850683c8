// Another program writing an SQLite file: runs its statements in one transaction without waiting for any
// lock, and says how it went. Exit status 0 when they committed, 1 when a lock refused them, 2 otherwise.
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE STATEMENTS\n", argv[0]);
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "open: %s\n", db ? sqlite3_errmsg(db) : "no memory");
    return 2;
  }
  char* error = nullptr;
  const int rc = sqlite3_exec(db, argv[2], nullptr, nullptr, &error);
  const int primary = rc & 0xff;
  if (rc != SQLITE_OK) std::fprintf(stderr, "%s\n", error ? error : sqlite3_errstr(rc));
  sqlite3_free(error);
  sqlite3_close_v2(db);
  if (rc == SQLITE_OK) return 0;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? 1 : 2;
}
