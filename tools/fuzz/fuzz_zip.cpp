// Zip extraction of a downloaded bundle: whatever the archive holds, nothing lands outside the target.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("kestroval-fuzz-zip-" + std::to_string(getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "target");
  {
    std::ofstream out(base / "in.zip", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  (void)platform::Zip::extract(base / "in.zip", base / "target");
  for (const auto& entry : std::filesystem::directory_iterator(base)) {
    auto name = entry.path().filename();
    if (name != "in.zip" && name != "target") __builtin_trap();
  }
  return 0;
}
