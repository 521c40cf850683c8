#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform {

Notification::Notification(std::string name, const void* sender, Value userInfo)
    : name(std::move(name)), sender(sender), userInfo_(std::make_shared<const Value>(std::move(userInfo))) {}

const Value& Notification::userInfo() const {
  static const Value none;
  return userInfo_ ? *userInfo_ : none;
}

namespace {

struct Observer {
  std::string name;
  const void* sender = nullptr;
  NotificationCenter::Block block;
  // Cleared on removal, so an observer removed by an earlier one during the same post is skipped.
  std::atomic<bool> active{true};
};

}  // namespace

struct NotificationCenter::Impl {
  std::mutex mutex;
  uint64_t nextId = 1;
  std::map<uint64_t, std::shared_ptr<Observer>> observers;  // ordered by id: delivery in the order added

  void remove(uint64_t id) {
    std::shared_ptr<Observer> removed;  // its block is released outside the lock
    std::lock_guard lock(mutex);
    auto it = observers.find(id);
    if (it == observers.end()) return;
    removed = std::move(it->second);
    removed->active = false;
    observers.erase(it);
  }
};

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter();  // outlives every token
  return *center;
}

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) {}

NotificationCenter::~NotificationCenter() = default;

std::shared_ptr<NotificationCenter::Token> NotificationCenter::addObserver(const std::string& name,
                                                                        const void* sender, Block block) {
  auto observer = std::make_shared<Observer>();
  observer->name = name;
  observer->sender = sender;
  observer->block = std::move(block);
  auto token = std::make_shared<Token>();
  token->center_ = impl_;
  std::lock_guard lock(impl_->mutex);
  token->id_ = impl_->nextId++;
  impl_->observers.emplace(token->id_, std::move(observer));
  return token;
}

void NotificationCenter::post(const std::string& name, const void* sender) { post(name, sender, Value()); }

void NotificationCenter::post(const std::string& name, const void* sender, Value userInfo) {
  Notification notification{name, sender, std::move(userInfo)};
  // Delivered from a snapshot taken under the lock and run without it: observers may add and remove
  // observers, or post, while they run.
  std::vector<std::shared_ptr<Observer>> matching;
  {
    std::lock_guard lock(impl_->mutex);
    for (const auto& [id, observer] : impl_->observers) {
      if (!observer->name.empty() && observer->name != name) continue;
      if (observer->sender && observer->sender != sender) continue;
      matching.push_back(observer);
    }
  }
  for (const auto& observer : matching) {
    if (observer->active && observer->block) observer->block(notification);
  }
}

NotificationCenter::Token::~Token() { remove(); }

void NotificationCenter::Token::remove() {
  if (auto center = center_.lock()) center->remove(id_);
  center_.reset();
}

}  // namespace platform
