#pragma once
// What the application keeps at a fixed place in its home (user defaults, the keyed archive, the keychain,
// the reminders) is read back at every launch, so whatever lies at that place decides whether the launch
// goes on: a named pipe would stall it, a link would read (and a later write would follow) a file
// elsewhere. A place is read only when it holds a plain file of the user's with one name. The file is
// opened without following a link and without waiting for a writer, checked through its descriptor and
// read from that same descriptor; anything else found there is moved aside under a free name beside it,
// logged, and the caller goes on as if nothing were there.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class RegularFileAtPlace {
 public:
  // The suffixes given to what is moved aside: "<name>.not-a-file", then "<name>.not-a-file-2", ...
  static constexpr const char* kNotAFileSuffix = ".not-a-file";
  static constexpr const char* kTooLargeSuffix = ".too-large";
  // The same for a folder's place (a guide's, one of the application's own) and a database file.
  static constexpr const char* kNotAFolderSuffix = ".not-a-folder";
  static constexpr const char* kNotADatabaseSuffix = ".not-a-database";

  // Refused: the place itself must be a plain file of the user's with one name. Followed: for a file
  // outside the home that the user or the build may reach through a link (the resources, a folder named
  // on the command line): what the place leads to must be a plain file, whoever owns it.
  enum class Links { Refused, Followed };
  // One: a file the application writes again where it lies (defaults, the archive, the keychain), whose
  // other name outside the home would let others read what is written. Several: a file only ever read and
  // replaced by a rename (a guide's files, a picture), which may rightly have other names: an update links
  // a guide's files into its next version while it assembles it, and the guide is still read meanwhile.
  enum class Names { One, Several };

  // Opens what is at place for reading, if it is a plain file of the user's with one name.
  explicit RegularFileAtPlace(const std::filesystem::path& place, Links links = Links::Refused,
                              Names names = Names::One);
  // The same for the file `name` in the open folder `folder` (a descriptor), for a reader that holds its
  // folder open so that a swapped folder path cannot lead it elsewhere.
  RegularFileAtPlace(int folder, const std::string& name, Links links = Links::Refused, Names names = Names::One);
  ~RegularFileAtPlace();
  RegularFileAtPlace(const RegularFileAtPlace&) = delete;
  RegularFileAtPlace& operator=(const RegularFileAtPlace&) = delete;

  // The open descriptor, -1 unless the place holds a file that may be read.
  int descriptor() const { return fd_; }
  // True when nothing at all is at the place.
  bool missing() const { return missing_; }
  // What the place holds instead of a plain file of the user's ("a named pipe", "a link", ...), empty when
  // it may be read or is missing. An error that says nothing about what is there (too many open files)
  // is no refusal: the file is left where it is.
  const std::string& refusal() const { return refusal_; }
  // What the place holds instead of a plain file of the user's with one name, looked at by its entry alone
  // (a link is not followed); empty for such a file or for nothing. No descriptor of the file is opened:
  // closing one drops every lock this process holds on the file, as SQLite holds on a database's journal.
  static std::string refusalOfEntry(const std::filesystem::path& place);
  // Hands the descriptor over to the caller, who closes it.
  int release();
  // For a reader that goes on without the file: what was refused is set aside (setAsideRefused), a file
  // that cannot be opened is logged; true when the descriptor may be read. `what` names the file.
  bool readableOrSetAside(const std::filesystem::path& place, const std::string& what) const;

  // The open file's size in bytes, 0 when none is open.
  std::uintmax_t size() const;
  // The file's bytes up to maxBytes; tooLarge tells a file that holds more. None when it cannot be read.
  std::optional<std::string> contents(std::size_t maxBytes, bool& tooLarge) const;

  // The whole reading of a place: its bytes, or none when nothing is there, it cannot be read, it is no
  // plain file of the user's (moved aside with kNotAFileSuffix) or it holds more than maxBytes (moved aside
  // with kTooLargeSuffix). `what` names the file in the one line logged about it ("the user defaults file").
  static std::optional<std::string> read(const std::filesystem::path& place, std::size_t maxBytes, const std::string& what,
                                         Names names = Names::One);

  // Renames the place itself (never what a link there points to) to the first free name
  // "<name><suffix>", "<name><suffix>-2", ... beside it, never replacing anything. The new path, or empty
  // when it could not be moved.
  static std::filesystem::path setAside(const std::filesystem::path& place, const std::string& suffix);
  // The same for the entry `name` of the open folder `folder` (a descriptor): its new name, or empty.
  static std::string setAside(int folder, const std::string& name, const std::string& suffix);
  // True for a name that setAside gives with one of the suffixes above ("<name>.not-a-folder",
  // "<name>.not-a-file-2"): what is kept aside is never taken for what stood at its first name again.
  static bool isSetAsideName(std::string_view name);
  // setAside with kNotAFileSuffix, and one line in the log saying what became of it.
  static void setAsideRefused(const std::filesystem::path& place, const std::string& refusal, const std::string& what);

 private:
  int fd_ = -1;
  bool missing_ = false;
  std::string refusal_;
};

}  // namespace platform
