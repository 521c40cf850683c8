#pragma once
// printf-style formatting into a std::string (the platform's stringWithFormat: with C conversions).
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fills a format whose placeholders are objects, as localized texts are written: each "%@" takes the next
// argument, "%N$@" the N-th (from 1), "%%" is a percent sign. A placeholder without an argument gives the
// empty text; the format comes from resources, so nothing in it can read past the arguments.
std::string stringWithObjectFormat(std::string_view format, const std::vector<std::string>& arguments);

}  // namespace platform
