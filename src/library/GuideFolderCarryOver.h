#pragma once
// The installed files that a new copy of a guide folder keeps: an install or an update assembles the new
// folder beside the guide's, writes what is new into it, then carries over the installed entries it
// does not replace. Hard links cost nothing and leave the installed copy untouched; a file system without
// them gets copies. Links and other special entries are never carried.
#include <filesystem>
#include <functional>
#include <string>

namespace kestroval {

// Entries already present in assembled, and those that skip answers true for, are left out. False (with
// error) when an entry could not be carried or installed could not be read; a missing installed folder
// carries nothing.
bool carryOverInstalledFiles(const std::filesystem::path& installed, const std::filesystem::path& assembled,
                             std::string& error,
                             const std::function<bool(const std::string& name)>& skip = nullptr);

}  // namespace kestroval
