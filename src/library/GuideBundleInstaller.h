#pragma once
// Puts a downloaded guide bundle (a flat zip archive) in place as Documents/<product identifier>/.
//
// The new folder is assembled beside the guide's folder: the archive's files, plus the files of the
// installed folder that the archive does not hold (the attendee cache guidecache.db, for one), which stay.
// It is validated there, and only a usable one (verdict 0 or 1) replaces the installed folder, by renames.
// An archive that cannot be extracted safely (an entry outside the folder, a link entry, a damaged or
// truncated archive) or a bundle that validates as 2 installs nothing and leaves the installed copy as it
// was. A process killed half way leaves the old folder or the complete new one (the start-up pass of
// InterruptedWrites finishes or drops what it finds).
#include <filesystem>
#include <string>

namespace kestroval {

struct GuideBundleInstall {
  bool installed = false;
  // The bundle check's verdict of the new folder (0 usable, 1 a listed file missing, 2 unusable);
  // 2 also for an archive that could not be extracted or an identifier that is not a folder name.
  int verdict = 2;
  std::string error;  // for the log; empty when installed
};

class GuideBundleInstaller {
 public:
  static GuideBundleInstall installBundle(const std::filesystem::path& zipPath, const std::string& productId);
  // The same for the archive open in zipFile (a descriptor the caller keeps and closes).
  static GuideBundleInstall installBundle(int zipFile, const std::string& productId);
};

}  // namespace kestroval
