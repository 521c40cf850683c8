#pragma once
// A writer of an SQLite file held between its page writes and its commit, so that a reader meets the
// half-written file every time, not by chance. While an instance lives, every SQLite connection of the
// process goes through a file layer of its own that passes everything through to the system's, but for:
// - the writer's own connection, which stops right after its chosen page write to the file until it is
//   released;
// - once armed, the first connection of another thread that closes the file: it releases the writer and
//   returns only when the writer has committed, so that whatever that reader does next meets the file
//   written whole, and its journal gone.
#include <filesystem>
#include <memory>
#include <string>

namespace support {

class HeldSQLiteWriter {
 public:
  explicit HeldSQLiteWriter(std::filesystem::path file);
  ~HeldSQLiteWriter();  // releases and waits for the writer, and puts the system's file layer back
  HeldSQLiteWriter(const HeldSQLiteWriter&) = delete;
  HeldSQLiteWriter& operator=(const HeldSQLiteWriter&) = delete;

  // Runs the statements (one transaction of the caller's) on the file on a thread of its own, and holds
  // that thread right after its `heldAfterWrite`th write of a page to the file. Returns once it is held;
  // false when the statements ended before that write.
  bool startAndHold(std::string statements, int heldAfterWrite);
  void releaseWhenAnotherConnectionCloses();
  // Releases the writer now and waits for its statements to end; true when they all succeeded.
  bool releaseAndFinish();
  // Whether the writer was released by another connection's close.
  bool releasedByAReader() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace support
