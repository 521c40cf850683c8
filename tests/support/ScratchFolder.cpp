#include "support/ScratchFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace support {

namespace {

std::filesystem::path& parentOfNewFolders() {
  static std::filesystem::path parent;
  return parent;
}

}  // namespace

void ScratchFolder::setParentOfNewFolders(const std::filesystem::path& parent) { parentOfNewFolders() = parent; }

ScratchFolder::ScratchFolder() {
  const auto& parent = parentOfNewFolders();
  std::string pattern =
      ((parent.empty() ? std::filesystem::temp_directory_path() : parent) / "kestroval-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace support
