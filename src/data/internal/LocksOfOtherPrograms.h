#pragma once
// Whether a process other than this one holds a lock on a file, as the system lists the locks of every
// process. Read from that list rather than probed through a descriptor of the file: closing any descriptor
// of a file drops every lock this process holds on it, SQLite's included.
#include <string>

namespace kestroval::internal {

bool anotherProcessLocksFile(const std::string& path);

}  // namespace kestroval::internal
