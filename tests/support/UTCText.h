#pragma once
// "yyyy-MM-dd HH:mm:ss" of an instant in UTC: guide times for fixtures whose guide is in UTC.
#include <ctime>
#include <string>

namespace support {

inline std::string utcText(double seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace support
