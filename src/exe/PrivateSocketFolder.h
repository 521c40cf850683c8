#pragma once
// The private folders a run makes for the demo service's socket when the person's runtime folder cannot
// hold it: "kestroval-demo-XXXXXX" (mode 0700) in the temporary folder ($TMPDIR, else /tmp), the socket
// "service.sock" inside. A run holds its folder locked while it lives; a killed run's folder, which no
// lock holds and whose socket no one answers, is removed by the next launch of any home.
#include <filesystem>
#include <string>

namespace kestroval {

class PrivateSocketFolder {
 public:
  static constexpr const char* kNamePrefix = "kestroval-demo-";
  static constexpr const char* kSocketName = "service.sock";

  PrivateSocketFolder() = default;
  ~PrivateSocketFolder();
  PrivateSocketFolder(const PrivateSocketFolder&) = delete;
  PrivateSocketFolder& operator=(const PrivateSocketFolder&) = delete;

  // The folder private folders are made in: $TMPDIR when it names a folder by an absolute path short enough
  // for a socket's address below it, else /tmp.
  static std::filesystem::path temporaryFolder();
  // Removes the person's own private folders in the temporary folder (and in /tmp) that no run holds: the socket no one
  // answers at in one, then the folder when nothing else is in it. Anything else there (another account's,
  // one open to others, a link, a live run's) is left alone. Answers how many were removed.
  static int removeAbandoned();

  // Makes a new folder, held locked until remove() or the end of the process; false, with the reason in
  // `error`, when none could be made.
  bool make(std::string* error);
  // The folder's socket path (empty before make()).
  std::filesystem::path socketPath() const;
  // Removes the socket and the folder, and lets go of the lock.
  void remove();

 private:
  std::filesystem::path folder_;
  int lock_ = -1;
};

}  // namespace kestroval
