#pragma once
// One transaction on an open connection, begun when made. Leaving the scope without commit() rolls it
// back, so an early return or an exception never leaves a half-done transaction open on the connection.
#include <functional>

#include "data/Database.h"

namespace kestroval {

class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // False when BEGIN failed; the work then runs without a transaction and commit() reports false.
  bool began() const { return open_; }
  // True when every statement on the connection since the transaction began succeeded.
  bool clean() const;
  // Commits what the work did. False when nothing could be committed (then it is rolled back).
  [[nodiscard]] bool commit();
  // Undoes the work; a no-op when already ended.
  void rollback();

  // The body of the connection frames: foreign keys on, then the work, inside one transaction when asked.
  // True when nothing on the connection failed (the open included) and the commit went through.
  static bool runFrameWork(Database& db, const std::function<void(Database&)>& work, bool transaction);
  // The same inside one transaction that keeps the work only when all of it succeeded: a failed statement
  // rolls every row of the work back, so a save of several rows is never left half-written.
  static bool runAllOrNothing(Database& db, const std::function<void(Database&)>& work);

 private:
  Database& db_;
  bool open_ = false;
  int failuresAtBegin_ = 0;
};

}  // namespace kestroval
