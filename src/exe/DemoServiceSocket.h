#pragma once
// Where the embedded demo service listens: a Unix-domain socket in a folder that only the person's account
// can enter, so that the system itself refuses every other account. That folder is the runtime folder the
// system gives the person ($XDG_RUNTIME_DIR) when it is a folder of theirs with mode 0700, else a private
// folder made for the run in the temporary folder (PrivateSocketFolder). The socket's name in the runtime
// folder is the same for every run of one home (one run at a time holds a home), so a socket left by a
// killed run is replaced; a killed run's private folder is removed by the next launch. The socket and any
// folder made for it are removed when this is destroyed.
#include <filesystem>
#include <string>

#include "exe/PrivateSocketFolder.h"

namespace kestroval {

class DemoServiceSocket {
 public:
  // The longest path a Unix-domain socket's address holds, its final NUL left out.
  static constexpr std::size_t kMostPathBytes = 107;

  DemoServiceSocket() = default;
  ~DemoServiceSocket();
  DemoServiceSocket(const DemoServiceSocket&) = delete;
  DemoServiceSocket& operator=(const DemoServiceSocket&) = delete;

  // Chooses the socket's path for the run whose demo service keeps its files in `serviceFolder`, clearing
  // what a killed run left at it. False, with the reason in `error`, when there is no private place for it.
  bool prepare(const std::filesystem::path& serviceFolder, std::string* error);
  // The socket's path (empty before prepare()).
  const std::filesystem::path& path() const { return path_; }
  // Removes the socket, and the folder made for it if any.
  void remove();

 private:
  bool prepareInPrivateFolder(std::string* error);

  std::filesystem::path path_;
  PrivateSocketFolder privateFolder_;
};

}  // namespace kestroval
