#pragma once
// Internal: the process-wide current locale shared by Locale.cpp and LocaleChange.cpp.
#include <mutex>
#include <string>

namespace platform::detail {

std::mutex& currentLocaleMutex();
std::string& currentLocaleIdentifier();

}  // namespace platform::detail
