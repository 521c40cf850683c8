#include "platform/foundation/FirstWeekday.h"

#include <memory>

#include <unicode/calendar.h>
#include <unicode/locid.h>

namespace platform {

int firstWeekdayForLocale(const Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icu::Locale::createCanonical(locale.identifier().c_str()), status));
  if (U_FAILURE(status) || !calendar) return 1;
  const int first = calendar->getFirstDayOfWeek(status);
  return U_SUCCESS(status) && first >= 1 && first <= 7 ? first : 1;
}

}  // namespace platform
