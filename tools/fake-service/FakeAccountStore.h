#pragma once
// What people made on a fake service, kept in a folder so that the service started again on that folder
// still knows them, as a real service does: the accounts (a password only as its salted digest), their
// sessions, the outside credentials that sign them in and the pictures they put on their profiles.
// The folder's files are outside input: a store file that cannot be read, or that is a link, a file with
// other links or another user's, is moved aside (and logged) and the service starts without it; an element
// of the wrong shape is skipped and the others kept. Nothing in the folder is reached through a link.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace fakeservice {

class FakeService;

class FakeStoreFolder;

class FakeAccountStore {
 public:
  static constexpr const char* kFileName = "accounts.json";
  // The open sessions and their order, kept apart from the accounts so that a sign-in or a sign-out writes
  // the sessions alone, however large the accounts' file is. A store of an older run holds its sessions in
  // the accounts' file: they are read from there while no file of sessions stands beside it.
  static constexpr const char* kSessionsFileName = "sessions.json";
  // Where an unreadable store file is moved: its name followed by this, or by this and "-2", "-3", ... when
  // an earlier one lies there (every one is kept).
  static constexpr const char* kSetAsideSuffix = ".unreadable";
  static constexpr const char* kSetAsideName = "accounts.json.unreadable";
  static constexpr const char* kPictureFolder = "pictures";
  // Larger store files and pictures are not read, so none larger is written: a change of the service's
  // state that would make the store file larger is refused (changeWithinCap).
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;
  // The pictures kept together take at most this much: a picture that would pass it is served while the
  // service runs but not kept (its profile then shows none after a restart).
  static constexpr std::uintmax_t kMaxStoreBytes = std::uintmax_t{64} << 20;

  // Reads the folder into the service's state over what is set up there already (a kept account replaces
  // the one of the same key), then writes the folder after every request that may change what it keeps.
  // Kept pictures are read from the folder when they are asked for, not before.
  static std::shared_ptr<FakeAccountStore> keep(FakeService& service, std::filesystem::path folder,
                                                std::uintmax_t maxStoreBytes = kMaxStoreBytes);
  ~FakeAccountStore();

  // Writes the folder when what it keeps changed since the last write (each file only when its own part
  // changed); false when a write failed.
  bool save(FakeService& service);
  // The bytes the store has written to its folder (its files and pictures) since it was made.
  std::uintmax_t bytesWritten() const;

  // Changes the service's state as `change` does unless the store file would then hold more than the service's
  // storeFileLimit (kMaxFileBytes unless set lower), counting the room kept for the sessions its accounts may
  // still open (whether or not a store keeps this service: it holds no one a store would lose). So a full store
  // refuses new accounts, never a sign-in of one it holds (which opens a session without this check). `change`
  // touches only what the store keeps (the accounts, their sessions, ended ones too, and credentials): when
  // it is refused, those are put back as they were and the answer is false.
  static bool changeWithinCap(FakeService& service, const std::function<void(platform::Value& state)>& change);

  // The records of a store file's text, each element checked; none when the text is no store. Picture
  // addresses in the user records are relative to the service's root, as the file holds them. Sessions whose
  // token has not the shape of the service's tokens (guessable ones of older services) are not kept. The
  // sessions come from `sessionsText` (the file of sessions) when it is given and is one, else from `text`.
  static std::optional<platform::Value> parse(std::string_view text,
                                              std::optional<std::string_view> sessionsText = std::nullopt);

 private:
  FakeAccountStore(std::filesystem::path folder, std::uintmax_t maxStoreBytes);
  void load(FakeService& service);
  // Decides which of the records' pictures are kept (a new one only within the caps, else its address is
  // dropped from the record), writes the new ones and removes those no record names; false on a failed write.
  bool keepPictures(FakeService& service, platform::Value& accounts, platform::Value& names);
  std::optional<std::string> keptPicture(const std::string& name);
  // Writes `text` as the file `name` unless its digest is `writtenDigest` (then updated); false on a failed
  // write or a text too long to be read back. `what` names its content in the log.
  bool writeIfChanged(const char* name, const char* what, std::string text, std::string& writtenDigest);

  std::filesystem::path path_;
  std::uintmax_t maxStoreBytes_;
  std::unique_ptr<FakeStoreFolder> folder_;
  std::unique_ptr<FakeStoreFolder> pictures_;
  mutable std::mutex mutex_;
  // The digest of the store file's text as last written, and the pictures in its folder with their sizes. A picture's
  // name is never given to other bytes, so one written stays as it is.
  std::string writtenDigest_;
  std::string writtenSessionsDigest_;
  std::map<std::string, std::uintmax_t> writtenPictures_;
  // Pictures refused for the caps, told once each.
  std::set<std::string> refusedPictures_;
};

}  // namespace fakeservice
