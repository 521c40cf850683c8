#pragma once
// Builds small zip archives inside a test: guide bundles, resource archives, and hostile archives whose
// entries try to escape the folder they are extracted into.
//
//   support::ZipWriter(path).addFile("manifest.json", "{}").addDirectory("images/").close();
//
// Failures throw std::runtime_error, which fails the test that built the archive.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AtomicFile;
}

namespace support {

class ZipWriter {
 public:
  // The archive is written through a temporary of its own and renamed over zipPath on close, so a link
  // at that name is replaced, never written through.
  explicit ZipWriter(const std::filesystem::path& zipPath);
  ~ZipWriter();  // closes the archive if close() was not called
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // The entry name is written exactly as given ("../x" and "/abs" included), deflated.
  ZipWriter& addFile(std::string_view name, std::string_view contents);
  // A folder entry; a "/" is appended when missing.
  ZipWriter& addDirectory(std::string_view name);
  // A symbolic link entry as Unix zip tools write it: the link's target is the entry's contents.
  ZipWriter& addSymlink(std::string_view name, std::string_view target);
  void close();

  struct File {
    std::string name;
    std::string contents;
  };
  // One call for the common case: an archive of these files.
  static void write(const std::filesystem::path& zipPath, const std::vector<File>& files);
  // An archive of every file under folder, named by its path relative to folder, in name order (so the
  // same folder always gives the same archive). The folder's files are read only when they are plain
  // files of the user's, and zipPath is a new file of a folder being filled (platform::ExclusiveFile).
  static void writeFolder(const std::filesystem::path& zipPath, const std::filesystem::path& folder);

 private:
  // Writes into the new file open in fd, which the writer owns.
  ZipWriter(int fd, const std::filesystem::path& zipPath);
  void open(int fd, const std::filesystem::path& zipPath);
  ZipWriter& add(std::string_view name, std::string_view contents, unsigned long mode);
  std::unique_ptr<platform::AtomicFile> file_;
  int ownFd_ = -1;
  void* zip_ = nullptr;
};

}  // namespace support
