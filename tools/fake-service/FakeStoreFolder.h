#pragma once
// A folder of the home that a fake service keeps files in, held open for as long as it is used, so that
// every file is read, written, renamed and removed inside the folder that was checked, whatever is later put
// at its path. Nothing of it is reached through a link: a link, a file or another user's folder at the
// folder's place is moved aside (and logged) and a fresh folder made; a file is taken only when it is a
// regular file of this user with one link. Modes are changed through open descriptors, never through paths.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fakeservice {

class FakeStoreFolder {
 public:
  // Where what lay at a folder's place that is no folder of ours is moved: its name followed by this, or
  // by this and "-2", "-3", ... when that name is taken (nothing set aside before is replaced).
  static constexpr const char* kSetAsideSuffix = ".unusable";

  // The folder at `path`, made (0700, with its parents) when missing; an existing one is made 0700. None
  // when no folder can be had there (logged): the service then keeps nothing.
  static std::unique_ptr<FakeStoreFolder> open(const std::filesystem::path& path);
  // The folder `name` inside this one, on the same terms.
  std::unique_ptr<FakeStoreFolder> folder(const std::string& name) const;
  ~FakeStoreFolder();
  FakeStoreFolder(const FakeStoreFolder&) = delete;
  FakeStoreFolder& operator=(const FakeStoreFolder&) = delete;

  enum class Take { Taken, Missing, Refused };
  // The bytes of the file `name` when it is a regular file of this user with one link and at most
  // `maxBytes` long; else Missing or Refused with the reason in `why`.
  Take read(const std::string& name, std::uintmax_t maxBytes, std::string& bytes, std::string& why) const;
  // The size of the file `name` on the same terms as read, without reading it.
  Take size(const std::string& name, std::uintmax_t maxBytes, std::uintmax_t& bytes, std::string& why) const;
  // Writes the file whole (a reader sees the old bytes or the new ones), readable by this user alone.
  bool write(const std::string& name, std::string_view bytes, std::string* error) const;
  // Moves `name` to the first free name of "<name><suffix>", "<name><suffix>-2", ..., replacing nothing (a
  // link is moved as the link): the name it now has, or empty (the reason in `error`).
  std::string moveAside(const std::string& name, const std::string& suffix, std::string* error) const;
  void remove(const std::string& name) const;
  // The bytes `write` has written through this folder since it was opened.
  std::uintmax_t bytesWritten() const { return written_; }

  const std::filesystem::path& path() const { return path_; }

 private:
  FakeStoreFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  static std::unique_ptr<FakeStoreFolder> openAt(int parent, const std::filesystem::path& parentPath,
                                                 const std::string& name);

  int fd_;
  std::filesystem::path path_;
  mutable std::atomic<std::uintmax_t> written_{0};
};

}  // namespace fakeservice
