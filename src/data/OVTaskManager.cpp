#include "data/OVTaskManager.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "platform/foundation/NotificationCenter.h"

namespace kestroval {

namespace {

// A whole number from the archive: a number or decimal text, nothing else.
std::optional<int64_t> archivedInteger(const platform::Value& value) {
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number_float()) {
    // Only a number that a whole number can hold (converting any other is undefined); a fraction is cut.
    const double number = value.get<double>();
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) return std::nullopt;
    return static_cast<int64_t>(number);
  }
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty() || text.size() > 19) return std::nullopt;
    for (char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    int64_t number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) return std::nullopt;  // too large
    return number;
  }
  return std::nullopt;
}

std::optional<int64_t> archivedIntegerForKey(const platform::Value& coder, const char* key) {
  auto it = coder.find(key);
  return it == coder.end() ? std::nullopt : archivedInteger(*it);
}

std::optional<std::string> archivedTextForKey(const platform::Value& coder, const char* key) {
  auto it = coder.find(key);
  if (it == coder.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// ---- Attachment

Attachment Attachment::attachmentWithTypeItemIdDisplayText(std::string type, int64_t itemId, std::string displayText) {
  return Attachment{std::move(type), itemId, std::move(displayText)};
}

Attachment Attachment::attachmentWithTypeItemId(std::string type, int64_t itemId) {
  return Attachment{std::move(type), itemId, std::nullopt};
}

std::optional<Attachment> Attachment::initWithCoder(const platform::Value& coder) {
  if (!coder.is_object()) return std::nullopt;
  return Attachment{archivedTextForKey(coder, "type"), archivedIntegerForKey(coder, "itemId"),
                    archivedTextForKey(coder, "displayText")};
}

platform::Value Attachment::encodeWithCoder() const {
  platform::Value coder = platform::Value::object();
  if (type) coder["type"] = *type;
  if (itemId) coder["itemId"] = *itemId;
  if (displayText) coder["displayText"] = *displayText;
  return coder;
}

// ---- Task

std::optional<Task> Task::initWithCoder(const platform::Value& coder) {
  if (!coder.is_object()) return std::nullopt;
  Task task;
  task.id = archivedIntegerForKey(coder, "id").value_or(0);
  task.name = archivedTextForKey(coder, "name");
  task.description = archivedTextForKey(coder, "description");
  if (auto it = coder.find("attachment"); it != coder.end()) task.attachment = Attachment::initWithCoder(*it);
  // Written as a flag: any non-zero value reads back as done.
  task.state = archivedIntegerForKey(coder, "state").value_or(0) != 0 ? 1 : 0;
  return task;
}

platform::Value Task::encodeWithCoder() const {
  platform::Value coder = {{"id", id}, {"state", state != 0}};
  if (name) coder["name"] = *name;
  if (description) coder["description"] = *description;
  if (attachment) coder["attachment"] = attachment->encodeWithCoder();
  return coder;
}

// ---- the store

std::shared_ptr<OVTaskManager> OVTaskManager::initWithCoder(const platform::Value& coder) {
  auto manager = std::make_shared<OVTaskManager>();
  if (!coder.is_object()) return manager;
  manager->lastInsertId_ = archivedIntegerForKey(coder, "lastInsertId");
  auto data = coder.find("taskData");
  if (data == coder.end() || !data->is_object()) return manager;
  for (const auto& [guideKey, guideTasks] : data->items()) {
    auto guideId = archivedInteger(platform::Value(guideKey));
    if (!guideId || !guideTasks.is_object()) continue;
    auto& tasks = manager->taskData_[*guideId];
    for (const auto& [taskKey, archived] : guideTasks.items()) {
      auto key = archivedInteger(platform::Value(taskKey));
      auto task = Task::initWithCoder(archived);
      if (!key || !task) continue;
      // A task without its own id takes the one it is stored under.
      if (!archived.contains("id")) task->id = *key;
      tasks[*key] = std::move(*task);
    }
    if (tasks.empty()) manager->taskData_.erase(*guideId);
  }
  return manager;
}

platform::Value OVTaskManager::encodeWithCoder() const {
  std::lock_guard lock(mutex_);
  platform::Value data = platform::Value::object();
  for (const auto& [guideId, tasks] : taskData_) {
    platform::Value guideTasks = platform::Value::object();
    for (const auto& [taskId, task] : tasks) guideTasks[std::to_string(taskId)] = task.encodeWithCoder();
    data[std::to_string(guideId)] = std::move(guideTasks);
  }
  platform::Value coder = {{"taskData", std::move(data)}};
  if (lastInsertId_) coder["lastInsertId"] = *lastInsertId_;
  return coder;
}

OVTaskManager::TaskData OVTaskManager::dataToMigrate() const {
  std::lock_guard lock(mutex_);
  return taskData_;
}

std::optional<int64_t> OVTaskManager::lastInsertId() const {
  std::lock_guard lock(mutex_);
  return lastInsertId_;
}

std::optional<int64_t> OVTaskManager::currentGuideId() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide) return std::nullopt;
  return guide->guideId();
}

int64_t OVTaskManager::nextInsertId() {
  std::lock_guard lock(mutex_);
  lastInsertId_ = lastInsertId_.value_or(0) + 1;
  return *lastInsertId_;
}

std::optional<Task> OVTaskManager::createTaskWithNameDescriptionAttachment(std::string name, std::string description,
                                                                          std::optional<Attachment> attachment) {
  auto guideId = currentGuideId();
  if (!guideId) return std::nullopt;
  Task task;
  task.id = nextInsertId();
  task.name = std::move(name);
  task.description = std::move(description);
  task.attachment = std::move(attachment);
  {
    std::lock_guard lock(mutex_);
    taskData_[*guideId][task.id] = task;
  }
  postDataChangedMessage();
  return task;
}

std::optional<Task> OVTaskManager::editTaskIdWithNameDescriptionAttachment(int64_t taskId, std::string name,
                                                                          std::string description,
                                                                          std::optional<Attachment> attachment) {
  auto guideId = currentGuideId();
  if (!guideId) return std::nullopt;
  Task edited;
  {
    std::lock_guard lock(mutex_);
    auto guide = taskData_.find(*guideId);
    if (guide == taskData_.end()) return std::nullopt;
    auto it = guide->second.find(taskId);
    if (it == guide->second.end()) return std::nullopt;
    it->second.name = std::move(name);
    it->second.description = std::move(description);
    it->second.attachment = std::move(attachment);
    edited = it->second;
  }
  postDataChangedMessage();
  return edited;
}

std::optional<Task> OVTaskManager::findTaskWithMatchingAttachment(const Attachment& attachment) const {
  auto guideId = currentGuideId();
  if (!guideId) return std::nullopt;
  std::lock_guard lock(mutex_);
  auto guide = taskData_.find(*guideId);
  if (guide == taskData_.end()) return std::nullopt;
  for (const auto& [id, task] : guide->second) {
    if (task.attachment && task.attachment->isEqualToAttachment(attachment)) return task;
  }
  return std::nullopt;
}

void OVTaskManager::removeTask(const Task& task) { removeTaskWithId(task.id); }

void OVTaskManager::removeTaskWithId(int64_t taskId) {
  if (auto guideId = currentGuideId()) {
    std::lock_guard lock(mutex_);
    auto guide = taskData_.find(*guideId);
    if (guide != taskData_.end()) {
      guide->second.erase(taskId);
      if (guide->second.empty()) taskData_.erase(guide);
    }
  }
  // Also for an id that was not there: the observers do not tell the cases apart.
  postDataChangedMessage();
}

void OVTaskManager::removeCompletedTasks() {
  if (auto guideId = currentGuideId()) {
    std::lock_guard lock(mutex_);
    auto guide = taskData_.find(*guideId);
    if (guide != taskData_.end()) {
      std::erase_if(guide->second, [](const auto& entry) { return entry.second.state == 1; });
      if (guide->second.empty()) taskData_.erase(guide);
    }
  }
  postDataChangedMessage();
}

std::vector<Task> OVTaskManager::tasks() const {
  std::vector<Task> found;
  auto guideId = currentGuideId();
  if (!guideId) return found;
  std::lock_guard lock(mutex_);
  auto guide = taskData_.find(*guideId);
  if (guide == taskData_.end()) return found;
  for (const auto& [id, task] : guide->second) found.push_back(task);
  return found;
}

void OVTaskManager::postDataChangedMessage() const {
  platform::NotificationCenter::defaultCenter().post(TasksChangedNotification);
}

}  // namespace kestroval
