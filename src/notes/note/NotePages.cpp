#include "notes/note/NotePages.h"

#include <algorithm>
#include <utility>

#include "data/SQLManager.h"

namespace kestroval {

void NotePages::load(int64_t guideId) {
  auto read = SQLManager::sharedSQLManager().getNoteRowIDsForGuideID(guideId);
  readFailed_ = read.failed();
  rowIds_ = std::move(read);
  pages_.clear();
}

const KTNote& NotePages::at(size_t row) {
  const size_t number = row / kPageSize;
  auto page = pages_.find(number);
  if (page == pages_.end()) {
    const size_t first = number * kPageSize;
    const std::vector<int64_t> ids(rowIds_.begin() + static_cast<std::ptrdiff_t>(first),
                                   rowIds_.begin() + static_cast<std::ptrdiff_t>(std::min(rowIds_.size(), first + kPageSize)));
    std::vector<KTNote> notes = SQLManager::sharedSQLManager().getNotesWithRowIDs(ids);
    if (notes.size() != ids.size()) {
      // A note deleted since the load (or a failed read, logged) leaves its row empty rather than
      // shifting the others onto rows that are not theirs.
      notes.clear();
      notes.resize(ids.size());
      for (size_t i = 0; i < ids.size(); ++i) {
        auto one = SQLManager::sharedSQLManager().getNotesWithRowIDs({ids[i]});
        if (!one.empty()) notes[i] = std::move(one.front());
      }
    }
    KTNote::readLinkedEventNames(notes);
    page = pages_.emplace(number, std::move(notes)).first;
  }
  return page->second.at(row - number * kPageSize);
}

}  // namespace kestroval
