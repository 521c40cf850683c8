/*
 * Reads a ratings reply into three integers and turns an average into five star fills, with
 * unreadable input ending in zeros or empty stars instead of an error.
 */
#include "details/ratings/RatingsSummary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/foundation/JSON.h"

namespace kestroval {

namespace {

// Limits the 64-bit number before the cast, so 3000000000 becomes 2147483647 rather than a wrapped
// value.
int clampedIntegerForKey(const platform::Value& reply, std::string_view key) {
  int64_t value = platform::integerForKey(reply, key);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

RatingsSummary RatingsSummary::fromReply(std::string_view replyText) {
  RatingsSummary summary;
  auto reply = platform::parseJSON(replyText);
  if (!reply || !reply->is_object()) return summary;
  summary.sum = clampedIntegerForKey(*reply, "sum");
  summary.numRatings = clampedIntegerForKey(*reply, "num_ratings");
  summary.deviceRating = clampedIntegerForKey(*reply, "device_rating");
  return summary;
}

float RatingsSummary::average() const {
  if (numRatings == 0) return 0;
  return static_cast<float>(sum) / static_cast<float>(numRatings);
}

std::array<StarFill, 5> starFillsForRating(float value) {
  // v × 2 in single precision, then the half added and the halving in double, truncated toward zero.
  const float doubled = value * 2.0f;
  double halves = static_cast<double>(doubled) + 0.5;
  // Converting NaN, infinity or a huge double to an integer is undefined, so this check and the
  // clamp must precede the cast.
  if (!std::isfinite(halves)) halves = 0;
  halves = std::clamp(halves, -100.0, 100.0);
  // For 2.3 the steps give 4.6, 5.1, 5 and 2.5: two filled stars, one half and two empty.
  const double rounded = static_cast<double>(static_cast<long long>(halves)) * 0.5;
  std::array<StarFill, 5> stars{};
  for (int i = 0; i < 5; ++i) {
    if (i + 1 <= rounded) stars[i] = StarFill::Filled;
    else if (rounded == i + 0.5) stars[i] = StarFill::Half;
    else stars[i] = StarFill::Empty;
  }
  return stars;
}

}  // namespace kestroval
