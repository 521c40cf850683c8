#pragma once
// Posted on the default notification centre when midnight passed, or the device's clock or time zone
// changed.
namespace platform {

inline constexpr const char* kApplicationSignificantTimeChangeNotification =
    "ApplicationSignificantTimeChangeNotification";

}  // namespace platform
