#pragma once
// Whether something listens at a Unix-domain socket's name. The look never waits: a socket that listens
// but accepts nothing (its queue of connections full) would hold a blocking connect() for as long as it
// lives, so the connect is made without blocking and such a socket counts as in use.
#include <filesystem>

namespace kestroval {

// True when a socket listens at `path` (answering or with its queue full); false when nothing there
// takes connections (a socket its run left, no socket, a name too long).
bool someoneListensAt(const std::filesystem::path& path);

}  // namespace kestroval
