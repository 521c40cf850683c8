#pragma once
// Short sounds made from a file and played by id. The desktop stand-in plays nothing aloud; it keeps the
// ids played so that a screen's beep can be checked.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

class SystemSound {
 public:
  // 0 when no file exists at the path.
  static uint32_t createSystemSoundID(const std::filesystem::path& path);
  static void playSystemSound(uint32_t soundID);
  static void disposeSystemSoundID(uint32_t soundID);
  static std::filesystem::path pathOfSound(uint32_t soundID);
  static std::vector<uint32_t> playedSounds();
  static void reset();
};

}  // namespace platform
