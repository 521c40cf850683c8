#pragma once
// What a reply of Twitter's search or user timeline says, read off the main thread: not JSON or not the
// expected shape, an "error" text, the first of its "errors" (with whether its code asks for the
// account's credentials to be renewed), or the tweets (search: the "statuses" list; user timeline: the
// reply's list). Elements of the list that are not dictionaries are dropped.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestroval {

struct TwitterTimelineReply {
  enum class Kind { Unreadable, Error, Errors, Tweets };

  Kind kind = Kind::Unreadable;
  std::string error;    // the "error" value
  std::string code;     // the first error's "code", as text
  std::string message;  // the first error's "message"
  bool asksForRenewal = false;  // code 215 or 89
  std::vector<nlohmann::json> tweets;

  // twitterType 0: search, 1: user timeline.
  static TwitterTimelineReply read(const std::string& data, int twitterType);
};

}  // namespace kestroval
