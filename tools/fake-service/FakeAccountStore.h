#pragma once
// What people made on a fake service, kept in a folder so that the service started again on that folder
// still knows them, as a real service does: the accounts (a password only as its salted digest), their
// sessions, the outside credentials that sign them in and the pictures they put on their profiles.
// The folder's files are outside input: a store file that cannot be read is moved aside (and logged) and
// the service starts without it; an element of the wrong shape is skipped and the others kept.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace fakeservice {

class FakeService;

class FakeAccountStore {
 public:
  static constexpr const char* kFileName = "accounts.json";
  // Where an unreadable store file is moved, replacing the one moved there before.
  static constexpr const char* kSetAsideName = "accounts.json.unreadable";
  static constexpr const char* kPictureFolder = "pictures";
  // Larger store files and pictures are not read.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

  // Reads the folder into the service's state over what is set up there already (a kept account replaces
  // the one of the same key), then writes the folder after every request that may change what it keeps.
  static std::shared_ptr<FakeAccountStore> keep(FakeService& service, std::filesystem::path folder);

  // Writes the folder when what it keeps changed since the last write; false when a write failed.
  bool save(FakeService& service);

  // The records of a store file's text, each element checked; none when the text is no store. Picture
  // addresses in the user records are relative to the service's root, as the file holds them.
  static std::optional<platform::Value> parse(std::string_view text);

 private:
  explicit FakeAccountStore(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void load(FakeService& service);
  bool writePictures(const FakeService& service, const platform::Value& names);

  std::filesystem::path folder_;
  std::mutex mutex_;
  // The store file's text as last written, and the pictures in its folder. A picture's name is never
  // given to other bytes, so one written stays as it is.
  std::string written_;
  std::set<std::string> writtenPictures_;
};

}  // namespace fakeservice
