#pragma once
// What the fake service takes from a request before it keeps it or reads a number from it. Any process on
// the machine may send the demo service requests: a text it keeps has a bound far past any real input, so
// that no one request makes a record that takes a noticeable part of the kept store, and a number that
// does not parse, or lies out of its range, is refused (400) instead of being read as something else.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace fakeservice {

// Names, an e-mail address, a password, a gender, ids: at most this many bytes (UTF-8).
inline constexpr std::size_t kMaxFieldBytes = 1024;
// An outside provider's credential (its access token) and texts a person writes (a note, a card's
// details, a caption, a post, a to-do list's texts): at most this many.
inline constexpr std::size_t kMaxTextBytes = 16 * 1024;

// The first of `names` whose value in the form is longer than `bound`, or none.
std::optional<std::string> overlongField(const std::multimap<std::string, std::string>& form,
                                         std::initializer_list<const char*> names, std::size_t bound);
// The first text of a JSON value (a string anywhere inside it, or an object's key) longer than `bound`, or none;
// `name` names the value itself in the answer.
std::optional<std::string> overlongText(const platform::Value& value, std::size_t bound, const std::string& name);
// The message that refuses it, for a person to read ("The first name is too long ...").
std::string overlongMessage(const std::string& name, std::size_t bound);

// A decimal number (JSON's form: sign, fraction, exponent) that is finite, or none.
std::optional<double> finiteNumber(std::string_view text);
// A decimal integer within [min, max], digits only but for a leading "-", or none.
std::optional<int64_t> integerWithin(std::string_view text, int64_t min, int64_t max);
// An id of a guide, an event or a post: an integer from 0 to int64's largest.
std::optional<int64_t> idNumber(std::string_view text);

}  // namespace fakeservice
