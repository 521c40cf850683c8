#pragma once
// The one gate for names that come from outside (catalog, links, manifests, zip entries, push).
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// A product identifier is accepted only when it matches [A-Za-z0-9._-]+ and is neither "." nor "..", nor
// a name the application gives what it keeps aside ("<name>.not-a-folder") or what a write left unfinished
// (InterruptedWrites): a guide's folder kept aside is never taken for a guide again.
bool isSafeIdentifier(std::string_view identifier);

// Joins a relative file name from outside under base. Refuses empty names, NUL bytes, absolute paths and
// any ".." component, so that the result always lies inside base.
std::optional<std::filesystem::path> joinUnder(const std::filesystem::path& base, std::string_view name);

// True when path is folder itself or lies inside it, comparing whole components of the two paths as
// given (resolve links first where they matter).
bool isPathWithinFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace platform
