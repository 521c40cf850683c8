#include "data/KTAccountProvider.h"

#include <nlohmann/json.hpp>

#include "data/ResultSet.h"

namespace kestroval {

KTAccountProvider::KTAccountProvider(const platform::Value& info)
    : name(platform::stringForKey(info, "name")),
      uuid(platform::stringForKey(info, "uuid")),
      provider(platform::stringForKey(info, "provider")),
      url(platform::stringForKey(info, "url")) {}

KTAccountProvider KTAccountProvider::modelFromResultSet(const ResultSet& rows) {
  KTAccountProvider account;
  account.name = rows.stringForColumn("name").value_or("");
  account.uuid = rows.stringForColumn("uuid").value_or("");
  account.provider = rows.stringForColumn("provider").value_or("");
  account.url = rows.stringForColumn("url").value_or("");
  return account;
}

platform::Value KTAccountProvider::providerToDict() const {
  return {{"name", name}, {"uuid", uuid}, {"provider", provider}, {"url", url}};
}

}  // namespace kestroval
