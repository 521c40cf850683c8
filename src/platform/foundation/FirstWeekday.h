#pragma once
// The weekday a week starts on in a locale's region: 1 = Sunday (en_US) .. 7 = Saturday; 2 (Monday) in
// most of Europe.
#include "platform/foundation/Locale.h"

namespace platform {

int firstWeekdayForLocale(const Locale& locale);

}  // namespace platform
