/*
 * Parses the link's track text with strtol and yields none when it is absent, empty, not wholly a
 * number or outside the range of int.
 */
#include "schedule/TrackParameter.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/foundation/Log.h"

namespace kestroval {

std::optional<int> trackIdFromParameters(const KTParameters& parameters) {
  auto it = parameters.find("track");
  if (it == parameters.end() || it->second.empty()) return std::nullopt;
  const char* text = it->second.c_str();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // 12a stops the parse at the a and is refused; the int limits matter where long is wider than
  // int.
  if (end == text || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    KT_LOG("ignoring a track parameter that is no whole number");
    return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace kestroval
