#pragma once
// printf-style formatting into a std::string (the platform's stringWithFormat: with C conversions).
#include <string>

namespace platform {

std::string stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
