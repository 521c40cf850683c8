#include "platform/foundation/InternetDate.h"

#include <array>
#include <cctype>
#include <cstdint>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Text.h"

namespace platform {

namespace {

// A small cursor over ASCII text.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  bool accept(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Exactly `min`..`max` digits.
  std::optional<int> number(size_t min, size_t max) {
    size_t start = pos_;
    int value = 0;
    while (pos_ - start < max && std::isdigit(static_cast<unsigned char>(peek()))) value = value * 10 + (text_[pos_++] - '0');
    if (pos_ - start < min) return std::nullopt;
    return value;
  }
  std::string_view letters() {
    size_t start = pos_;
    while (std::isalpha(static_cast<unsigned char>(peek()))) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  bool skipSpaces() {
    size_t start = pos_;
    while (peek() == ' ' || peek() == '\t') ++pos_;
    return pos_ > start;
  }
  // letters() in lower case: they are ASCII, whose case folding is no more than this.
  std::string lowerLetters() {
    std::string name(letters());
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
  }
  size_t position() const { return pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Days from 1970-01-01 to a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : kDays[static_cast<size_t>(m - 1)];
}

struct Fields {
  int year, month, day, hour, minute, second;
  double fraction = 0;
};

bool valid(const Fields& f) {
  return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= daysInMonth(f.year, f.month) && f.hour <= 23 &&
         f.minute <= 59 && f.second <= 60;
}

Date dateAtOffset(const Fields& f, int offsetSeconds) {
  int64_t days = daysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day));
  double seconds = static_cast<double>(days * 86400 + f.hour * 3600 + f.minute * 60 + f.second - offsetSeconds);
  return Date(seconds + f.fraction);
}

// "+hh:mm", "+hhmm" or "+hh"; the sign has been read.
std::optional<int> offsetAfterSign(Scanner& s, int sign, bool colonAllowed) {
  auto hours = s.number(2, 2);
  if (!hours) return std::nullopt;
  int minutes = 0;
  if (colonAllowed && s.accept(':')) {
    auto m = s.number(2, 2);
    if (!m) return std::nullopt;
    minutes = *m;
  } else if (std::isdigit(static_cast<unsigned char>(s.peek()))) {
    auto m = s.number(2, 2);
    if (!m) return std::nullopt;
    minutes = *m;
  }
  if (*hours > 23 || minutes > 59) return std::nullopt;
  return sign * (*hours * 3600 + minutes * 60);
}

// Names in lower case, as Scanner::lowerLetters() gives them.
std::optional<int> monthFromName(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
  for (size_t i = 0; i < kMonths.size(); ++i) {
    if (name == kMonths[i]) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

bool isWeekdayName(std::string_view name) {
  for (std::string_view day : {"mon", "tue", "wed", "thu", "fri", "sat", "sun"}) {
    if (name == day) return true;
  }
  return false;
}

std::optional<int> offsetOfZoneName(std::string_view name) {
  struct Zone {
    std::string_view name;
    int hours;
  };
  static constexpr Zone kZones[] = {{"ut", 0},   {"utc", 0},  {"gmt", 0},  {"z", 0},   {"est", -5}, {"edt", -4},
                                    {"cst", -6}, {"cdt", -5}, {"mst", -7}, {"mdt", -6}, {"pst", -8}, {"pdt", -7}};
  for (const Zone& zone : kZones) {
    if (name == zone.name) return zone.hours * 3600;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Date> dateFromPlainISO8601(std::string_view text, const TimeZone& zone) {
  if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  std::string trimmed = trimmingWhitespaceAndNewlines(text);
  static constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:dd";
  if (trimmed.size() != kForm.size()) return std::nullopt;
  for (size_t i = 0; i < kForm.size(); ++i) {
    bool digit = trimmed[i] >= '0' && trimmed[i] <= '9';
    if (kForm[i] == 'd' ? !digit : trimmed[i] != kForm[i]) return std::nullopt;
  }
  return dateFromISO8601(trimmed, zone);
}

std::optional<Date> dateFromISO8601(std::string_view text, const TimeZone& zoneWithoutOffset) {
  std::string trimmed = trimmingWhitespaceAndNewlines(text);
  Scanner s(trimmed);
  Fields f{};
  auto year = s.number(4, 4);
  if (!year || !s.accept('-')) return std::nullopt;
  auto month = s.number(2, 2);
  if (!month || !s.accept('-')) return std::nullopt;
  auto day = s.number(2, 2);
  if (!day || !s.accept('T')) return std::nullopt;
  auto hour = s.number(2, 2);
  if (!hour || !s.accept(':')) return std::nullopt;
  auto minute = s.number(2, 2);
  if (!minute || !s.accept(':')) return std::nullopt;
  auto second = s.number(2, 2);
  if (!second) return std::nullopt;
  f = {*year, *month, *day, *hour, *minute, *second};
  if (s.accept('.') || s.accept(',')) {
    size_t start = s.position();
    double scale = 0.1;
    while (std::isdigit(static_cast<unsigned char>(s.peek()))) {
      f.fraction += (s.peek() - '0') * scale;
      scale /= 10;
      s.accept(s.peek());
    }
    if (s.position() == start) return std::nullopt;
  }
  if (!valid(f)) return std::nullopt;
  std::optional<int> offset;
  if (s.accept('Z')) {
    offset = 0;
  } else if (s.accept('+')) {
    offset = offsetAfterSign(s, 1, true);
    if (!offset) return std::nullopt;
  } else if (s.accept('-')) {
    offset = offsetAfterSign(s, -1, true);
    if (!offset) return std::nullopt;
  }
  if (!s.atEnd()) return std::nullopt;
  if (offset) return dateAtOffset(f, *offset);
  Calendar calendar(zoneWithoutOffset);
  auto local = calendar.dateFromComponents({f.year, f.month, f.day, f.hour, f.minute, f.second, std::nullopt});
  if (!local) return std::nullopt;
  return local->dateByAddingTimeInterval(f.fraction);
}

std::optional<Date> dateFromRFC822(std::string_view text) {
  std::string trimmed = trimmingWhitespaceAndNewlines(text);
  Scanner s(trimmed);
  if (std::isalpha(static_cast<unsigned char>(s.peek()))) {
    if (!isWeekdayName(s.lowerLetters()) || !s.accept(',')) return std::nullopt;
    s.skipSpaces();
  }
  auto day = s.number(1, 2);
  if (!day || !s.skipSpaces()) return std::nullopt;
  auto month = monthFromName(s.lowerLetters());
  if (!month || !s.skipSpaces()) return std::nullopt;
  size_t yearStart = s.position();
  auto year = s.number(2, 4);
  size_t yearDigits = s.position() - yearStart;
  if (!year || yearDigits == 3 || !s.skipSpaces()) return std::nullopt;
  // Two-digit years as RFC 2822 reads them.
  if (yearDigits == 2) *year += *year < 50 ? 2000 : 1900;
  auto hour = s.number(2, 2);
  if (!hour || !s.accept(':')) return std::nullopt;
  auto minute = s.number(2, 2);
  if (!minute) return std::nullopt;
  int second = 0;
  if (s.accept(':')) {
    auto sec = s.number(2, 2);
    if (!sec) return std::nullopt;
    second = *sec;
  }
  Fields f{*year, *month, *day, *hour, *minute, second};
  if (!valid(f) || !s.skipSpaces()) return std::nullopt;
  std::optional<int> offset;
  if (s.accept('+')) {
    offset = offsetAfterSign(s, 1, false);
  } else if (s.accept('-')) {
    offset = offsetAfterSign(s, -1, false);
  } else {
    offset = offsetOfZoneName(s.lowerLetters());
  }
  if (!offset || !s.atEnd()) return std::nullopt;
  return dateAtOffset(f, *offset);
}

}  // namespace platform
