// Notes and the organiser's messages: user data kept only on the device. Failing statements are logged
// and counted on their connection; the frame then reports the call as failed.
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/KTMessage.h"
#include "data/KTNote.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/internal/OptionalValues.h"
#include "data/internal/SQLReads.h"

namespace kestroval {

namespace {

constexpr const char* kNoteSelect =
    "SELECT ktn.guide_id AS ktn_guide_id, ktn.object_type AS ktn_object_type, ktn.object_id AS ktn_object_id, "
    "ktn.content AS ktn_content, ktn.last_updated AS ktn_last_updated FROM kestroval_note AS ktn";

// A count or maximum of the application database; 0 for a read that failed (logged).
template <class Number>
Number readNumber(SQLManager& manager, const char* sql, const SQLArguments& arguments) {
  Number value = 0;
  bool ok = manager.openDBAndSelectStatements(manager.appSQLPath(), [&](Database& db) {
    (void)db.forFirstRow(sql, arguments,
                         [&](const ResultSet& rows) { value = static_cast<Number>(rows.longLongIntForColumnIndex(0)); });
  });
  return ok ? value : 0;
}

}  // namespace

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

QueryResult<KTNote> SQLManager::getNotesForGuideID(int64_t guideId) {
  return internal::selectAll<KTNote>(*this, appSQLPath(),
                                     std::string(kNoteSelect) + " WHERE ktn.guide_id = ? ORDER BY ktn.last_updated DESC",
                                     {static_cast<long long>(guideId)});
}

std::optional<KTNote> SQLManager::getNoteForGuideIDObjectTypeObjectID(int64_t guideId, int objectType,
                                                                      const std::string& objectId) {
  return internal::selectFirst<KTNote>(
      *this, appSQLPath(),
      std::string(kNoteSelect) + " WHERE ktn.guide_id = ? AND ktn.object_type = ? AND ktn.object_id = ?",
      {static_cast<long long>(guideId), objectType, objectId});
}

bool SQLManager::deleteNote(const KTNote& note) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate("DELETE FROM kestroval_note WHERE guide_id = ? AND object_type = ? AND object_id = ?",
                     {internal::numberArgument(note.guideID), note.objectType, note.objectID});
  });
}

bool SQLManager::insertMessage(const KTMessage& m) { return insertMessages({m}); }

bool SQLManager::insertMessages(const std::vector<KTMessage>& messages) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    // A message already stored is kept as it is (with its read mark): the id is the table's key. One
    // that comes without a read mark is unread.
    for (const KTMessage& m : messages) {
      (void)db.executeUpdate(
          "INSERT OR IGNORE INTO kestroval_message (title, text, has_read, guide_id, inbox_id, post_date, author_name, id) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {m.title, m.text, static_cast<long long>(m.has_read.value_or(0)), internal::numberArgument(m.guide_id),
           internal::numberArgument(m.inbox_id), m.post_date, m.author_name, internal::numberArgument(m.id)});
    }
  });
}

bool SQLManager::setMessageWithReadStatus(const KTMessage& message, int readStatus) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate("UPDATE kestroval_message SET has_read = ? WHERE id = ?", {readStatus, internal::numberArgument(message.id)});
  });
}

QueryResult<KTMessage> SQLManager::getMessagesForInbox(const std::string& inboxId) {
  return internal::selectAll<KTMessage>(*this, appSQLPath(),
                                        "SELECT * FROM kestroval_message WHERE inbox_id = ? ORDER BY id DESC", {inboxId});
}

QueryResult<KTMessage> SQLManager::getUnreadMessagesForInbox(const std::string& inboxId) {
  return internal::selectAll<KTMessage>(
      *this, appSQLPath(), "SELECT * FROM kestroval_message WHERE inbox_id = ? AND has_read = 0 ORDER BY id DESC",
      {inboxId});
}

std::optional<KTMessage> SQLManager::getMessageWithID(int64_t messageId) {
  auto found = internal::selectAll<KTMessage>(*this, appSQLPath(), "SELECT * FROM kestroval_message WHERE id = ?",
                                              {static_cast<long long>(messageId)});
  if (found.empty()) return std::nullopt;
  return found.front();
}

int SQLManager::getUnreadMessageCountForInbox(const std::string& inboxId) {
  return readNumber<int>(*this,
                         "SELECT COUNT(id) AS count_num FROM kestroval_message WHERE inbox_id = ? AND has_read = 0",
                         {inboxId});
}

int64_t SQLManager::getLastMessageFromInbox(const std::string& inboxId) {
  return readNumber<int64_t>(*this, "SELECT MAX(id) AS max_id FROM kestroval_message WHERE inbox_id = ?", {inboxId});
}

bool SQLManager::deleteMessagesForGuideID(int64_t guideId) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate("DELETE FROM kestroval_message WHERE guide_id = ?", {static_cast<long long>(guideId)});
  });
}

}  // namespace kestroval
