#pragma once
// One tweet as a page shows it: its id as decimal text (64-bit ids never pass through a double), its text
// as Twitter sends it and as HTML with its links, its age, and its author.
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace kestroval {

struct TwitterObject {
  std::string tweet_id;
  std::string tweetString;
  // The text as a row shows it: each link of its entities as a post shows a link (host and shortened path).
  std::string tweetStringShown;
  std::string tweetStringHTML;
  std::string elapsed_time;
  std::string name;
  std::string username;
  std::string profileImageUrl;

  // A tweet from one tweet dictionary of a reply, its age counted to `now`; none when the element is not
  // a dictionary or has no usable id.
  static std::optional<TwitterObject> layoutWithUserTweet(const platform::Value& tweet, platform::Date now);
  static std::optional<TwitterObject> layoutWithUserTweet(const platform::Value& tweet);
  // False when the dictionary has no usable id.
  bool fillUserTweetObjWithDict(const platform::Value& tweet, platform::Date now);

  // The text with its entities as anchors: urls and media (http or https addresses only, showing their
  // link text), hash tags to Twitter's mobile search, mentions to the account's mobile page. Attribute
  // values and link texts are escaped; an anchor's inside is never matched again by a later entity.
  static std::string convertToHTML(const std::string& text, const platform::Value& entities);
  // The text with each url and media address of its entities replaced by its link text.
  static std::string textWithShortLinks(const std::string& text, const platform::Value& entities);
  // How a url or media entity shows: its "display_url" when it has one, else its address shortened.
  static std::string linkTextOf(const platform::Value& entity);
  // "%id", "%ih" or "%im": whole days, else whole hours, else whole minutes from the date to now.
  static std::string elapsedTimeStringFromDate(platform::Date date, platform::Date now);

  // The tweet's id from "id" (an integer) or, when that is missing or not an integer, "id_str" (digits
  // only); none otherwise.
  static std::optional<std::string> tweetIdOf(const platform::Value& tweet);
};

}  // namespace kestroval
