#pragma once
// Readers shared by the application-database operations, on a connection the caller opened.
#include <string>
#include <string_view>
#include <vector>

#include "data/QueryResult.h"
#include "data/SQLArgument.h"

namespace kestroval {
class Database;
struct KTUserCard;
struct KTUserConnection;
}  // namespace kestroval

namespace kestroval::internal {

QueryResult<KTUserCard> readCardsForUser(Database& db, const std::string& userId);
// Connection rows; an active connection also gets the cards its person shared. A failure of any of the
// reads fails the whole list. atMost: a bound on the number of rows, when the caller knows one.
QueryResult<KTUserConnection> readConnections(Database& db, std::string_view sql, const SQLArguments& arguments,
                                              size_t atMost = 0);

}  // namespace kestroval::internal
