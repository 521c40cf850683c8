#include "fake-service/FakeRequestChecks.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace fakeservice {

std::optional<std::string> overlongField(const std::multimap<std::string, std::string>& form,
                                         std::initializer_list<const char*> names, std::size_t bound) {
  for (const char* name : names) {
    auto [first, last] = form.equal_range(name);
    for (auto it = first; it != last; ++it)
      if (it->second.size() > bound) return std::string(name);
  }
  return std::nullopt;
}

std::optional<std::string> overlongText(const platform::Value& value, std::size_t bound, const std::string& name) {
  // Walked with a list of its own, not by recursion: a deeply nested value cannot run the stack out.
  std::vector<const platform::Value*> left{&value};
  while (!left.empty()) {
    const platform::Value* next = left.back();
    left.pop_back();
    if (next->is_string()) {
      if (next->get_ref<const std::string&>().size() > bound) return name;
    } else if (next->is_object()) {
      for (const auto& [key, inner] : next->items()) {
        if (key.size() > bound) return name;
        left.push_back(&inner);
      }
    } else if (next->is_array()) {
      for (const auto& inner : *next) left.push_back(&inner);
    }
  }
  return std::nullopt;
}

std::string overlongMessage(const std::string& name, std::size_t bound) {
  // In the words a person knows the field by, where it has some.
  static const std::map<std::string, std::string> words{
      {"firstName", "first name"}, {"lastName", "last name"}, {"email", "e-mail address"}, {"details", "card's details"},
      {"credentials", "sign-in credential"}, {"objects", "list's text"}, {"card_id", "card's id"}, {"user_id", "user's id"}};
  auto it = words.find(name);
  return "The " + (it == words.end() ? name : it->second) + " is too long (at most " + std::to_string(bound) + " bytes).";
}

std::optional<double> finiteNumber(std::string_view text) {
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
  // Digits, signs, a point and an exponent only: no "inf", "nan" or blanks.
  if (text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
  return number;
}

std::optional<int64_t> integerWithin(std::string_view text, int64_t min, int64_t max) {
  int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < min || number > max) return std::nullopt;
  return number;
}

std::optional<int64_t> idNumber(std::string_view text) {
  return integerWithin(text, 0, std::numeric_limits<int64_t>::max());
}

}  // namespace fakeservice
