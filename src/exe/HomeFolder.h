#pragma once
// The home folder a run of the application is about to use: made when missing (mode 0700; an existing
// folder keeps its mode), held for this run alone, and proved writable before any of it is touched. A home
// that cannot be written, or that another run holds, is refused at start with its contents left as they are.
#include <filesystem>
#include <string>
#include <variant>

namespace kestroval {

class HomeFolder {
 public:
  HomeFolder(HomeFolder&& other) noexcept;
  HomeFolder& operator=(HomeFolder&& other) noexcept;
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;
  ~HomeFolder();

  // The folder, claimed for as long as the returned value lives (and no longer than the process: the
  // system drops the claim of a run that crashed), or the one line that says why it cannot serve.
  static std::variant<HomeFolder, std::string> claim(const std::filesystem::path& folder);

 private:
  explicit HomeFolder(int lockedFolder) : lockedFolder_(lockedFolder) {}
  int lockedFolder_ = -1;
};

}  // namespace kestroval
