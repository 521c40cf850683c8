#pragma once
// A ratings reply of the service, {"sum", "num_ratings", "device_rating"}, each read as an integer (a
// number or a numeric text); anything missing or unreadable counts as 0.
#include <array>
#include <string>
#include <string_view>

namespace kestroval {

struct RatingsSummary {
  int sum = 0;
  int numRatings = 0;
  int deviceRating = 0;

  static RatingsSummary fromReply(std::string_view replyText);
  // sum / votes in single precision; 0 without votes.
  float average() const;
};

enum class StarFill { Empty, Half, Filled };

// The five small stars of an average rounded to the nearest half: 3.74 shows three and a half, 3.75 four.
std::array<StarFill, 5> starFillsForRating(float value);

}  // namespace kestroval
