/*
 * Keeps one process-wide table of sound files by id, with a log of the ids played. The methods
 * reach it through soundTable() and hold its mutex while they use it, so calls may come from
 * several threads.
 */
#include "platform/media/SystemSound.h"

#include <map>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

struct SoundTable {
  std::mutex mutex;
  uint32_t nextID = 1;
  std::map<uint32_t, std::filesystem::path> sounds;
  std::vector<uint32_t> played;
};

SoundTable& soundTable() {
  static SoundTable table;
  return table;
}

}  // namespace

uint32_t SystemSound::createSystemSoundID(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return 0;
  auto& table = soundTable();
  std::lock_guard lock(table.mutex);
  // Counting starts at 1, which leaves 0 free as the failure answer. A path registered twice gets
  // two ids.
  uint32_t id = table.nextID++;
  table.sounds[id] = path;
  return id;
}

void SystemSound::playSystemSound(uint32_t soundID) {
  auto& table = soundTable();
  std::lock_guard lock(table.mutex);
  // Unknown or disposed ids are not logged.
  if (table.sounds.count(soundID)) table.played.push_back(soundID);
}

void SystemSound::disposeSystemSoundID(uint32_t soundID) {
  auto& table = soundTable();
  std::lock_guard lock(table.mutex);
  table.sounds.erase(soundID);
}

std::filesystem::path SystemSound::pathOfSound(uint32_t soundID) {
  auto& table = soundTable();
  std::lock_guard lock(table.mutex);
  auto it = table.sounds.find(soundID);
  return it == table.sounds.end() ? std::filesystem::path() : it->second;
}

std::vector<uint32_t> SystemSound::playedSounds() {
  auto& table = soundTable();
  std::lock_guard lock(table.mutex);
  return table.played;
}

void SystemSound::reset() {
  auto& table = soundTable();
  std::lock_guard lock(table.mutex);
  // nextID is kept, so an id from before the reset does not come to name a newer sound.
  table.sounds.clear();
  table.played.clear();
}

}  // namespace platform
