// The ratings reply and the half-star rounding of the small stars.
#include <gtest/gtest.h>

#include "details/ratings/RatingsSummary.h"

namespace {

using kestroval::RatingsSummary;
using kestroval::StarFill;

// The reply and what should be read from it. The average is the sum divided by the votes, 7 / 2 =
// 3.5, and zero when there are no votes.
struct ReplyCase {
  const char* name;
  const char* reply;
  int sum, votes, device;
  float average;
};

// A reply cut off after a readable sum of 7 still counts as all zeros. A sum of 99999999999 stops
// at the largest int, 2147483647, instead of wrapping.
TEST(RatingsReply, ReadsEachNumberAndCountsWhatIsMissingAsZero) {
  const ReplyCase cases[] = {
      {"numbers", R"({"sum": 7, "num_ratings": 2, "device_rating": 4})", 7, 2, 4, 3.5f},
      {"numeric texts", R"({"sum": "9", "num_ratings": "3", "device_rating": "2"})", 9, 3, 2, 3.0f},
      {"no votes", R"({"sum": 0, "num_ratings": 0})", 0, 0, 0, 0.0f},
      {"votes without a sum", R"({"num_ratings": 4})", 0, 4, 0, 0.0f},
      {"a sum without votes", R"({"sum": 12})", 12, 0, 0, 0.0f},
      {"not an object", R"([7, 2, 4])", 0, 0, 0, 0.0f},
      {"malformed", R"({"sum": 7,)", 0, 0, 0, 0.0f},
      {"empty", "", 0, 0, 0, 0.0f},
      {"an error body", R"({"error": "nope"})", 0, 0, 0, 0.0f},
      {"out of range", R"({"sum": 99999999999, "num_ratings": 1})", 2147483647, 1, 0, 2147483647.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto summary = RatingsSummary::fromReply(c.reply);
    EXPECT_EQ(summary.sum, c.sum);
    EXPECT_EQ(summary.numRatings, c.votes);
    EXPECT_EQ(summary.deviceRating, c.device);
    EXPECT_FLOAT_EQ(summary.average(), c.average);
  }
}

// Writes the stars as text, '*' filled, '+' half and '.' empty, so 3.5 reads "***+.".
std::string starsText(float value) {
  std::string text;
  for (StarFill fill : kestroval::starFillsForRating(value))
    text += fill == StarFill::Filled ? '*' : fill == StarFill::Half ? '+' : '.';
  return text;
}

TEST(SmallStars, RoundToTheNearestHalf) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "....."}, {0.24f, "....."}, {0.25f, "+...."}, {3.5f, "***+."}, {3.74f, "***+."},
      {3.75f, "****."}, {4.74f, "****+"}, {4.75f, "*****"}, {5.0f, "*****"}, {7.0f, "*****"},
      {-1.0f, "....."},
  };
  for (const auto& [value, stars] : cases) EXPECT_EQ(starsText(value), stars) << value;
}

}  // namespace
