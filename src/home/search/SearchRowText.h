#pragma once
// A value of a search result row as text: the empty text when absent or null; a number as its digits.
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

std::string searchRowText(const platform::Value& row, const char* key);

}  // namespace kestroval
