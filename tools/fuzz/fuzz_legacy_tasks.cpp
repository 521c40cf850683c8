// The legacy task store as an earlier version left it in the application's keyed archive: the archive's
// bytes are read as the data controller reads them, the store is decoded from its entry, written back and
// decoded again (the second reading must give the same store), and its tasks are walked as the to-do data
// copy walks them.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string_view>

#include "data/OVTaskManager.h"
#include "platform/foundation/KeyedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto root = platform::KeyedArchive::unarchiveObjectWithData(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!root) return 0;
  platform::Value entry = root->is_object() && root->contains("taskManager") ? (*root)["taskManager"] : *root;
  auto store = kestroval::OVTaskManager::initWithCoder(entry);
  const platform::Value written = store->encodeWithCoder();
  if (kestroval::OVTaskManager::initWithCoder(written)->encodeWithCoder() != written) std::abort();
  size_t tasks = 0;
  for (const auto& [guideId, guideTasks] : store->dataToMigrate()) {
    for (const auto& [taskId, task] : guideTasks) tasks += task.name ? task.name->size() : 0;
  }
  (void)tasks;
  return 0;
}
