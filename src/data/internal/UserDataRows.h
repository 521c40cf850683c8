#pragma once
// Readers shared by the application-database operations, on a connection the caller opened.
#include <string>
#include <string_view>
#include <vector>

#include "data/SQLArgument.h"

namespace kestroval {
class Database;
struct KTUserCard;
struct KTUserConnection;
}  // namespace kestroval

namespace kestroval::internal {

std::vector<KTUserCard> readCardsForUser(Database& db, const std::string& userId);
// Connection rows; an active connection also gets the cards its person shared.
std::vector<KTUserConnection> readConnections(Database& db, std::string_view sql, const SQLArguments& arguments);

}  // namespace kestroval::internal
