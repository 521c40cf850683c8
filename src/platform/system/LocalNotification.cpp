#include "platform/system/LocalNotification.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/SharedSlot.h"

namespace platform {

namespace {
bool sameNotification(const LocalNotification& a, const LocalNotification& b) {
  return a.fireDate == b.fireDate && a.alertBody == b.alertBody && a.userInfo == b.userInfo;
}

Value storedNotification(const LocalNotification& n) {
  return Value{{"fireDate", n.fireDate.timeIntervalSince1970()},
               {"alertBody", n.alertBody},
               {"userInfo", n.userInfo},
               {"soundName", n.soundName},
               {"hasAction", n.hasAction}};
}

// A stored entry of the wrong shape is skipped; the others are kept. A user info is a dictionary or
// none, as when it was scheduled.
std::optional<LocalNotification> notificationFromStore(const Value& entry) {
  if (!entry.is_object() || !entry.contains("fireDate") || !entry["fireDate"].is_number()) return std::nullopt;
  LocalNotification n;
  n.fireDate = Date(entry["fireDate"].get<double>());
  if (auto body = entry.find("alertBody"); body != entry.end() && body->is_string()) n.alertBody = body->get<std::string>();
  if (auto info = entry.find("userInfo"); info != entry.end()) {
    if (!info->is_object() && !info->is_null()) return std::nullopt;
    n.userInfo = *info;
  }
  if (auto sound = entry.find("soundName"); sound != entry.end() && sound->is_string()) n.soundName = sound->get<std::string>();
  if (auto action = entry.find("hasAction"); action != entry.end() && action->is_boolean()) n.hasAction = action->get<bool>();
  return n;
}

// Reminders are one per event a person chose: thousands at the most, well under a megabyte. A larger
// file was not written by the scheduler, and reading it whole would stall the launch.
constexpr std::size_t kMostStoreFileBytes = 8 * 1024 * 1024;
}  // namespace

LocalNotificationScheduler& LocalNotificationScheduler::sharedScheduler() {
  static SharedSlot<LocalNotificationScheduler> slot;
  return slot.get();
}

void LocalNotificationScheduler::scheduleLocalNotification(const LocalNotification& notification) {
  {
    std::lock_guard lock(mutex_);
    scheduled_.push_back(notification);
    save();
  }
  changed();
}

void LocalNotificationScheduler::scheduleLocalNotificationReplacing(const LocalNotification& notification,
                                                                    const Match& replaced) {
  {
    std::lock_guard lock(mutex_);
    if (replaced) std::erase_if(scheduled_, replaced);
    scheduled_.push_back(notification);
    save();
  }
  changed();
}

void LocalNotificationScheduler::cancelLocalNotification(const LocalNotification& notification) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(scheduled_, [&](const LocalNotification& n) { return sameNotification(n, notification); });
    save();
  }
  changed();
}

size_t LocalNotificationScheduler::cancelLocalNotificationsMatching(const Match& match) {
  if (!match) return 0;
  size_t removed = 0;
  {
    std::lock_guard lock(mutex_);
    removed = std::erase_if(scheduled_, match);
    if (removed) save();
  }
  if (removed) changed();
  return removed;
}

void LocalNotificationScheduler::cancelAllLocalNotifications() {
  {
    std::lock_guard lock(mutex_);
    scheduled_.clear();
    save();
  }
  changed();
}

std::vector<LocalNotification> LocalNotificationScheduler::scheduledLocalNotifications() const {
  std::lock_guard lock(mutex_);
  return scheduled_;
}

void LocalNotificationScheduler::setStoreFile(std::filesystem::path file) {
  {
    std::lock_guard lock(mutex_);
    storeFile_ = std::move(file);
    // Only a plain file of the user's is read; anything else there, or a file far larger than the
    // scheduler writes, is kept aside and the launch goes on with no reminders.
    auto text = storeFile_.empty() ? std::nullopt
                                   : RegularFileAtPlace::read(storeFile_, kMostStoreFileBytes, "the scheduled reminders file");
    auto stored = text ? parseJSON(*text) : std::nullopt;
    size_t skipped = 0;
    if (stored && stored->is_array()) {
      for (const auto& entry : *stored) {
        if (auto n = notificationFromStore(entry)) {
          scheduled_.push_back(std::move(*n));
        } else {
          ++skipped;
        }
      }
    } else if (text) {
      KT_LOG("the scheduled reminders file is no list; starting with none of it");
    }
    if (skipped > 0) KT_LOG("skipped " + std::to_string(skipped) + " scheduled reminders of another shape");
    save();
  }
  changed();
}

std::vector<LocalNotification> LocalNotificationScheduler::takeDueLocalNotifications(double now) {
  std::vector<LocalNotification> due;
  {
    std::lock_guard lock(mutex_);
    for (const auto& n : scheduled_) {
      if (n.fireDate.timeIntervalSince1970() <= now) due.push_back(n);
    }
    if (due.empty()) return due;
    std::erase_if(scheduled_, [now](const LocalNotification& n) { return n.fireDate.timeIntervalSince1970() <= now; });
    save();
  }
  std::stable_sort(due.begin(), due.end(), [](const LocalNotification& a, const LocalNotification& b) {
    return a.fireDate.timeIntervalSince1970() < b.fireDate.timeIntervalSince1970();
  });
  changed();
  return due;
}

std::optional<double> LocalNotificationScheduler::nextFireDate() const {
  std::lock_guard lock(mutex_);
  std::optional<double> next;
  for (const auto& n : scheduled_) {
    const double at = n.fireDate.timeIntervalSince1970();
    if (!next || at < *next) next = at;
  }
  return next;
}

void LocalNotificationScheduler::setChangeHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  changeHandler_ = std::move(handler);
}

void LocalNotificationScheduler::save() const {
  if (storeFile_.empty()) return;
  Value list = Value::array();
  for (const auto& n : scheduled_) list.push_back(storedNotification(n));
  auto& files = FileManager::defaultManager();
  files.createDirectoryAtPathWithIntermediateDirectories(storeFile_.parent_path(), true);
  if (!files.writeToFileAtomically(storeFile_, list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) KT_LOG("the scheduled reminders could not be written");
}

void LocalNotificationScheduler::changed() {
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    handler = changeHandler_;
  }
  if (handler) handler();
}

}  // namespace platform
