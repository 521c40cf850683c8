#pragma once
// Files that start as an archive among the application's resources (the prepared app.db, a guide's first
// attendee cache): extracted into their folder only when the file is not there yet.
#include <filesystem>
#include <string_view>

namespace kestroval::internal {

// Extracts the resource <name>.zip into file's folder unless file already exists; true when file exists
// afterwards. A missing resource or a failed extraction is logged.
bool extractResourceZipIfMissing(const std::filesystem::path& file, std::string_view resourceName, bool overwrite);

}  // namespace kestroval::internal
