#pragma once
// The notes of a guide for a list that shows a few of them at a time: their order (row ids, newest change
// first) is read whole, the notes themselves a page at a time when a row of the page is first asked for,
// and kept until the next load. Opening a list of thousands of notes then costs its order and the rows on
// screen, not every note.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "data/KTNote.h"

namespace kestroval {

class NotePages {
 public:
  static constexpr size_t kPageSize = 50;

  // Reads the guide's order afresh and forgets the pages read before.
  void load(int64_t guideId);
  size_t size() const { return rowIds_.size(); }
  bool empty() const { return rowIds_.empty(); }
  // Whether the last load could not read the guide's notes: no rows, but not because there are none.
  bool readFailed() const { return readFailed_; }
  // The note of a row below size(); a note gone since the load reads as an empty one.
  const KTNote& at(size_t row);
  // How many pages were read since the load.
  size_t pagesRead() const { return pages_.size(); }

 private:
  std::vector<int64_t> rowIds_;
  bool readFailed_ = false;
  std::map<size_t, std::vector<KTNote>> pages_;  // by page number, each as long as its rows
};

}  // namespace kestroval
