#pragma once
// What a folder holds, file by file, so that a test can show that nothing in it changed (or what did):
// every entry's path relative to the folder, with "folder", "link -> <target>" or the digest of a file's
// bytes. Folders listed in `skipped` (and what they hold) are left out.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace support {

using TreeDigest = std::map<std::string, std::string>;

TreeDigest digestOfTree(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& skipped = {});

}  // namespace support
