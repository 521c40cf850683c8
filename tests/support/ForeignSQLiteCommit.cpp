#include "support/ForeignSQLiteCommit.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace support {

ForeignSQLiteCommit ForeignSQLiteCommit::run(const std::filesystem::path& file, const std::string& statements) {
  ForeignSQLiteCommit result;
  int said[2];
  if (::pipe2(said, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, said[1], STDERR_FILENO);
  const std::string program = KESTROVAL_FOREIGN_SQLITE_WRITER;
  const std::string path = file.string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()),
                  const_cast<char*>(statements.c_str()), nullptr};
  char* envp[] = {nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  ::close(said[1]);
  char chunk[512];
  for (ssize_t got; (got = ::read(said[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    result.message.append(chunk, static_cast<size_t>(got));
  }
  ::close(said[0]);
  if (spawned != 0) {
    result.message = "the writer could not be started";
    return result;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) result.outcome = Outcome::Committed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1) result.outcome = Outcome::RefusedByALock;
  return result;
}

}  // namespace support
