// Notes and the organiser's messages: user data kept only on the device. Failing statements are logged
// and counted on their connection; the frame then reports the call as failed.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "data/Database.h"
#include "data/KTMessage.h"
#include "data/KTNote.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/internal/OpenGuide.h"
#include "data/internal/OptionalValues.h"
#include "data/internal/SQLReads.h"

namespace kestroval {

namespace {

#define KT_NOTE_COLUMNS                                                                                        \
  "SELECT ktn.guide_id AS ktn_guide_id, ktn.object_type AS ktn_object_type, ktn.object_id AS ktn_object_id, " \
  "ktn.content AS ktn_content, ktn.last_updated AS ktn_last_updated"
// Adjacent string literals are joined at compile time, so both selects share one column list and
// the macro can be undefined right after them.
constexpr const char* kNoteSelect = KT_NOTE_COLUMNS " FROM kestroval_note AS ktn";
constexpr const char* kNoteWithRowIDSelect = KT_NOTE_COLUMNS ", ktn.rowid AS ktn_rowid FROM kestroval_note AS ktn";
#undef KT_NOTE_COLUMNS
// Row ids bound in one statement, well below SQLite's limit of bound values.
constexpr size_t kRowIDsAStatement = 500;

// A count or maximum of the application database; 0 for a read that failed (logged).
template <class Number>
Number readNumber(SQLManager& manager, const char* sql, const SQLArguments& arguments) {
  // Starts at 0 so that a query giving no row answers 0 as well.
  Number value = 0;
  bool ok = manager.openDBAndSelectStatements(manager.appSQLPath(), [&](Database& db) {
    (void)db.forFirstRow(sql, arguments,
                         [&](const ResultSet& rows) { value = static_cast<Number>(rows.longLongIntForColumnIndex(0)); });
  });
  // The result of the whole call decides: a value already read is dropped if the call is reported
  // as failed.
  return ok ? value : 0;
}

}  // namespace

// Inserts the note, or leaves a row that already holds its unique key, and then updates by guide,
// object type and object id. The update gives an existing note the new content and time; after a
// fresh insert it writes the same values again.
bool SQLManager::saveNote(const KTNote& note) {
  const SQLArgument guide = internal::numberArgument(note.guideID);
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate(
        "INSERT OR IGNORE INTO kestroval_note (guide_id, object_type, object_id, content, last_updated) "
        "VALUES (?, ?, ?, ?, ?)",
        {guide, note.objectType, note.objectID, note.content, static_cast<long long>(note.lastUpdated)});
    (void)db.executeUpdate(
        "UPDATE kestroval_note SET content = ?, last_updated = ? WHERE guide_id = ? AND object_type = ? AND "
        "object_id = ?",
        {note.content, static_cast<long long>(note.lastUpdated), guide, note.objectType, note.objectID});
  });
}

// Newest first, by the time stored with each note.
QueryResult<KTNote> SQLManager::getNotesForGuideID(int64_t guideId) {
  return internal::selectAll<KTNote>(*this, appSQLPath(),
                                     std::string(kNoteSelect) + " WHERE ktn.guide_id = ? ORDER BY ktn.last_updated DESC",
                                     {static_cast<long long>(guideId)});
}

// Reads only the row ids, in the same newest-first order as getNotesForGuideID. Since
// getNotesWithRowIDs keeps the order it is given, a caller can hold this list and load the notes
// themselves a slice at a time.
QueryResult<int64_t> SQLManager::getNoteRowIDsForGuideID(int64_t guideId) {
  return internal::selectInto<int64_t>(*this, appSQLPath(), [&](Database& db, QueryResult<int64_t>& out) {
    std::vector<int64_t> ids;
    const bool ok = db.forEachRow("SELECT ktn.rowid FROM kestroval_note AS ktn WHERE ktn.guide_id = ? ORDER BY "
                                  "ktn.last_updated DESC",
                                  {static_cast<long long>(guideId)},
                                  [&](const ResultSet& rows) { ids.push_back(rows.longLongIntForColumnIndex(0)); });
    // The ids are gathered in a plain vector first, so that the outcome of the read can be stored
    // together with them.
    out = QueryResult<int64_t>(std::move(ids), ok);
  });
}

// Returns the notes in the order of the given ids, not in the order the database finds them. An id
// without a row, such as that of a note deleted since its id was read, is left out, and an id
// given twice yields its note twice.
QueryResult<KTNote> SQLManager::getNotesWithRowIDs(const std::vector<int64_t>& rowIds) {
  return internal::selectInto<KTNote>(*this, appSQLPath(), [&](Database& db, QueryResult<KTNote>& out) {
    std::map<int64_t, KTNote> found;
    bool ok = true;
    // The ids are split over several statements: 1200 of them are read as 500, 500 and 200. With
    // no ids the loop does not run and the result is an empty success.
    for (size_t first = 0; first < rowIds.size(); first += kRowIDsAStatement) {
      const size_t end = std::min(rowIds.size(), first + kRowIDsAStatement);
      std::string sql = std::string(kNoteWithRowIDSelect) + " WHERE ktn.rowid IN (";
      SQLArguments arguments;
      for (size_t i = first; i < end; ++i) {
        // The separator depends on the first index of this batch, not on 0, as each batch starts a
        // new list.
        sql += i == first ? "?" : ", ?";
        arguments.emplace_back(static_cast<long long>(rowIds[i]));
      }
      sql += ")";
      // The read stands to the left of && so that it runs even when an earlier batch failed. One
      // failed batch still marks the whole result as failed.
      ok = db.forEachRow(sql, arguments, [&](const ResultSet& rows) {
             found.emplace(rows.longLongIntForColumn("ktn_rowid"), KTNote::modelFromResultSet(rows));
           }) &&
           ok;
    }
    std::vector<KTNote> notes;
    notes.reserve(rowIds.size());
    for (int64_t id : rowIds) {
      // The note is copied, not moved, because a repeated id looks up the same entry again.
      if (auto it = found.find(id); it != found.end()) notes.push_back(it->second);
    }
    out = QueryResult<KTNote>(std::move(notes), ok);
  });
}

std::optional<KTNote> SQLManager::getNoteForGuideIDObjectTypeObjectID(int64_t guideId, int objectType,
                                                                      const std::string& objectId) {
  return internal::selectFirst<KTNote>(
      *this, appSQLPath(),
      std::string(kNoteSelect) + " WHERE ktn.guide_id = ? AND ktn.object_type = ? AND ktn.object_id = ?",
      {static_cast<long long>(guideId), objectType, objectId});
}

// The note is found by guide, object type and object id; its content and time are not compared, so
// an outdated copy deletes the stored note too.
bool SQLManager::deleteNote(const KTNote& note) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate("DELETE FROM kestroval_note WHERE guide_id = ? AND object_type = ? AND object_id = ?",
                     {internal::numberArgument(note.guideID), note.objectType, note.objectID});
  });
}

bool SQLManager::insertMessage(const KTMessage& m) { return insertMessages({m}); }

bool SQLManager::insertMessages(const std::vector<KTMessage>& messages) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    // A message already stored is kept as it is (with its read mark): its guide and id together are the
    // table's key, so another guide's message of the same id is a row of its own. One that comes without
    // a read mark is unread.
    for (const KTMessage& m : messages) {
      (void)db.executeUpdate(
          "INSERT OR IGNORE INTO kestroval_message (title, text, has_read, guide_id, inbox_id, post_date, author_name, id) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {m.title, m.text, static_cast<long long>(m.has_read.value_or(0)), internal::numberArgument(m.guide_id),
           internal::numberArgument(m.inbox_id), m.post_date, m.author_name, internal::numberArgument(m.id)});
    }
  });
}

// Changes only the read mark of a message already stored; if there is no such row, nothing is
// written. The guide is compared with IS because that also matches NULL with NULL, which = never
// does.
bool SQLManager::setMessageWithReadStatus(const KTMessage& message, int readStatus) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    // The message's own guide's row: another guide may have a message of the same id.
    (void)db.executeUpdate("UPDATE kestroval_message SET has_read = ? WHERE id = ? AND guide_id IS ?",
                           {readStatus, internal::numberArgument(message.id), internal::numberArgument(message.guide_id)});
  });
}

// The open guide's inboxes: two guides may both have an inbox 1.
QueryResult<KTMessage> SQLManager::getMessagesForInbox(const std::string& inboxId) {
  auto guide = internal::openGuideID();
  if (!guide) return {};
  return internal::selectAll<KTMessage>(
      *this, appSQLPath(), "SELECT * FROM kestroval_message WHERE guide_id = ? AND inbox_id = ? ORDER BY id DESC",
      {static_cast<long long>(*guide), inboxId});
}

// Messages that came without a read mark are found as well, since insertMessages stores 0 for
// them; a NULL would not match has_read = 0.
QueryResult<KTMessage> SQLManager::getUnreadMessagesForInbox(const std::string& inboxId) {
  auto guide = internal::openGuideID();
  if (!guide) return {};
  return internal::selectAll<KTMessage>(
      *this, appSQLPath(),
      "SELECT * FROM kestroval_message WHERE guide_id = ? AND inbox_id = ? AND has_read = 0 ORDER BY id DESC",
      {static_cast<long long>(*guide), inboxId});
}

// Looks only among the open guide's messages, so an id that exists just in another guide gives no
// message.
std::optional<KTMessage> SQLManager::getMessageWithID(int64_t messageId) {
  auto guide = internal::openGuideID();
  if (!guide) return std::nullopt;
  auto found = internal::selectAll<KTMessage>(*this, appSQLPath(),
                                              "SELECT * FROM kestroval_message WHERE guide_id = ? AND id = ?",
                                              {static_cast<long long>(*guide), static_cast<long long>(messageId)});
  if (found.empty()) return std::nullopt;
  return found.front();
}

// Counts the same rows that getUnreadMessagesForInbox lists, so the two conditions have to be
// changed together.
int SQLManager::getUnreadMessageCountForInbox(const std::string& inboxId) {
  auto guide = internal::openGuideID();
  if (!guide) return 0;
  return readNumber<int>(
      *this, "SELECT COUNT(id) AS count_num FROM kestroval_message WHERE guide_id = ? AND inbox_id = ? AND has_read = 0",
      {static_cast<long long>(*guide), inboxId});
}

// The poller's "newer than" id: the open guide's own newest message of the inbox.
int64_t SQLManager::getLastMessageFromInbox(const std::string& inboxId) {
  auto guide = internal::openGuideID();
  if (!guide) return 0;
  return readNumber<int64_t>(*this, "SELECT MAX(id) AS max_id FROM kestroval_message WHERE guide_id = ? AND inbox_id = ?",
                             {static_cast<long long>(*guide), inboxId});
}

// Takes the guide from the caller, not from the open one, and removes its messages in every inbox.
// Their read marks go with them: a message inserted again later gets the mark it arrives with, or
// unread.
bool SQLManager::deleteMessagesForGuideID(int64_t guideId) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate("DELETE FROM kestroval_message WHERE guide_id = ?", {static_cast<long long>(guideId)});
  });
}

}  // namespace kestroval
