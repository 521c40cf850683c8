// Notes and the organiser's messages: user data kept only on the device.
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/KTMessage.h"
#include "data/KTNote.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/internal/OptionalValues.h"

namespace kestroval {

namespace {

constexpr const char* kNoteSelect =
    "SELECT ktn.guide_id AS ktn_guide_id, ktn.object_type AS ktn_object_type, ktn.object_id AS ktn_object_id, "
    "ktn.content AS ktn_content, ktn.last_updated AS ktn_last_updated FROM kestroval_note AS ktn";

std::vector<KTMessage> readMessages(Database& db, const std::string& sql, const SQLArguments& arguments) {
  std::vector<KTMessage> messages;
  auto rows = db.executeQuery(sql, arguments);
  while (rows && rows->next()) messages.push_back(KTMessage::modelFromResultSet(*rows));
  return messages;
}

}  // namespace

void SQLManager::saveNote(const KTNote& note) {
  const SQLArgument guide = internal::numberArgument(note.guideID);
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate(
        "INSERT OR IGNORE INTO kestroval_note (guide_id, object_type, object_id, content, last_updated) "
        "VALUES (?, ?, ?, ?, ?)",
        {guide, note.objectType, note.objectID, note.content, static_cast<long long>(note.lastUpdated)});
    db.executeUpdate(
        "UPDATE kestroval_note SET content = ?, last_updated = ? WHERE guide_id = ? AND object_type = ? AND "
        "object_id = ?",
        {note.content, static_cast<long long>(note.lastUpdated), guide, note.objectType, note.objectID});
  });
}

std::vector<KTNote> SQLManager::getNotesForGuideID(int64_t guideId) {
  std::vector<KTNote> notes;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    auto rows = db.executeQuery(std::string(kNoteSelect) + " WHERE ktn.guide_id = ? ORDER BY ktn.last_updated DESC",
                                {static_cast<long long>(guideId)});
    while (rows && rows->next()) notes.push_back(KTNote::modelFromResultSet(*rows));
  });
  return notes;
}

std::optional<KTNote> SQLManager::getNoteForGuideIDObjectTypeObjectID(int64_t guideId, int objectType,
                                                                      const std::string& objectId) {
  std::optional<KTNote> note;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    auto rows = db.executeQuery(
        std::string(kNoteSelect) + " WHERE ktn.guide_id = ? AND ktn.object_type = ? AND ktn.object_id = ?",
        {static_cast<long long>(guideId), objectType, objectId});
    if (rows && rows->next()) note = KTNote::modelFromResultSet(*rows);
  });
  return note;
}

void SQLManager::deleteNote(const KTNote& note) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate("DELETE FROM kestroval_note WHERE guide_id = ? AND object_type = ? AND object_id = ?",
                     {internal::numberArgument(note.guideID), note.objectType, note.objectID});
  });
}

void SQLManager::insertMessage(const KTMessage& m) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    // A message already stored is kept as it is (with its read mark): the id is the table's key. One
    // that comes without a read mark is unread.
    db.executeUpdate(
        "INSERT INTO kestroval_message (title, text, has_read, guide_id, inbox_id, post_date, author_name, id) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {m.title, m.text, static_cast<long long>(m.has_read.value_or(0)), internal::numberArgument(m.guide_id), internal::numberArgument(m.inbox_id),
         m.post_date, m.author_name, internal::numberArgument(m.id)});
  });
}

void SQLManager::setMessageWithReadStatus(const KTMessage& message, int readStatus) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate("UPDATE kestroval_message SET has_read = ? WHERE id = ?", {readStatus, internal::numberArgument(message.id)});
  });
}

std::vector<KTMessage> SQLManager::getMessagesForInbox(const std::string& inboxId) {
  std::vector<KTMessage> messages;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    messages = readMessages(db, "SELECT * FROM kestroval_message WHERE inbox_id = ? ORDER BY id DESC", {inboxId});
  });
  return messages;
}

std::vector<KTMessage> SQLManager::getUnreadMessagesForInbox(const std::string& inboxId) {
  std::vector<KTMessage> messages;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    messages = readMessages(db, "SELECT * FROM kestroval_message WHERE inbox_id = ? AND has_read = 0 ORDER BY id DESC",
                            {inboxId});
  });
  return messages;
}

int SQLManager::getUnreadMessageCountForInbox(const std::string& inboxId) {
  int count = 0;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    auto rows = db.executeQuery(
        "SELECT COUNT(id) AS count_num FROM kestroval_message WHERE inbox_id = ? AND has_read = 0", {inboxId});
    if (rows && rows->next()) count = rows->intForColumn("count_num");
  });
  return count;
}

int64_t SQLManager::getLastMessageFromInbox(const std::string& inboxId) {
  int64_t last = 0;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    auto rows = db.executeQuery("SELECT MAX(id) AS max_id FROM kestroval_message WHERE inbox_id = ?", {inboxId});
    if (rows && rows->next()) last = rows->longLongIntForColumn("max_id");
  });
  return last;
}

void SQLManager::deleteMessagesForGuideID(int64_t guideId) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate("DELETE FROM kestroval_message WHERE guide_id = ?", {static_cast<long long>(guideId)});
  });
}

}  // namespace kestroval
