#pragma once
// A small store over the open guide's database that follows the current guide by itself: it points at
// Documents/<product identifier>/"guide.db" from "GuideLoaded" to "GuideUnloaded". The path is replaced
// on the thread that posts and read on others, so it is guarded.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"

namespace kestroval {

class Database;

class SQLStore {
 public:
  using Work = std::function<void(Database&)>;

  explicit SQLStore(const std::optional<std::string>& productId = std::nullopt);
  virtual ~SQLStore();
  SQLStore(const SQLStore&) = delete;
  SQLStore& operator=(const SQLStore&) = delete;

  std::optional<std::string> guideDBPath() const;
  std::string appDBPath() const { return appDBPath_; }

  void refreshGuideDBPath(const platform::Notification& notification);
  void clearGuideDBPath(const platform::Notification& notification);

  // A fresh connection per call; without a path, an empty in-memory database on which lookups find
  // nothing. An open failure is logged and the work skipped.
  // False (logged) when the open, any statement of the work or the commit failed.
  [[nodiscard]] bool openDBAndExecuteStatements(const std::optional<std::string>& path, const Work& work);
  [[nodiscard]] bool openDBAndSelectStatements(const std::optional<std::string>& path, const Work& work);
  [[nodiscard]] bool openDBAndExecuteStatementsBeginTransaction(const std::optional<std::string>& path,
                                                                const Work& work, bool transaction);

 private:
  void setGuideDBPath(const std::optional<std::string>& productId);

  mutable std::mutex mutex_;
  std::optional<std::string> guideDBPath_;
  std::string appDBPath_;
  std::shared_ptr<platform::NotificationCenter::Token> loaded_;
  std::shared_ptr<platform::NotificationCenter::Token> unloaded_;
};

}  // namespace kestroval
