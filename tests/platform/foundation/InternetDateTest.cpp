#include "platform/foundation/InternetDate.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct DateTextCase {
  const char* text;
  std::optional<double> seconds;
};

void PrintTo(const DateTextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

constexpr double kJune10 = 1055217600;  // 2003-06-10 04:00:00 UTC

void expectReads(const std::optional<Date>& date, const DateTextCase& c) {
  ASSERT_EQ(date.has_value(), c.seconds.has_value());
  if (date) {
    EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *c.seconds);
  }
}

class ISO8601Test : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(ISO8601Test, Reads) {
  expectReads(dateFromISO8601(GetParam().text, *TimeZone::timeZoneWithName("America/New_York")), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ISO8601Test,
    ::testing::Values(DateTextCase{"2003-06-10T04:00:00Z", kJune10},
                      DateTextCase{"2003-06-10T04:00:00.250Z", kJune10 + 0.25},
                      DateTextCase{"2003-06-10T06:00:00+02:00", kJune10},
                      DateTextCase{"2003-06-10T06:00:00+0200", kJune10},
                      DateTextCase{"2003-06-10T06:00:00+02", kJune10},
                      DateTextCase{"2003-06-09T23:00:00-05:00", kJune10},
                      DateTextCase{" 2003-06-10T04:00:00Z\n", kJune10},
                      DateTextCase{"2003-06-10T00:00:00", kJune10},  // local time of the given zone (EDT)
                      DateTextCase{"2003-06-10T00:00:00.5", kJune10 + 0.5},
                      DateTextCase{"2004-02-29T00:00:00Z", 1078012800},
                      DateTextCase{"", std::nullopt}, DateTextCase{"2003-06-10", std::nullopt},
                      DateTextCase{"2003-06-10 04:00:00", std::nullopt},
                      DateTextCase{"2003-13-10T04:00:00Z", std::nullopt},
                      DateTextCase{"2003-02-29T00:00:00Z", std::nullopt},
                      DateTextCase{"2003-06-10T24:00:00Z", std::nullopt},
                      DateTextCase{"2003-06-10T04:00:00+25:00", std::nullopt},
                      DateTextCase{"2003-06-10T04:00:00Zjunk", std::nullopt},
                      DateTextCase{"2003-06-10T04:00:00.Z", std::nullopt},
                      DateTextCase{"03-06-10T04:00:00Z", std::nullopt}));

// The summaries' and the catalog's form: seconds, no fraction, no offset; one trailing "Z" is dropped.
class PlainISO8601Test : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(PlainISO8601Test, Reads) {
  expectReads(dateFromPlainISO8601(GetParam().text, *TimeZone::timeZoneWithName("America/New_York")), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainISO8601Test,
    ::testing::Values(DateTextCase{"2003-06-10T00:00:00", kJune10}, DateTextCase{"2003-06-10T00:00:00Z", kJune10},
                      DateTextCase{" 2003-06-10T00:00:00\n", kJune10}, DateTextCase{"2003-06-10T00:00:00 Z", kJune10},
                      DateTextCase{"2003-06-10T00:00:00.5", std::nullopt},
                      DateTextCase{"2003-06-10T00:00:00.250Z", std::nullopt},
                      DateTextCase{"2003-06-10T06:00:00+02:00", std::nullopt},
                      DateTextCase{"2003-06-10T06:00:00+0200", std::nullopt},
                      DateTextCase{"2003-06-09T23:00:00-05:00", std::nullopt},
                      DateTextCase{"2003-06-10T00:00:00ZZ", std::nullopt},
                      DateTextCase{"2003-06-10T00:00:00Z ", std::nullopt},
                      DateTextCase{"2003-06-10", std::nullopt}, DateTextCase{"", std::nullopt},
                      DateTextCase{"2003-02-29T00:00:00", std::nullopt},
                      DateTextCase{"+003-06-10T00:00:00", std::nullopt}));

class RFC822Test : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(RFC822Test, Reads) {
  expectReads(dateFromRFC822(GetParam().text), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, RFC822Test,
                         ::testing::Values(DateTextCase{"Tue, 10 Jun 2003 04:00:00 GMT", kJune10},
                                           DateTextCase{"10 Jun 2003 04:00:00 GMT", kJune10},
                                           DateTextCase{"Tue, 10 Jun 2003 00:00:00 EDT", kJune10},
                                           DateTextCase{"Mon, 09 Jun 2003 23:00:00 EST", kJune10},
                                           DateTextCase{"Mon, 9 Jun 2003 20:00:00 PST", kJune10},
                                           DateTextCase{"Tue, 10 Jun 2003 06:00:00 +0200", kJune10},
                                           DateTextCase{"Tue, 10 Jun 2003 00:30:00 -0330", kJune10},
                                           DateTextCase{"Tue, 10 Jun 03 04:00:00 GMT", kJune10},
                                           DateTextCase{"Tue, 10 Jun 2003 04:00 UT", kJune10},
                                           DateTextCase{"  Tue, 10 Jun 2003 04:00:00 GMT\r\n", kJune10},
                                           DateTextCase{"tue, 10 jun 2003 04:00:00 gmt", kJune10},
                                           DateTextCase{"Tue, 10 Jun 2003 04:00:00 Z", kJune10},
                                           DateTextCase{"TUE, 10 JUN 2003 04:00:00 Gmt", kJune10},
                                           DateTextCase{"Tue, 10 jUn 2003 04:00:00 utc", kJune10},
                                           DateTextCase{"Tue, 10 June 2003 04:00:00 GMT", std::nullopt},
                                           DateTextCase{"Tuesday, 10 Jun 2003 04:00:00 GMT", std::nullopt},
                                           DateTextCase{"Tue, 10 Jun 2003 04:00:00 GM", std::nullopt},
                                           DateTextCase{"", std::nullopt},
                                           DateTextCase{"Tue 10 Jun 2003 04:00:00 GMT", std::nullopt},
                                           DateTextCase{"Tue, 31 Jun 2003 04:00:00 GMT", std::nullopt},
                                           DateTextCase{"Tue, 10 Foo 2003 04:00:00 GMT", std::nullopt},
                                           DateTextCase{"Tue, 10 Jun 2003 04:00:00", std::nullopt},
                                           DateTextCase{"Tue, 10 Jun 2003 04:00:00 XYZ", std::nullopt},
                                           DateTextCase{"Tue, 10 Jun 2003 04:00:00 GMT extra", std::nullopt},
                                           DateTextCase{"Tue, 10 Jun 203 04:00:00 GMT", std::nullopt},
                                           DateTextCase{"2003-06-10T04:00:00Z", std::nullopt}));

}  // namespace
