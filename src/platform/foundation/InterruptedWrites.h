#pragma once
// What a killed process leaves of a write it never finished, and the pass at start that clears it away.
//
// Atomic writes leave ".<name>.tmp-XXXXXX" files beside their target. Extractions leave
// ".<name>.staging-XXXXXX" folders (incomplete: dropped, the old files stay) and ".<name>.ready-XXXXXX"
// folders (complete and synced: their files are moved into the folder <name> beside them, finishing the
// swap). A folder replaced as a whole is first moved aside as ".<name>.discard-XXXXXX", dropped once its
// successor is in place (or at the next start). A writer holds an exclusive lock on its temporary file or folder while it works, so the pass
// leaves alone whatever a live writer, in this process or another, is busy with.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class InterruptedWrites {
 public:
  enum class Kind { Temporary, Staging, Ready, Discarded };

  // The mkstemp/mkdtemp pattern of a leftover of this kind for target, in target's folder.
  static std::filesystem::path pattern(const std::filesystem::path& target, Kind kind);
  // The kind of leftover a file name stands for, if any.
  static std::optional<Kind> kindOf(std::string_view fileName);
  // The ready name of a staging folder made from pattern(target, Kind::Staging).
  static std::filesystem::path readyPathForStaging(const std::filesystem::path& staging);

  // Takes the busy lock on an open file or folder; false when another holder has it.
  static bool markBusy(int fd);

  struct Recovery {
    int removed = 0;   // temporaries and staging folders dropped
    int finished = 0;  // ready folders moved into their targets
  };
  // Walks folder (links are not followed) and clears every leftover that no live writer holds.
  static Recovery recover(const std::filesystem::path& folder);

  // Moves what a ready folder holds into its target, replacing files of the same name and merging
  // folders, then removes the ready folder. Safe to repeat after a crash half way.
  static bool finishSwap(const std::filesystem::path& ready);
};

}  // namespace platform
