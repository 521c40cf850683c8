#pragma once
// Broadcasts by name. A notification is delivered on the posting thread, synchronously, to every
// observer whose name (empty: all) and sender (null: any) match. An observer lives as long as its token.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

struct Notification {
  Notification() = default;
  Notification(std::string name, const void* sender, Value userInfo);

  std::string name;
  const void* sender = nullptr;
  // What was posted with it; null when nothing was.
  const Value& userInfo() const;

 private:
  std::shared_ptr<const Value> userInfo_;
};

class NotificationCenter {
 public:
  using Block = std::function<void(const Notification&)>;
  class Token;

  static NotificationCenter& defaultCenter();
  NotificationCenter();
  ~NotificationCenter();

  // Keep the token: destroying it removes the observer.
  [[nodiscard]] std::shared_ptr<Token> addObserver(const std::string& name, const void* sender, Block block);
  void post(const std::string& name, const void* sender = nullptr);
  void post(const std::string& name, const void* sender, Value userInfo);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

class NotificationCenter::Token {
 public:
  ~Token();
  void remove();

 private:
  friend class NotificationCenter;
  std::weak_ptr<NotificationCenter::Impl> center_;
  uint64_t id_ = 0;
};

}  // namespace platform
