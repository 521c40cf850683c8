#include "exe/SocketAnswer.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestroval {

bool someoneListensAt(const std::filesystem::path& path) {
  sockaddr_un address{};
  if (path.native().size() >= sizeof address.sun_path) return false;
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (sock < 0) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  const int result = ::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // EAGAIN: it listens and its queue is full; EINPROGRESS: it listens and has not taken the connection yet.
  const bool listens = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
  ::close(sock);
  return listens;
}

}  // namespace kestroval
