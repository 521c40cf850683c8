#include "platform/foundation/StringFormat.h"

#include <cstdarg>
#include <cstdio>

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
    } else if (format[i + 1] == '@') {
      out += argument(next++);
      ++i;
    } else {
      size_t j = i + 1;
      size_t position = 0;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9' && position < 1000) {
        position = position * 10 + static_cast<size_t>(format[j] - '0');
        ++j;
      }
      if (j + 1 < format.size() && j > i + 1 && format[j] == '$' && format[j + 1] == '@' && position > 0) {
        out += argument(position - 1);
        i = j + 1;
      } else {
        out.push_back(c);
      }
    }
  }
  return out;
}

}  // namespace platform
