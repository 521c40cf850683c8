#pragma once
// Puts the files of an incremental update in place as one step. The updated folder is assembled beside
// the guide's folder: the fetched files, the new manifest, and the installed entries that the update
// neither replaces nor removes (guidecache.db among them). It is checked there and swapped in by renames,
// as an install is, so the open guide, a failure or a killed process leaves either the previous version
// or the new one complete, never a folder with some files of each.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

struct GuideUpdateInstall {
  bool installed = false;
  // The bundle check's verdict of the assembled folder (0 usable, 1 a listed file missing, 2 unusable).
  int verdict = 2;
  std::string error;  // for the log; empty when installed
};

class GuideUpdateInstaller {
 public:
  // fetchedFolder holds each name of fetched as a file; removed lists the installed entries that leave.
  // Names are plain file names: any other refuses the whole update.
  static GuideUpdateInstall installUpdate(const std::string& productId, const std::filesystem::path& fetchedFolder,
                                          const std::vector<std::string>& fetched,
                                          const std::vector<std::string>& removed, const platform::Value& manifest);
};

}  // namespace kestroval
