#pragma once
// Whether a process other than this one holds one of SQLite's locks on a database file: the kernel's answer
// about the file itself (a lock test through a descriptor of it), whatever the file system, with no device
// numbers compared. This process's own locks never answer it, so the run's threads waiting for each other
// are never taken for another program.
//
// Closing any descriptor of a file drops every lock this process holds on it, SQLite's included. So the
// descriptor the question is asked through is opened once per file and kept for the rest of the process,
// never closed while a connection may hold the file; only files whose lock outlasted a wait are asked
// about, so few are kept.
#include <string>

namespace kestroval::internal {

// `looks` lock tests ten milliseconds apart; true at the first that finds another process's lock. A writer
// that commits without pause lets go between its commits, so a launch that could not open the file looks a
// few times.
bool anotherProcessHoldsFile(const std::string& path, int looks = 1);

}  // namespace kestroval::internal
