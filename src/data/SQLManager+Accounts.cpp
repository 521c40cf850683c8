// The signed-in user, linked accounts, contact cards and connections in the application database. Every
// failing statement is logged and counted on its connection, and the frame around it then reports the
// whole call as failed; so statements whose failure changes nothing after them are not checked one by one.
#include <algorithm>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/Database.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/internal/SQLReads.h"
#include "data/internal/UserDataRows.h"

namespace kestroval {

namespace {

using internal::readAll;
using internal::selectAll;
using internal::selectInto;

QueryResult<KTAccountProvider> readAccounts(Database& db) {
  return readAll<KTAccountProvider>(db, "SELECT * FROM kestroval_account");
}

QueryResult<KTUserCard> readCards(Database& db, std::string_view sql, const SQLArguments& arguments) {
  return readAll<KTUserCard>(db, sql, arguments);
}

// The first record of a list read in the frame; none when there is none or the read failed (logged).
template <class Record, class Read>
std::optional<Record> firstOf(SQLManager& manager, Read&& read) {
  std::optional<Record> first;
  bool ok = manager.openDBAndSelectStatements(manager.appSQLPath(), [&](Database& db) {
    auto all = read(db);
    if (!all.empty()) first = std::move(all.front());
  });
  return ok ? first : std::nullopt;
}

}  // namespace

namespace internal {

QueryResult<KTUserCard> readCardsForUser(Database& db, const std::string& userId) {
  return readCards(db, "SELECT * FROM kestroval_card WHERE user_id = ?", {userId});
}

QueryResult<KTUserConnection> readConnections(Database& db, std::string_view sql, const SQLArguments& arguments,
                                              size_t atMost) {
  auto connections = readAll<KTUserConnection>(db, sql, arguments, atMost);
  if (connections.failed()) return connections;
  // Each person is one row (the user id is the table's key): their cards go straight into their record.
  // The records stay where they are while the cards are read, so the ids can be looked up in place.
  std::unordered_map<std::string_view, KTUserConnection*> cardsOf;
  cardsOf.reserve(connections.size());
  for (auto& connection : connections) {
    if (connection.state == KTUserConnection::kStateActive) cardsOf.emplace(connection.userID, &connection);
  }
  if (cardsOf.empty()) return connections;
  if (cardsOf.size() == 1) {
    auto cards = readCardsForUser(db, std::string(cardsOf.begin()->first));
    if (cards.failed()) return QueryResult<KTUserConnection>::failure();
    cardsOf.begin()->second->cards = std::move(cards);
  } else {
    // One pass over the cards for every active connection, in the order the table keeps them, as each
    // person's own query gives them.
    bool read = db.forEachRow("SELECT * FROM kestroval_card WHERE user_id IS NOT NULL", {}, [&](const ResultSet& rows) {
      auto owner = cardsOf.find(rows.stringForColumn("user_id").value_or(""));
      if (owner != cardsOf.end()) owner->second->cards.push_back(KTUserCard::modelFromResultSet(rows));
    });
    if (!read) return QueryResult<KTUserConnection>::failure();
  }
  return connections;
}

}  // namespace internal

// ---- user

bool SQLManager::saveUser(const KTUser& user) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate(
        "INSERT INTO kestroval_user (user_id, first_name, last_name, gender, profile_image, cover_image) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {user.userID, user.firstName, user.lastName, user.gender, user.profileImageURL, user.coverImageURL});
    for (const auto& account : user.accounts) {
      (void)db.executeUpdate("INSERT INTO kestroval_account (uuid, name, provider, url) VALUES (?, ?, ?, ?)",
                             {account.uuid, account.name, account.provider, account.url});
    }
    for (const auto& card : user.cards) (void)executeCardUpdateOrCreateOpenDB(card, db);
  });
}

bool SQLManager::updateUser(const KTUser& user) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate(
        "UPDATE kestroval_user SET first_name = ?, last_name = ?, gender = ?, profile_image = ?, cover_image = ? "
        "WHERE user_id = ?",
        {user.firstName, user.lastName, user.gender, user.profileImageURL, user.coverImageURL, user.userID});
    for (const auto& card : user.cards) (void)executeCardUpdateOrCreateOpenDB(card, db);
  });
}

std::optional<KTUser> SQLManager::getCurrentUser() {
  std::optional<KTUser> user;
  bool ok = openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    user = internal::readFirst<KTUser>(db, "SELECT * FROM kestroval_user");
    if (!user) return;
    user->accounts = readAccounts(db);
    user->cards = internal::readCardsForUser(db, user->userID);
  });
  // Half a user (say, without the accounts that failed to read) is never handed out.
  return ok ? user : std::nullopt;
}

bool SQLManager::clearUserTable(const KTUser& user) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate("DELETE FROM kestroval_card WHERE user_id = ?", {user.userID});
    (void)db.executeUpdate("DELETE FROM kestroval_user");
    (void)db.executeUpdate("DELETE FROM kestroval_account");
    (void)db.executeUpdate("DELETE FROM kestroval_event_connection");
  });
}

// ---- accounts

QueryResult<KTAccountProvider> SQLManager::getAccounts() {
  return selectInto<KTAccountProvider>(*this, appSQLPath(), [&](Database& db, auto& out) { out = readAccounts(db); });
}

bool SQLManager::saveAccountProvider(const KTAccountProvider& account) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate("INSERT INTO kestroval_account (uuid, name, provider, url) VALUES (?, ?, ?, ?)",
                           {account.uuid, account.name, account.provider, account.url});
  });
}

bool SQLManager::deleteAccountProvider(const KTAccountProvider& account) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate("DELETE FROM kestroval_account WHERE uuid = ? AND provider = ?",
                           {account.uuid, account.provider});
  });
}

bool SQLManager::updateAccountProvider(const KTAccountProvider& account) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate("UPDATE kestroval_account SET uuid = ?, name = ?, url = ? WHERE provider = ?",
                           {account.uuid, account.name, account.url, account.provider});
  });
}

// ---- cards

QueryResult<KTUserCard> SQLManager::getCardsForUser(const std::string& userId) {
  return selectInto<KTUserCard>(*this, appSQLPath(),
                                [&](Database& db, auto& out) { out = internal::readCardsForUser(db, userId); });
}

std::optional<KTUserCard> SQLManager::getCardWithIDUserID(const std::string& cardId, const std::string& userId) {
  return firstOf<KTUserCard>(*this, [&](Database& db) {
    return readCards(db, "SELECT * FROM kestroval_card WHERE guid = ? AND user_id = ?", {cardId, userId});
  });
}

bool SQLManager::doesCardExistForUser(const std::string& cardId, const std::string& userId) {
  bool exists = false;
  // A failed count (logged) answers no card.
  bool ok = openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    exists = executeDoesCardExistForUserDb(cardId, userId, db);
  });
  return ok && exists;
}

bool SQLManager::updateOrCreateCard(const KTUserCard& card) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) { (void)executeCardUpdateOrCreateOpenDB(card, db); });
}

bool SQLManager::deleteCard(const KTUserCard& card) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) { (void)executeCardDeleteOpenDB(card, db); });
}

QueryResult<KTUserCard> SQLManager::getPendingCardsWithStatusForUser(int status, const std::string& userId) {
  return selectAll<KTUserCard>(*this, appSQLPath(),
                               "SELECT * FROM kestroval_card WHERE network_request_status = ? AND user_id = ?",
                               {status, userId});
}

bool SQLManager::executeDoesCardExistForUserDb(const std::string& cardId, const std::string& userId, Database& db) {
  bool exists = false;
  (void)db.forFirstRow("SELECT COUNT(*) FROM kestroval_card WHERE guid = ? AND user_id = ?", {cardId, userId},
                       [&](const ResultSet& rows) { exists = rows.intForColumnIndex(0) != 0; });
  return exists;
}

bool SQLManager::executeCardUpdateOrCreateOpenDB(const KTUserCard& card, Database& db) {
  const int failures = db.failureCount();
  if (executeDoesCardExistForUserDb(card.cardID, card.userID, db)) {
    // A reply older than the stored change must not overwrite it.
    const double stored = executeGetTimestampForTypeObjectIDUserIDOpenDB("card", card.cardID, card.userID, db);
    if (db.failureCount() != failures) return false;
    if (card.timestamp < stored) return true;
    return card.deleted ? executeCardDeleteOpenDB(card, db) : executeCardUpdateOpenDB(card, db);
  }
  // A failed existence check must not be read as "no such card": that would add a second one.
  if (db.failureCount() != failures) return false;
  return card.deleted || executeCardCreateOpenDB(card, db);
}

bool SQLManager::executeCardCreateOpenDB(const KTUserCard& card, Database& db) {
  return db.executeUpdate(
      "INSERT INTO kestroval_card (guid, user_id, title, company, image, email, phone, website, facebook, twitter, "
      "linkedin, google, pending_state, network_request_status, client_timestamp) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {card.cardID, card.userID, card.title, card.company, card.imageURL, card.email, card.phone, card.website,
       card.jsonForAccountProvider("facebook"), card.jsonForAccountProvider("twitter"),
       card.jsonForAccountProvider("linkedin"), card.jsonForAccountProvider("google"), card.pendingState,
       card.networkRequestStatus, card.timestamp});
}

bool SQLManager::executeCardUpdateOpenDB(const KTUserCard& card, Database& db) {
  return db.executeUpdate(
      "UPDATE kestroval_card SET title = ?, company = ?, image = ?, email = ?, phone = ?, website = ?, facebook = ?, "
      "twitter = ?, linkedin = ?, google = ?, network_request_status = ?, pending_state = ?, client_timestamp = ? "
      "WHERE guid = ? AND user_id = ?",
      {card.title, card.company, card.imageURL, card.email, card.phone, card.website,
       card.jsonForAccountProvider("facebook"), card.jsonForAccountProvider("twitter"),
       card.jsonForAccountProvider("linkedin"), card.jsonForAccountProvider("google"), card.networkRequestStatus,
       card.pendingState, card.timestamp, card.cardID, card.userID});
}

bool SQLManager::executeCardDeleteOpenDB(const KTUserCard& card, Database& db) {
  return db.executeUpdate("DELETE FROM kestroval_card WHERE guid = ? AND user_id = ?", {card.cardID, card.userID});
}

bool SQLManager::executeDeleteCardOpenDB(const KTUserCard& card, Database& db) {
  return db.executeUpdate("DELETE FROM kestroval_card WHERE guid = ?", {card.cardID});
}

// ---- connections

std::optional<KTUserConnection> SQLManager::getUserConnectionWithID(const std::string& userId) {
  return firstOf<KTUserConnection>(*this, [&](Database& db) {
    return internal::readConnections(db, "SELECT * FROM kestroval_connection WHERE user_id = ?", {userId});
  });
}

QueryResult<KTUserConnection> SQLManager::getActiveOrInboundUserConnectionRequests() {
  // The connections list reads thousands of records each time it opens: with room for as many as the
  // time before, they are read into place rather than moved each time the list outgrows its memory.
  auto read = selectInto<KTUserConnection>(*this, appSQLPath(), [&](Database& db, auto& out) {
    out = internal::readConnections(db,
                                    "SELECT * FROM kestroval_connection WHERE state = 1 OR state = 2 "
                                    "ORDER BY IFNULL(last_name, '') || IFNULL(first_name, '') COLLATE NOCASE ASC",
                                    {}, connectionsLastRead_.load());
  });
  if (!read.failed()) connectionsLastRead_ = read.size();
  return read;
}

QueryResult<KTUserConnection> SQLManager::getUserConnectionRequestsWithStatus(int status) {
  return selectInto<KTUserConnection>(*this, appSQLPath(), [&](Database& db, auto& out) {
    out = internal::readConnections(db,
                                    "SELECT * FROM kestroval_connection WHERE network_request_status = ? "
                                    "ORDER BY IFNULL(last_name, '') || IFNULL(first_name, '') COLLATE NOCASE ASC",
                                    {status});
  });
}

int SQLManager::getNumberOfInboundConnections() {
  int count = 0;
  // A failed count is logged and answers 0.
  bool ok = openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    (void)db.forFirstRow("SELECT COUNT(*) FROM kestroval_connection WHERE state = 2", {},
                         [&](const ResultSet& rows) { count = rows.intForColumnIndex(0); });
  });
  return ok ? count : 0;
}

bool SQLManager::executeUpdateOrCreateConnectionOpenDB(const KTUserConnection& c, Database& db) {
  if (!db.executeUpdate(
          "REPLACE INTO kestroval_connection (user_id, first_name, last_name, gender, subtitle, profile_image, "
          "cover_image, state, network_request_status, card_id, guide_id, pending_state, client_timestamp) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {c.userID, c.firstName, c.lastName, c.gender, c.note, c.avatarURL, c.coverURL, c.state,
           c.networkRequestStatus, c.cardID, c.guideID, c.pendingState, c.timestamp}))
    return false;
  bool saved = true;
  for (const auto& card : c.cards) saved = executeCardUpdateOrCreateOpenDB(card, db) && saved;
  return saved;
}

bool SQLManager::executeDeleteUserConnectionOpenDB(const KTUserConnection& connection, Database& db) {
  bool deleted = db.executeUpdate("DELETE FROM kestroval_connection WHERE user_id = ?", {connection.userID});
  // Only this person's cards go: a card id alone could also name a card of the user or of someone else.
  for (const auto& card : connection.cards) {
    deleted = db.executeUpdate("DELETE FROM kestroval_card WHERE guid = ? AND user_id = ?",
                               {card.cardID, connection.userID}) &&
              deleted;
  }
  return deleted;
}

bool SQLManager::updateOrCreateUserConnections(const std::vector<KTUserConnection>& connections) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    for (const auto& connection : connections) (void)executeUpdateOrCreateConnectionOpenDB(connection, db);
  });
}

bool SQLManager::updateUserConnections(const std::vector<KTUserConnection>& connections) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    for (const auto& connection : connections) {
      const bool gone = connection.state == KTUserConnection::kStateDeleted ||
                        connection.state == KTUserConnection::kStateBlocked;
      if (gone && connection.networkRequestStatus == KTUserConnection::kNetworkSynced) {
        (void)executeDeleteUserConnectionOpenDB(connection, db);
      } else {
        (void)executeUpdateOrCreateConnectionOpenDB(connection, db);
      }
    }
  });
}

bool SQLManager::deleteUserConnections(const std::vector<KTUserConnection>& connections) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    for (const auto& connection : connections) (void)executeDeleteUserConnectionOpenDB(connection, db);
  });
}

bool SQLManager::clearUserConnections(const KTUser& user) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.executeUpdate("DELETE FROM kestroval_connection");
    if (!user.userID.empty()) (void)db.executeUpdate("DELETE FROM kestroval_card WHERE user_id <> ?", {user.userID});
  });
}

// ---- time stamps

double SQLManager::getTimestampForTypeObjectIDUserID(std::string_view type, const std::optional<std::string>& objectId,
                                                     const std::optional<std::string>& userId) {
  double timestamp = 0;
  // A failed read is logged and answers 0, as for a missing row.
  bool ok = openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    timestamp = executeGetTimestampForTypeObjectIDUserIDOpenDB(type, objectId, userId, db);
  });
  return ok ? timestamp : 0;
}

double SQLManager::executeGetTimestampForTypeObjectIDUserIDOpenDB(std::string_view type,
                                                                  const std::optional<std::string>& objectId,
                                                                  const std::optional<std::string>& userId,
                                                                  Database& db) {
  std::string table;
  if (type == "card") table = "kestroval_card";
  if (type == "connection") table = "kestroval_connection";
  if (table.empty()) return 0;
  std::string sql = "SELECT client_timestamp FROM " + table;
  SQLArguments arguments;
  if (objectId && userId) {
    sql += " WHERE guid = ? AND user_id = ?";
    arguments = {*objectId, *userId};
  } else if (objectId) {
    sql += " WHERE guid = ?";
    arguments = {*objectId};
  } else if (userId) {
    sql += " WHERE user_id = ?";
    arguments = {*userId};
  }
  double timestamp = 0;
  // A failure is counted on the connection, where the caller's frame or transaction sees it.
  (void)db.forFirstRow(sql, arguments, [&](const ResultSet& rows) { timestamp = rows.doubleForColumnIndex(0); });
  return timestamp;
}

}  // namespace kestroval
