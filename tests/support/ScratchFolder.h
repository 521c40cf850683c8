#pragma once
// A temporary folder outside every home, removed afterwards: where a test keeps a file of the user's that
// the application must never touch. Unlike TempSandbox it leaves the application's home as it is.
#include <filesystem>

namespace support {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Where new folders are made; empty for the temporary folder (ScratchOnFileSystem sets another).
  static void setParentOfNewFolders(const std::filesystem::path& parent);

 private:
  std::filesystem::path path_;
};

}  // namespace support
