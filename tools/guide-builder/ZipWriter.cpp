/*
 * Streams deflated entries through minizip into one descriptor, which comes either from an atomic
 * temporary that is committed at the end or from a file the writer owns and closes itself. Files,
 * folders and links all pass through add(), differing only in the Unix mode and contents they hand
 * over. Finishing has a fixed order: zipClose writes the central directory, and only then is the
 * file committed or the descriptor closed.
 */
#include "guide-builder/ZipWriter.h"

#include <algorithm>
#include <utility>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ExclusiveFile.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/ZipDescriptor.h"

namespace support {

namespace {

// What one file of a folder being archived may hold: the largest guide database with room to spare.
constexpr std::size_t kMostArchivedFileBytes = std::size_t(1) << 30;

}  // namespace

ZipWriter::ZipWriter(const std::filesystem::path& zipPath) : file_(std::make_unique<platform::AtomicFile>(zipPath)) {
  if (!file_->ok()) throw std::runtime_error("cannot create zip " + zipPath.string() + ": " + file_->error());
  open(file_->descriptor(), zipPath);
}

ZipWriter::ZipWriter(int fd, const std::filesystem::path& zipPath) : ownFd_(fd) {
  if (fd < 0) throw std::runtime_error("cannot create zip " + zipPath.string());
  open(fd, zipPath);
}

void ZipWriter::open(int fd, const std::filesystem::path& zipPath) {
  zip_ = platform::ZipDescriptor::openForWriting(fd);
  if (!zip_) throw std::runtime_error("cannot create zip " + zipPath.string());
}

// Failures here are dropped, since a destructor must not throw; call close() to learn of them.
ZipWriter::~ZipWriter() {
  if (zip_ && zipClose(static_cast<zipFile>(zip_), nullptr) == ZIP_OK && file_) file_->commit();
  if (ownFd_ >= 0) ::close(ownFd_);
}

ZipWriter& ZipWriter::add(std::string_view name, std::string_view contents, unsigned long mode) {
  if (!zip_) throw std::runtime_error("zip already closed");
  zip_fileinfo info{};
  // A fixed time, noon on 1 January 2024 (months count from 0), so that equal input does not
  // differ by its timestamps.
  info.tmz_date = tm_zip{0, 0, 12, 1, 0, 2024};
  // Unix mode sits in the upper 16 bits: a file's 0100644 is 0x81A4, stored as 0x81A40000.
  info.external_fa = mode << 16;
  const unsigned long madeByUnix = (3ul << 8) | 20;  // host 3 (Unix), so the mode bits count
  std::string entry(name);
  auto file = static_cast<zipFile>(zip_);
  if (zipOpenNewFileInZip4_64(file, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                              madeByUnix, 0, 0) != ZIP_OK ||
      zipWriteInFileInZip(file, contents.data(), static_cast<unsigned>(contents.size())) != ZIP_OK ||
      zipCloseFileInZip(file) != ZIP_OK) {
    throw std::runtime_error("cannot add zip entry " + entry);
  }
  return *this;
}

ZipWriter& ZipWriter::addFile(std::string_view name, std::string_view contents) {
  return add(name, contents, S_IFREG | 0644);
}

ZipWriter& ZipWriter::addDirectory(std::string_view name) {
  // "images" becomes "images/", while "images/" is kept as it is.
  std::string folder(name);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return add(folder, "", S_IFDIR | 0755);
}

ZipWriter& ZipWriter::addSymlink(std::string_view name, std::string_view target) {
  return add(name, target, S_IFLNK | 0777);
}

void ZipWriter::close() {
  if (!zip_) return;
  int status = zipClose(static_cast<zipFile>(zip_), nullptr);
  // Cleared before anything can throw, so the destructor neither closes the handle again nor
  // commits a failed archive.
  zip_ = nullptr;
  if (status != ZIP_OK) throw std::runtime_error("cannot finish zip");
  if (file_ && !file_->commit()) throw std::runtime_error("cannot finish zip: " + file_->error());
  // The exchange leaves -1 behind even when closing fails, so the destructor cannot close the same
  // descriptor number twice.
  if (ownFd_ >= 0 && ::close(std::exchange(ownFd_, -1)) != 0) throw std::runtime_error("cannot finish zip");
}

void ZipWriter::write(const std::filesystem::path& zipPath, const std::vector<File>& files) {
  ZipWriter writer(zipPath);
  for (const auto& file : files) writer.addFile(file.name, file.contents);
  writer.close();
}

void ZipWriter::writeFolder(const std::filesystem::path& zipPath, const std::filesystem::path& folder) {
  // Collected before the archive is created, so a new archive inside folder does not list itself.
  // Empty folders leave no entry.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  const std::string name = zipPath.filename().string();
  ZipWriter writer(platform::ExclusiveFile::create(zipPath, "the archive " + name), zipPath);
  for (const auto& file : files) {
    platform::RegularFileAtPlace in(file);
    bool tooLarge = false;
    // The 1 GiB limit also keeps each size within the unsigned count that add() passes to minizip.
    auto contents = in.descriptor() >= 0 ? in.contents(kMostArchivedFileBytes, tooLarge) : std::nullopt;
    if (!contents || tooLarge) throw std::runtime_error("cannot read " + file.string() + " into " + name);
    // With folder "/g", "/g/images/a.png" is stored as "images/a.png".
    writer.addFile(file.lexically_relative(folder).generic_string(), *contents);
  }
  writer.close();
}

}  // namespace support
