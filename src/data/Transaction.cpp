#include "data/Transaction.h"

#include "platform/foundation/Log.h"

namespace kestroval {

Transaction::Transaction(Database& db) : db_(db) {
  open_ = db_.beginTransaction();
  failuresAtBegin_ = db_.failureCount();
}

Transaction::~Transaction() { rollback(); }

bool Transaction::clean() const { return db_.failureCount() == failuresAtBegin_; }

bool Transaction::commit() {
  if (!open_) return false;
  open_ = false;
  if (db_.commit()) return true;
  // A failed COMMIT can leave the transaction open (a busy lock); nothing of it may stay behind.
  if (db_.inTransaction() && !db_.rollback()) KT_LOG("rolling back after a failed commit failed too");
  return false;
}

void Transaction::rollback() {
  if (!open_) return;
  open_ = false;
  // An error such as a full disk may already have ended the transaction inside SQLite.
  if (db_.inTransaction() && !db_.rollback()) KT_LOG("rolling back a transaction failed");
}

bool Transaction::runFrameWork(Database& db, const std::function<void(Database&)>& work, bool transaction) {
  // Runs even on a connection that did not open: its failure is counted like the work's.
  (void)db.executeUpdate("PRAGMA foreign_keys = ON");
  bool committed = true;
  if (transaction) {
    Transaction scope(db);
    work(db);
    committed = scope.commit();
  } else {
    work(db);
  }
  return committed && db.isOpen() && db.failureCount() == 0;
}

bool Transaction::runAllOrNothing(Database& db, const std::function<void(Database&)>& work) {
  (void)db.executeUpdate("PRAGMA foreign_keys = ON");
  Transaction scope(db);
  work(db);
  if (!scope.began() || !scope.clean() || !db.isOpen() || db.failureCount() != 0) {
    scope.rollback();
    return false;
  }
  return scope.commit();
}

}  // namespace kestroval
