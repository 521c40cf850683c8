#pragma once
// A fresh application home for a fuzz process, and a file in it holding the fuzzer's input.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/Sandbox.h"

namespace fuzz {

inline const std::filesystem::path& home() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("kestroval-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    platform::Sandbox::setHome(path);
    return path;
  }();
  return folder;
}

inline void writeInput(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
