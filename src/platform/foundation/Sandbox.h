#pragma once
// The application's home: Documents/, Library/Caches/, tmp/ and the read-only bundle resources.
// The executable uses $XDG_DATA_HOME/kestroval; each test points the home at a fresh folder.
// Choosing the home is the start of its use: writes a killed run left unfinished are cleared then.
#include <filesystem>
#include <string>

namespace platform {

class Sandbox {
 public:
  static std::filesystem::path home();
  static std::filesystem::path documents();
  static std::filesystem::path library();
  static std::filesystem::path caches();
  static std::filesystem::path tmp();
  // Folder of the application's bundle resources (Info.plist, KTAPI.strings, images, zips).
  static std::filesystem::path resources();
  // Whether path names a place of the chosen home (false while none is chosen), the resources excepted
  // wherever they lie. Decided on the names alone: the places the application reads are named from the
  // home's own folders.
  static bool holds(const std::filesystem::path& path);

  // The home chosen so far, empty while none is (choosing none, unlike home()).
  static std::filesystem::path chosenHome();
  // How a log line names a place: within the chosen home by its place in it ("Documents/103/guide.db"),
  // anything else as it is.
  static std::string placeInHome(const std::filesystem::path& path);

  // Points the home at a folder, creates Documents, Library/Caches and tmp in it, and clears what a
  // killed run left half written there (InterruptedWrites::recover), without walking into the guides'
  // folders.
  static void setHome(const std::filesystem::path& home);
  static void setResources(const std::filesystem::path& resources);
  // The default home: $XDG_DATA_HOME/kestroval, else ~/.local/share/kestroval.
  static std::filesystem::path defaultHome();
};

}  // namespace platform
