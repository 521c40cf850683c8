#pragma once
// A writer of an SQLite file held between its page writes and its commit, so that a reader meets the
// half-written file every time, not by chance. While an instance lives, every SQLite connection of the
// process goes through a file layer of its own that passes everything through to the system's, but for:
// - the writer's own connection, which stops right after its chosen page write to the file until it is
//   released;
// - once armed, the first read-only connection of another thread that asks for a shared lock on the file
//   and is refused it (the writer holds its lock mid-commit): that refusal releases the writer, and the
//   reader, waiting as SQLite waits for a lock, then meets the file written whole. A reader that takes no
//   lock never releases it, so it reads the half-written file.
// A writer nobody releases is let go after kLongestHold, so that a reader which never waits for the lock
// fails its test instead of holding the test program for ever.
#include <filesystem>
#include <memory>
#include <string>

namespace support {

class HeldSQLiteWriter {
 public:
  static constexpr int kLongestHoldSeconds = 30;

  explicit HeldSQLiteWriter(std::filesystem::path file);
  ~HeldSQLiteWriter();  // releases and waits for the writer, and puts the system's file layer back
  HeldSQLiteWriter(const HeldSQLiteWriter&) = delete;
  HeldSQLiteWriter& operator=(const HeldSQLiteWriter&) = delete;

  // Runs the statements (one transaction of the caller's) on the file on a thread of its own, and holds
  // that thread right after its `heldAfterWrite`th write of a page to the file. Returns once it is held;
  // false when the statements ended before that write.
  bool startAndHold(std::string statements, int heldAfterWrite);
  void releaseWhenAReaderWaitsForItsLock();
  // Releases the writer now and waits for its statements to end; true when they all succeeded.
  bool releaseAndFinish();
  // Whether the writer was released by a read-only connection refused a shared lock.
  bool releasedByAReaderWaitingForItsLock() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace support
