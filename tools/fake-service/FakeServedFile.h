#pragma once
// The files the service answers from its folders (the guides' bundles and media, the catalog, feeds,
// messages, tiles). The demo's folder lies in the application's home, read as the application starts:
// only a plain file of the user's is read, within a cap, and anything else at its place is kept aside
// (RegularFileAtPlace), so that a named pipe there stalls nothing and a link leads nowhere.
#include <filesystem>
#include <optional>
#include <string>

namespace fakeservice {

// The file's bytes; none when it is missing, is no plain file of the user's, or holds more than any
// served file may.
std::optional<std::string> readServedFile(const std::filesystem::path& path);

}  // namespace fakeservice
