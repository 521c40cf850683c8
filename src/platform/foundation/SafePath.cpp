/*
 * Judges identifiers character by character and paths component by component, from their text
 * alone and without resolving links.
 */
#include "platform/foundation/SafePath.h"

#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/RegularFileAtPlace.h"

namespace platform {

bool isSafeIdentifier(std::string_view identifier) {
  if (identifier.empty() || identifier == "." || identifier == "..") return false;
  for (char c : identifier) {
    // Spelled-out ranges keep the test independent of the locale, and bytes outside ASCII fail it.
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return !RegularFileAtPlace::isSetAsideName(identifier) && !InterruptedWrites::isReservedName(identifier);
}

std::optional<std::filesystem::path> joinUnder(const std::filesystem::path& base, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  if (name.front() == '/' || name.front() == '\\') return std::nullopt;
  std::filesystem::path relative{std::string(name)};
  if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  bool any = false;
  for (const auto& part : relative) {
    auto text = part.native();
    if (text == "..") return std::nullopt;
    // "." and "./" name no file and would join to base itself, so at least one real component is
    // needed.
    if (!text.empty() && text != ".") any = true;
  }
  if (!any) return std::nullopt;
  // Turns "a/./b" into "a/b"; with ".." refused above, this cannot climb.
  return base / relative.lexically_normal();
}

bool isPathWithinFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f) {
    if (f->empty()) continue;  // a trailing separator
    // "/a/bc" is outside "/a/b": "bc" differs from "b", though the text starts alike.
    if (p == path.end() || *p != *f) return false;
    ++p;
  }
  return true;
}

}  // namespace platform
