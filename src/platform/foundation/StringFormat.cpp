#include "platform/foundation/StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <optional>

namespace platform {

std::string stringWithFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (size > 0) {
    out.resize(static_cast<size_t>(size) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(size));
  }
  va_end(args);
  return out;
}

namespace {

enum class PlaceholderKind { Object, Integer };

// One placeholder read at format[i] ('%'): its kind, its argument's position (none: the next one) and its
// length in characters; none when what follows the '%' is no placeholder this formatter knows.
struct Placeholder {
  PlaceholderKind kind;
  std::optional<size_t> position;  // from 0
  size_t length;
};

std::optional<Placeholder> readPlaceholder(std::string_view format, size_t i) {
  size_t j = i + 1;
  std::optional<size_t> position;
  size_t digitsStart = j;
  size_t number = 0;
  while (j < format.size() && format[j] >= '0' && format[j] <= '9' && number < 1000) {
    number = number * 10 + static_cast<size_t>(format[j] - '0');
    ++j;
  }
  if (j > digitsStart) {
    if (j >= format.size() || format[j] != '$' || number == 0) return std::nullopt;
    position = number - 1;
    ++j;
  }
  if (j >= format.size()) return std::nullopt;
  if (format[j] == '@') return Placeholder{PlaceholderKind::Object, position, j + 1 - i};
  // Length modifiers of an integer conversion.
  if (format.substr(j, 2) == "ll") {
    j += 2;
  } else if (format[j] == 'l' || format[j] == 'h' || format[j] == 'q') {
    ++j;
  }
  if (j < format.size() && (format[j] == 'd' || format[j] == 'i' || format[j] == 'u')) {
    return Placeholder{PlaceholderKind::Integer, position, j + 1 - i};
  }
  return std::nullopt;
}

std::string textOf(const FormatArgument& argument) {
  if (const auto* text = std::get_if<std::string>(&argument)) return *text;
  return std::to_string(std::get<int64_t>(argument));
}

}  // namespace

std::string stringWithObjectFormat(std::string_view format, const std::vector<std::string>& arguments) {
  std::string out;
  size_t next = 0;
  auto argument = [&](size_t index) { return index < arguments.size() ? arguments[index] : std::string(); };
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out.push_back(c);
      continue;
    }
    if (format[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    auto placeholder = readPlaceholder(format, i);
    if (!placeholder || placeholder->kind != PlaceholderKind::Object) {
      out.push_back(c);
      continue;
    }
    out += argument(placeholder->position ? *placeholder->position : next++);
    i += placeholder->length - 1;
  }
  return out;
}

std::string stringWithLocalizedFormat(std::string_view format, const std::vector<FormatArgument>& arguments) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    auto placeholder = readPlaceholder(format, i);
    if (!placeholder) return std::string(format);
    size_t index = placeholder->position ? *placeholder->position : next++;
    if (index >= arguments.size()) return std::string(format);
    const FormatArgument& argument = arguments[index];
    if (placeholder->kind == PlaceholderKind::Integer && !std::holds_alternative<int64_t>(argument)) {
      return std::string(format);
    }
    out += textOf(argument);
    i += placeholder->length - 1;
  }
  return out;
}

}  // namespace platform
