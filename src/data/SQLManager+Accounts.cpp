// The signed-in user, linked accounts, contact cards and connections in the application database.
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/internal/UserDataRows.h"

namespace kestroval {

namespace {

std::vector<KTAccountProvider> readAccounts(Database& db) {
  std::vector<KTAccountProvider> accounts;
  auto rows = db.executeQuery("SELECT * FROM kestroval_account");
  while (rows && rows->next()) accounts.push_back(KTAccountProvider::modelFromResultSet(*rows));
  return accounts;
}

std::vector<KTUserCard> readCards(Database& db, std::string_view sql, const SQLArguments& arguments) {
  std::vector<KTUserCard> cards;
  auto rows = db.executeQuery(sql, arguments);
  while (rows && rows->next()) cards.push_back(KTUserCard::modelFromResultSet(*rows));
  return cards;
}

}  // namespace

namespace internal {

std::vector<KTUserCard> readCardsForUser(Database& db, const std::string& userId) {
  return readCards(db, "SELECT * FROM kestroval_card WHERE user_id = ?", {userId});
}

std::vector<KTUserConnection> readConnections(Database& db, std::string_view sql, const SQLArguments& arguments) {
  std::vector<KTUserConnection> connections;
  auto rows = db.executeQuery(sql, arguments);
  while (rows && rows->next()) connections.push_back(KTUserConnection::modelFromResultSet(*rows));
  rows.reset();
  for (auto& connection : connections) {
    if (connection.state == KTUserConnection::kStateActive) connection.cards = readCardsForUser(db, connection.userID);
  }
  return connections;
}

}  // namespace internal

// ---- user

void SQLManager::saveUser(const KTUser& user) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate(
        "INSERT INTO kestroval_user (user_id, first_name, last_name, gender, profile_image, cover_image) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {user.userID, user.firstName, user.lastName, user.gender, user.profileImageURL, user.coverImageURL});
    for (const auto& account : user.accounts) {
      db.executeUpdate("INSERT INTO kestroval_account (uuid, name, provider, url) VALUES (?, ?, ?, ?)",
                       {account.uuid, account.name, account.provider, account.url});
    }
    for (const auto& card : user.cards) executeCardUpdateOrCreateOpenDB(card, db);
  });
}

void SQLManager::updateUser(const KTUser& user) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate(
        "UPDATE kestroval_user SET first_name = ?, last_name = ?, gender = ?, profile_image = ?, cover_image = ? "
        "WHERE user_id = ?",
        {user.firstName, user.lastName, user.gender, user.profileImageURL, user.coverImageURL, user.userID});
    for (const auto& card : user.cards) executeCardUpdateOrCreateOpenDB(card, db);
  });
}

std::optional<KTUser> SQLManager::getCurrentUser() {
  std::optional<KTUser> user;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    auto rows = db.executeQuery("SELECT * FROM kestroval_user");
    if (!rows || !rows->next()) return;
    user = KTUser::modelFromResultSet(*rows);
    rows.reset();
    user->accounts = readAccounts(db);
    user->cards = internal::readCardsForUser(db, user->userID);
  });
  return user;
}

void SQLManager::clearUserTable(const KTUser& user) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate("DELETE FROM kestroval_card WHERE user_id = ?", {user.userID});
    db.executeUpdate("DELETE FROM kestroval_user");
    db.executeUpdate("DELETE FROM kestroval_account");
    db.executeUpdate("DELETE FROM kestroval_event_connection");
  });
}

// ---- accounts

std::vector<KTAccountProvider> SQLManager::getAccounts() {
  std::vector<KTAccountProvider> accounts;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) { accounts = readAccounts(db); });
  return accounts;
}

void SQLManager::saveAccountProvider(const KTAccountProvider& account) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate("INSERT INTO kestroval_account (uuid, name, provider, url) VALUES (?, ?, ?, ?)",
                     {account.uuid, account.name, account.provider, account.url});
  });
}

void SQLManager::deleteAccountProvider(const KTAccountProvider& account) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate("DELETE FROM kestroval_account WHERE uuid = ? AND provider = ?", {account.uuid, account.provider});
  });
}

void SQLManager::updateAccountProvider(const KTAccountProvider& account) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate("UPDATE kestroval_account SET uuid = ?, name = ?, url = ? WHERE provider = ?",
                     {account.uuid, account.name, account.url, account.provider});
  });
}

// ---- cards

std::vector<KTUserCard> SQLManager::getCardsForUser(const std::string& userId) {
  std::vector<KTUserCard> cards;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) { cards = internal::readCardsForUser(db, userId); });
  return cards;
}

std::optional<KTUserCard> SQLManager::getCardWithIDUserID(const std::string& cardId, const std::string& userId) {
  std::optional<KTUserCard> card;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    auto cards = readCards(db, "SELECT * FROM kestroval_card WHERE guid = ? AND user_id = ?", {cardId, userId});
    if (!cards.empty()) card = std::move(cards.front());
  });
  return card;
}

bool SQLManager::doesCardExistForUser(const std::string& cardId, const std::string& userId) {
  bool exists = false;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) { exists = executeDoesCardExistForUserDb(cardId, userId, db); });
  return exists;
}

void SQLManager::updateOrCreateCard(const KTUserCard& card) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) { executeCardUpdateOrCreateOpenDB(card, db); });
}

void SQLManager::deleteCard(const KTUserCard& card) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) { executeCardDeleteOpenDB(card, db); });
}

std::vector<KTUserCard> SQLManager::getPendingCardsWithStatusForUser(int status, const std::string& userId) {
  std::vector<KTUserCard> cards;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    cards = readCards(db, "SELECT * FROM kestroval_card WHERE network_request_status = ? AND user_id = ?",
                      {status, userId});
  });
  return cards;
}

bool SQLManager::executeDoesCardExistForUserDb(const std::string& cardId, const std::string& userId, Database& db) {
  auto rows = db.executeQuery("SELECT COUNT(*) FROM kestroval_card WHERE guid = ? AND user_id = ?", {cardId, userId});
  return rows && rows->next() && rows->intForColumnIndex(0) != 0;
}

void SQLManager::executeCardUpdateOrCreateOpenDB(const KTUserCard& card, Database& db) {
  if (executeDoesCardExistForUserDb(card.cardID, card.userID, db)) {
    // A reply older than the stored change must not overwrite it.
    const double stored = executeGetTimestampForTypeObjectIDUserIDOpenDB("card", card.cardID, card.userID, db);
    if (card.timestamp < stored) return;
    if (card.deleted) {
      executeCardDeleteOpenDB(card, db);
    } else {
      executeCardUpdateOpenDB(card, db);
    }
  } else if (!card.deleted) {
    executeCardCreateOpenDB(card, db);
  }
}

void SQLManager::executeCardCreateOpenDB(const KTUserCard& card, Database& db) {
  db.executeUpdate(
      "INSERT INTO kestroval_card (guid, user_id, title, company, image, email, phone, website, facebook, twitter, "
      "linkedin, google, pending_state, network_request_status, client_timestamp) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {card.cardID, card.userID, card.title, card.company, card.imageURL, card.email, card.phone, card.website,
       card.jsonForAccountProvider("facebook"), card.jsonForAccountProvider("twitter"),
       card.jsonForAccountProvider("linkedin"), card.jsonForAccountProvider("google"), card.pendingState,
       card.networkRequestStatus, card.timestamp});
}

void SQLManager::executeCardUpdateOpenDB(const KTUserCard& card, Database& db) {
  db.executeUpdate(
      "UPDATE kestroval_card SET title = ?, company = ?, image = ?, email = ?, phone = ?, website = ?, facebook = ?, "
      "twitter = ?, linkedin = ?, google = ?, network_request_status = ?, pending_state = ?, client_timestamp = ? "
      "WHERE guid = ? AND user_id = ?",
      {card.title, card.company, card.imageURL, card.email, card.phone, card.website,
       card.jsonForAccountProvider("facebook"), card.jsonForAccountProvider("twitter"),
       card.jsonForAccountProvider("linkedin"), card.jsonForAccountProvider("google"), card.networkRequestStatus,
       card.pendingState, card.timestamp, card.cardID, card.userID});
}

void SQLManager::executeCardDeleteOpenDB(const KTUserCard& card, Database& db) {
  db.executeUpdate("DELETE FROM kestroval_card WHERE guid = ? AND user_id = ?", {card.cardID, card.userID});
}

void SQLManager::executeDeleteCardOpenDB(const KTUserCard& card, Database& db) {
  db.executeUpdate("DELETE FROM kestroval_card WHERE guid = ?", {card.cardID});
}

// ---- connections

std::optional<KTUserConnection> SQLManager::getUserConnectionWithID(const std::string& userId) {
  std::optional<KTUserConnection> connection;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    auto found = internal::readConnections(db, "SELECT * FROM kestroval_connection WHERE user_id = ?", {userId});
    if (!found.empty()) connection = std::move(found.front());
  });
  return connection;
}

std::vector<KTUserConnection> SQLManager::getActiveOrInboundUserConnectionRequests() {
  std::vector<KTUserConnection> connections;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    connections = internal::readConnections(
        db,
        "SELECT * FROM kestroval_connection WHERE state = 1 OR state = 2 "
        "ORDER BY IFNULL(last_name, '') || IFNULL(first_name, '') COLLATE NOCASE ASC",
        {});
  });
  return connections;
}

std::vector<KTUserConnection> SQLManager::getUserConnectionRequestsWithStatus(int status) {
  std::vector<KTUserConnection> connections;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    connections = internal::readConnections(
        db,
        "SELECT * FROM kestroval_connection WHERE network_request_status = ? "
        "ORDER BY IFNULL(last_name, '') || IFNULL(first_name, '') COLLATE NOCASE ASC",
        {status});
  });
  return connections;
}

int SQLManager::getNumberOfInboundConnections() {
  int count = 0;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    auto rows = db.executeQuery("SELECT COUNT(*) FROM kestroval_connection WHERE state = 2");
    if (rows && rows->next()) count = rows->intForColumnIndex(0);
  });
  return count;
}

void SQLManager::executeUpdateOrCreateConnectionOpenDB(const KTUserConnection& c, Database& db) {
  db.executeUpdate(
      "REPLACE INTO kestroval_connection (user_id, first_name, last_name, gender, subtitle, profile_image, "
      "cover_image, state, network_request_status, card_id, guide_id, pending_state, client_timestamp) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {c.userID, c.firstName, c.lastName, c.gender, c.note, c.avatarURL, c.coverURL, c.state, c.networkRequestStatus,
       c.cardID, c.guideID, c.pendingState, c.timestamp});
  for (const auto& card : c.cards) executeCardUpdateOrCreateOpenDB(card, db);
}

void SQLManager::executeDeleteUserConnectionOpenDB(const KTUserConnection& connection, Database& db) {
  db.executeUpdate("DELETE FROM kestroval_connection WHERE user_id = ?", {connection.userID});
  // Only this person's cards go: a card id alone could also name a card of the user or of someone else.
  for (const auto& card : connection.cards) {
    db.executeUpdate("DELETE FROM kestroval_card WHERE guid = ? AND user_id = ?", {card.cardID, connection.userID});
  }
}

void SQLManager::updateOrCreateUserConnections(const std::vector<KTUserConnection>& connections) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    for (const auto& connection : connections) executeUpdateOrCreateConnectionOpenDB(connection, db);
  });
}

void SQLManager::updateUserConnections(const std::vector<KTUserConnection>& connections) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    for (const auto& connection : connections) {
      const bool gone = connection.state == KTUserConnection::kStateDeleted ||
                        connection.state == KTUserConnection::kStateBlocked;
      if (gone && connection.networkRequestStatus == KTUserConnection::kNetworkSynced) {
        executeDeleteUserConnectionOpenDB(connection, db);
      } else {
        executeUpdateOrCreateConnectionOpenDB(connection, db);
      }
    }
  });
}

void SQLManager::deleteUserConnections(const std::vector<KTUserConnection>& connections) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    for (const auto& connection : connections) executeDeleteUserConnectionOpenDB(connection, db);
  });
}

void SQLManager::clearUserConnections(const KTUser& user) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate("DELETE FROM kestroval_connection");
    if (!user.userID.empty()) db.executeUpdate("DELETE FROM kestroval_card WHERE user_id <> ?", {user.userID});
  });
}

// ---- time stamps

double SQLManager::getTimestampForTypeObjectIDUserID(std::string_view type, const std::optional<std::string>& objectId,
                                                     const std::optional<std::string>& userId) {
  double timestamp = 0;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    timestamp = executeGetTimestampForTypeObjectIDUserIDOpenDB(type, objectId, userId, db);
  });
  return timestamp;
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
  auto rows = db.executeQuery(sql, arguments);
  return rows && rows->next() ? rows->doubleForColumnIndex(0) : 0;
}

}  // namespace kestroval
