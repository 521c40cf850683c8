#pragma once
// The sentence of the attending-connections strip: the first names that fit the strip, how many more
// attend, and which pieces of the sentence are bold (every shown name, the "more" text, the count text).
#include <string>
#include <vector>

#include "platform/foundation/Text.h"

namespace kestroval {

struct AttendingSentence {
  std::string text;
  std::vector<platform::TextRange> bold;

  // The avatar places of the strip: 6 on a tablet, 4 on a phone.
  static int maximumPlaces(bool tablet) { return tablet ? 6 : 4; }
  // The sentence for these first names (in list order), before any overflow is measured.
  static AttendingSentence forNames(const std::vector<std::string>& firstNames, bool tablet);
  // The sentence for a count that does not fit the label.
  static AttendingSentence overflow(int count);
};

}  // namespace kestroval
