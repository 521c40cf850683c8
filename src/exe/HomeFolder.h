#pragma once
// The home folder the application is about to use: made when missing (mode 0700; an existing folder
// keeps its mode), and proved writable before any of it is touched (a home that cannot be written is refused at start, with its contents left as they are).
#include <filesystem>
#include <optional>
#include <string>

namespace kestroval {

class HomeFolder {
 public:
  // Why the folder cannot serve as a home, or nullopt when it can.
  static std::optional<std::string> problemWith(const std::filesystem::path& folder);
};

}  // namespace kestroval
