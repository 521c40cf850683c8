#pragma once
// A locale by identifier ("en_US", "de_DE", "en_US_POSIX"). The current locale is the device's choice
// for texts shown to the user; fixed machine formats use en_US_POSIX.
#include <string>
#include <vector>

namespace platform {

// Posted through NotificationCenter::defaultCenter() when the current locale changes.
inline constexpr const char* kCurrentLocaleDidChangeNotification = "CurrentLocaleDidChangeNotification";

class Locale {
 public:
  explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

  // "en_US" until setCurrent changes it.
  static Locale current();
  static Locale posix() { return Locale("en_US_POSIX"); }
  // Changes the current locale and posts kCurrentLocaleDidChangeNotification when it differs.
  static void setCurrent(const std::string& identifier);

  // The user's languages, most preferred first ("en" alone unless set); a language may carry a region
  // ("ko-KR").
  static std::vector<std::string> preferredLanguages();
  static void setPreferredLanguages(std::vector<std::string> languages);

  const std::string& identifier() const { return identifier_; }
  bool operator==(const Locale&) const = default;

 private:
  std::string identifier_;
};

}  // namespace platform
