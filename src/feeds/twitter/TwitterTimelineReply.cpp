/*
 * Sorts a reply's JSON into one of the kinds by testing for error keys before looking for tweets,
 * so an object with both "errors" and "statuses" counts as Errors.
 */
#include "feeds/twitter/TwitterTimelineReply.h"

#include "platform/foundation/JSON.h"

namespace kestroval {

namespace {

// Makes a code comparable as text whether it came as the number 89 or the string "89". Null
// becomes empty text, not "null".
std::string replyText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

}  // namespace

TwitterTimelineReply TwitterTimelineReply::read(const std::string& data, int twitterType) {
  TwitterTimelineReply reply;
  // Through the guarded reader: a reply nested deeper than it allows is unreadable, not a stack overflow.
  std::optional<platform::Value> parsed = platform::parseJSON(data);
  if (!parsed) return reply;
  const nlohmann::json& json = *parsed;
  if (json.is_object() && json.contains("error")) {
    reply.kind = Kind::Error;
    reply.error = replyText(json["error"]);
    return reply;
  }
  if (json.is_object() && json.contains("errors")) {
    reply.kind = Kind::Errors;
    const auto& errors = json["errors"];
    // An "errors" value that is empty or not a list gives null here; the kind stays Errors, with
    // empty code and message.
    const nlohmann::json first = errors.is_array() && !errors.empty() ? errors[0] : nlohmann::json();
    if (first.is_object()) {
      reply.code = first.contains("code") ? replyText(first["code"]) : "";
      reply.message = first.contains("message") ? replyText(first["message"]) : "";
    }
    reply.asksForRenewal = reply.code == "215" || reply.code == "89";
    return reply;
  }
  // Points into the parsed value, so it is valid only within this call; the tweets are copied out.
  const nlohmann::json* list = nullptr;
  if (twitterType == 1 && json.is_array()) list = &json;
  if (twitterType != 1 && json.is_object()) {
    auto statuses = json.find("statuses");
    if (statuses != json.end() && statuses->is_array()) list = &*statuses;
  }
  if (!list) return reply;
  reply.kind = Kind::Tweets;
  for (const auto& tweet : *list) {
    if (tweet.is_object()) reply.tweets.push_back(tweet);
  }
  return reply;
}

}  // namespace kestroval
