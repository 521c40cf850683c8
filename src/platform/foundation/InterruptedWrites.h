#pragma once
// What a killed process leaves of a write it never finished, and the pass at start that clears it away.
//
// Atomic writes leave ".<name>.tmp-XXXXXX" files beside their target. Extractions leave
// ".<name>.staging-XXXXXX" folders (incomplete: dropped, the old files stay) and ".<name>.ready-XXXXXX"
// folders (complete and synced: their files are moved into the folder <name> beside them, finishing the
// swap). A folder replaced as a whole is assembled in a staging folder too, renamed
// ".<name>.replace-XXXXXX" once complete (it then takes the place of <name> whole, as the uninterrupted
// replacement would), and the old folder is moved aside as ".<name>.discard-XXXXXX", dropped once its
// successor is in place (or at the next start). A writer holds an exclusive lock on its temporary file or
// folder while it works, so the pass leaves alone whatever a live writer, in this process or another, is
// busy with.
//
// These names are the application's own: content from outside (an archive entry, a manifest's file name)
// that looks like one is refused before it reaches the disk (isReservedName), and the pass never walks
// into folders of such content.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class InterruptedWrites {
 public:
  enum class Kind { Temporary, Staging, Ready, Replacement, Discarded };

  // The mkstemp/mkdtemp pattern of a leftover of this kind for target, in target's folder.
  static std::filesystem::path pattern(const std::filesystem::path& target, Kind kind);
  // The kind of leftover a file name stands for, if any.
  static std::optional<Kind> kindOf(std::string_view fileName);
  // True for a name that the pass would take for a leftover: never a name of content from outside.
  static bool isReservedName(std::string_view fileName);
  // True when a path relative to some folder has a component that isReservedName refuses.
  static bool hasReservedComponent(const std::filesystem::path& relative);
  // The ready name (or, with Kind::Replacement, the replacement name) of a staging folder made from
  // pattern(target, Kind::Staging).
  static std::filesystem::path readyPathForStaging(const std::filesystem::path& staging, Kind as = Kind::Ready);

  // Takes the busy lock on an open file or folder; false when another holder has it.
  static bool markBusy(int fd);

  struct Recovery {
    int removed = 0;   // temporaries and staging folders dropped
    int finished = 0;  // ready folders moved into their targets
  };
  // Walks folder (links are not followed) and clears every leftover that no live writer holds: first the
  // complete ones are finished, then what is left is dropped (an extraction into a folder being assembled
  // thus ends in that folder before the folder goes). contentParents are folders whose subfolders hold
  // content from outside (guides, downloads): leftovers directly in them are cleared, but those
  // subfolders are never walked.
  static Recovery recover(const std::filesystem::path& folder,
                          const std::vector<std::filesystem::path>& contentParents = {});

  // Moves what a ready folder holds into its target, replacing files of the same name and merging
  // folders, then removes the ready folder. Safe to repeat after a crash half way. Refuses a target named
  // "", "." or "..".
  static bool finishSwap(const std::filesystem::path& ready);
  // Puts a replacement folder in the place of its target as a whole: the target (if any) is moved aside
  // and dropped. Refuses a target named "", "." or "..". afterAside runs once the old folder is aside
  // (a test kills the process there).
  static bool finishReplacement(const std::filesystem::path& replacement,
                                const std::function<void()>& afterAside = {});
};

}  // namespace platform
