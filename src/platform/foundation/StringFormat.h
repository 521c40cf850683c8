#pragma once
// printf-style formatting into a std::string (the platform's stringWithFormat: with C conversions).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

std::string stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fills a format whose placeholders are objects, as localized texts are written: each "%@" takes the next
// argument, "%N$@" the N-th (from 1), "%%" is a percent sign. A placeholder without an argument gives the
// empty text; the format comes from resources, so nothing in it can read past the arguments.
std::string stringWithObjectFormat(std::string_view format, const std::vector<std::string>& arguments);

// One argument of a localised format: an object (text) or an integer.
using FormatArgument = std::variant<std::string, int64_t>;

// Fills a localised format with objects and integers, in order or by position: "%@" and "%N$@" take any
// argument (an integer shows in decimal), "%d", "%i", "%u" with an optional "l", "ll", "h" or "q" length,
// and "%N$d" the like, take an integer; "%%" is a percent sign. The format comes from a translation, so
// nothing in it is trusted: when a placeholder asks for an argument that is missing or of the other kind,
// or is a conversion not listed here ("%s", "%f", a width), the text is shown as written, without any
// substitution.
std::string stringWithLocalizedFormat(std::string_view format, const std::vector<FormatArgument>& arguments);

}  // namespace platform
