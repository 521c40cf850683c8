#pragma once
// The file systems that tests of file locks run on: the temporary folder's own (tmpfs or ext4 on most
// machines) and btrfs, whose stat() gives a subvolume's device while the kernel lists locks under the file
// system's. While a ScratchOnFileSystem lives, every ScratchFolder and TempSandbox made is on its file
// system. btrfs is a small image loop-mounted once per test program (which needs root and mkfs.btrfs) and
// unmounted at its exit; where it cannot be had, available() is false and whyNot() says why.
#include <string>

namespace support {

enum class ScratchFileSystem { TemporaryFolder, Btrfs };

std::string scratchFileSystemName(ScratchFileSystem fileSystem);

class ScratchOnFileSystem {
 public:
  explicit ScratchOnFileSystem(ScratchFileSystem fileSystem);
  ~ScratchOnFileSystem();
  ScratchOnFileSystem(const ScratchOnFileSystem&) = delete;
  ScratchOnFileSystem& operator=(const ScratchOnFileSystem&) = delete;

  bool available() const { return whyNot_.empty(); }
  const std::string& whyNot() const { return whyNot_; }

 private:
  std::string whyNot_;
  bool chosen_ = false;
};

}  // namespace support
