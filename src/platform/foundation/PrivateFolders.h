#pragma once
// Every folder the application makes is the user's alone (0700), whatever the process's umask: the home
// holds notes, messages, accounts and pictures. Below the home, a folder of the application's own is never
// reached through a link: a link standing at one of those names is kept aside as "<name>.not-a-folder[-N]",
// logged, and a folder made in its place; a file there is the user's and makes the call fail. Above the
// home, links are the person's own (a home kept elsewhere) and followed.
#include <filesystem>

namespace platform {

class PrivateFolders {
 public:
  // Makes folder and every missing folder above it, each made 0700; a link in the way below `home` is
  // kept aside as above. True when folder is a folder afterwards. An empty home judges nothing.
  static bool make(const std::filesystem::path& folder, const std::filesystem::path& home);
  // The same below the home the Sandbox chose (none chosen: nothing is judged).
  static bool make(const std::filesystem::path& folder);
};

}  // namespace platform
