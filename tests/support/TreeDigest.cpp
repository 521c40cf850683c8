/*
 * Walks a folder recursively into a sorted map of relative paths, so that two walks can be
 * compared with ==.
 */
#include "support/TreeDigest.h"

#include <fstream>
#include <sstream>

#include "platform/foundation/Digest.h"

namespace fs = std::filesystem;

namespace support {

TreeDigest digestOfTree(const fs::path& folder, const std::vector<fs::path>& skipped) {
  TreeDigest digest;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& path = it->path();
    bool skip = false;
    for (const auto& s : skipped) skip = skip || path.lexically_normal() == s.lexically_normal();
    if (skip) {
      // Skipping the entry alone would leave out the folder's own line but still walk what it
      // holds.
      it.disable_recursion_pending();
      continue;
    }
    std::string name = path.lexically_relative(folder).generic_string();
    // This is the status of the link itself, so a link to a folder is recorded as a link.
    auto status = it->symlink_status(ec);
    if (fs::is_symlink(status)) {
      digest[name] = "link -> " + fs::read_symlink(path, ec).string();
    } else if (fs::is_directory(status)) {
      digest[name] = "folder";
    } else {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      digest[name] = platform::sha256Hex(bytes.str());
    }
  }
  return digest;
}

}  // namespace support
