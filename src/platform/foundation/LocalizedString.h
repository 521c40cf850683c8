#pragma once
// Texts shown to the user, looked up by key in a strings table of the bundle resources
// (resources/<table>.strings). A missing key, table or file gives the key itself, as the platform does, so
// a forgotten entry shows up on the screen instead of leaving it blank. Each table is read once per
// resources folder.
#include <string>
#include <string_view>

namespace platform {

std::string localizedString(std::string_view key, std::string_view table = "KTAPI");

}  // namespace platform
