#include "data/SQLStore.h"

#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/Transaction.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace kestroval {

SQLStore::SQLStore(const std::optional<std::string>& productId)
    : appDBPath_((platform::Sandbox::documents() / "app.db").string()) {
  setGuideDBPath(productId);
  auto& center = platform::NotificationCenter::defaultCenter();
  loaded_ = center.addObserver(kGuideLoadedNotification, nullptr,
                               [this](const platform::Notification& n) { refreshGuideDBPath(n); });
  unloaded_ = center.addObserver(kGuideUnloadedNotification, nullptr,
                                 [this](const platform::Notification& n) { clearGuideDBPath(n); });
}

SQLStore::~SQLStore() = default;

std::optional<std::string> SQLStore::guideDBPath() const {
  std::lock_guard lock(mutex_);
  return guideDBPath_;
}

void SQLStore::setGuideDBPath(const std::optional<std::string>& productId) {
  std::optional<std::string> path;
  if (productId) path = SQLManager::guidePathWithProductIdentifierDbFileName(*productId, "guide.db");
  std::lock_guard lock(mutex_);
  guideDBPath_ = std::move(path);
}

void SQLStore::refreshGuideDBPath(const platform::Notification& notification) {
  std::optional<std::string> productId;
  if (notification.userInfo().is_object()) {
    auto it = notification.userInfo().find("productID");
    if (it != notification.userInfo().end() && it->is_string()) productId = it->get<std::string>();
  }
  setGuideDBPath(productId);
}

void SQLStore::clearGuideDBPath(const platform::Notification&) { setGuideDBPath(std::nullopt); }

bool SQLStore::openDBAndExecuteStatements(const std::optional<std::string>& path, const Work& work) {
  return openDBAndExecuteStatementsBeginTransaction(path, work, true);
}

bool SQLStore::openDBAndSelectStatements(const std::optional<std::string>& path, const Work& work) {
  return openDBAndExecuteStatementsBeginTransaction(path, work, false);
}

bool SQLStore::openDBAndExecuteStatementsBeginTransaction(const std::optional<std::string>& path, const Work& work,
                                                          bool transaction) {
  Database db(path.value_or(":memory:"));
  // An existing guide file only: a store never creates a guide database.
  if (!db.open(path ? Database::OpenMode::ReadWrite : Database::OpenMode::ReadWriteCreate)) {
    KT_LOG("something wrong with opening the database");
    return false;
  }
  return Transaction::runFrameWork(db, work, transaction);
}

}  // namespace kestroval
