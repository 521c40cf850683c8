/*
 * Turns one tweet dictionary of a JSON reply into the strings a page shows: id, text, text as
 * HTML, age and author. Filling starts with the id, and a tweet without a usable one is refused
 * before anything else is read. Both text forms come from the same piece list: it starts as one
 * plain piece, and each entity cuts its matches out as finished pieces that later entities skip.
 * Missing or wrongly typed fields become empty strings, so a damaged tweet still yields an object
 * as long as its id can be read.
 */
#include "feeds/twitter/TwitterObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "feeds/twitter/KTTwitterSettings.h"
#include "platform/foundation/ShortLinkText.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "ui/KTDateUtils.h"

namespace kestroval {

namespace {

// Gives an empty string for a missing key as well as for a value of another type, so callers test
// only for empty.
std::string tweetText(const platform::Value& dict, const char* key) {
  auto it = dict.find(key);
  return it != dict.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// For an attribute value, a link's text or the text between links.
std::string escapedForHTML(const std::string& text) { return platform::escapeHTMLSpecialCharacters(text); }

bool isWebAddress(const std::string& address) {
  platform::URL url(address);
  const std::string scheme = url.scheme();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().empty();
}

// Both parts are escaped here because convertToHTML puts anchors into its result as they are.
std::string anchor(const std::string& href, const std::string& text) {
  return "<a href=\"" + escapedForHTML(href) + "\">" + escapedForHTML(text) + "</a>";
}

// Changes bytes one for one and keeps the length, so a position found in the lowered copy is also
// valid in the original. The unsigned char matters: tolower is undefined for negative values,
// which UTF-8 bytes can be as plain char.
std::string lowerASCIIText(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The text in pieces: plain text, and the anchors made so far, which later entities leave alone.
struct TweetPiece {
  std::string text;
  bool isAnchor = false;
};

// Replaces every occurrence of `needle` in the plain pieces with `replacement` (an anchor).
void replaceInPlainPieces(std::vector<TweetPiece>& pieces, const std::string& needle, const std::string& replacement,
                          bool ignoreCase) {
  // An empty needle would be found at the same place again and again, and the loop below would not
  // end.
  if (needle.empty()) return;
  const std::string wanted = ignoreCase ? lowerASCIIText(needle) : needle;
  std::vector<TweetPiece> out;
  for (auto& piece : pieces) {
    if (piece.isAnchor) {
      out.push_back(std::move(piece));
      continue;
    }
    // The search runs on the lowered copy, but the pieces are cut from the original, so the text
    // around a match keeps its case.
    const std::string haystack = ignoreCase ? lowerASCIIText(piece.text) : piece.text;
    size_t start = 0;
    for (size_t at = haystack.find(wanted); at != std::string::npos; at = haystack.find(wanted, start)) {
      // For example "see #a now" with needle "#a" becomes plain "see ", the anchor, then plain "
      // now". A match at the very start adds no empty piece before it.
      if (at > start) out.push_back({piece.text.substr(start, at - start), false});
      out.push_back({replacement, true});
      start = at + wanted.size();
    }
    if (start < piece.text.size()) out.push_back({piece.text.substr(start), false});
  }
  pieces = std::move(out);
}

// The result points into the given value, so it is valid only as long as that value lives. Null
// stands for absent or not an array.
const platform::Value* entityList(const platform::Value& entities, const char* key) {
  if (!entities.is_object()) return nullptr;
  auto it = entities.find(key);
  return it != entities.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

std::optional<std::string> TwitterObject::tweetIdOf(const platform::Value& tweet) {
  if (!tweet.is_object()) return std::nullopt;
  if (auto id = tweet.find("id"); id != tweet.end()) {
    // Unsigned is asked first because the JSON library also counts unsigned numbers as integers,
    // and one above the signed range would come out negative below.
    if (id->is_number_unsigned()) return std::to_string(id->get<uint64_t>());
    if (id->is_number_integer()) return std::to_string(id->get<int64_t>());
  }
  // A reader that turned a large id into a float has lost digits: the text form is exact.
  std::string text = tweetText(tweet, "id_str");
  // Nineteen digits is the length of the largest signed 64-bit number, 9223372036854775807.
  if (!text.empty() && text.size() <= 19 &&
      std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return text;
  return std::nullopt;
}

std::optional<TwitterObject> TwitterObject::layoutWithUserTweet(const platform::Value& tweet, platform::Date now) {
  TwitterObject object;
  if (!object.fillUserTweetObjWithDict(tweet, now)) return std::nullopt;
  return object;
}

std::optional<TwitterObject> TwitterObject::layoutWithUserTweet(const platform::Value& tweet) {
  return layoutWithUserTweet(tweet, platform::Date::now());
}

bool TwitterObject::fillUserTweetObjWithDict(const platform::Value& tweet, platform::Date now) {
  auto id = tweetIdOf(tweet);
  // Returning before the first assignment leaves the object as it was when the id is unusable.
  if (!id) return false;
  tweet_id = *id;
  tweetString = tweetText(tweet, "text");
  auto found = tweet.find("entities");
  // Without entities this is a null value, for which entityList gives no lists, so the text passes
  // through with no links.
  const platform::Value entities = found != tweet.end() ? *found : platform::Value();
  tweetStringShown = textWithShortLinks(tweetString, entities);
  tweetStringHTML = convertToHTML(tweetString, entities);
  // Cleared first, as are the author fields below, so that an object filled a second time keeps
  // nothing of the earlier tweet when a field is missing or the date cannot be parsed.
  elapsed_time.clear();
  if (auto created = tweetText(tweet, "created_at"); !created.empty()) {
    if (auto date = KTDateUtils::date_time_twitter_formatter().dateFromString(created))
      elapsed_time = elapsedTimeStringFromDate(*date, now);
  }
  name.clear();
  username.clear();
  profileImageUrl.clear();
  if (auto user = tweet.find("user"); user != tweet.end() && user->is_object()) {
    name = tweetText(*user, "name");
    username = tweetText(*user, "screen_name");
    profileImageUrl = tweetText(*user, "profile_image_url");
  }
  return true;
}

std::string TwitterObject::linkTextOf(const platform::Value& entity) {
  if (!entity.is_object()) return "";
  if (std::string shown = tweetText(entity, "display_url"); !shown.empty()) return shown;
  const std::string expanded = tweetText(entity, "expanded_url");
  return platform::shortLinkText(isWebAddress(expanded) ? expanded : tweetText(entity, "url"));
}

namespace {

// Calls `each` with the address and the link text of every url and media entity that is a web address.
template <class Each>
void forEachTweetLink(const platform::Value& entities, Each each) {
  for (const char* kind : {"urls", "media"}) {
    if (auto list = entityList(entities, kind)) {
      for (const auto& entity : *list) {
        const std::string url = entity.is_object() ? tweetText(entity, "url") : "";
        // Only a web address becomes a link; anything else stays text.
        if (isWebAddress(url)) each(url, TwitterObject::linkTextOf(entity));
      }
    }
  }
}

}  // namespace

std::string TwitterObject::textWithShortLinks(const std::string& text, const platform::Value& entities) {
  std::vector<TweetPiece> pieces{{text, false}};
  // The replacement is marked as an anchor although it is plain text, which keeps a later address
  // from matching inside a link text already put in.
  forEachTweetLink(entities, [&](const std::string& url, const std::string& shown) {
    replaceInPlainPieces(pieces, url, shown, false);
  });
  std::string joined;
  for (const auto& piece : pieces) joined += piece.text;
  return joined;
}

std::string TwitterObject::convertToHTML(const std::string& text, const platform::Value& entities) {
  std::vector<TweetPiece> pieces{{text, false}};
  // Links go first, so a "#" or "@" inside an address is already within an anchor when tags and
  // mentions are searched.
  forEachTweetLink(entities, [&](const std::string& url, const std::string& shown) {
    replaceInPlainPieces(pieces, url, anchor(url, shown), false);
  });
  const std::string mobile = KTTwitterSettings::mobileSiteURL();
  if (auto list = entityList(entities, "hashtags")) {
    for (const auto& entity : *list) {
      const std::string tag = entity.is_object() ? tweetText(entity, "text") : "";
      if (tag.empty()) continue;
      // The "%23" is the encoded "#" of the search term; a bare one would begin the address's
      // fragment.
      replaceInPlainPieces(pieces, "#" + tag,
                           anchor(mobile + "/search/%23" + platform::percentEncodeUnreserved(tag), "#" + tag), false);
    }
  }
  if (auto list = entityList(entities, "user_mentions")) {
    for (const auto& entity : *list) {
      const std::string screenName = entity.is_object() ? tweetText(entity, "screen_name") : "";
      if (screenName.empty()) continue;
      // Case is ignored here, and the anchor shows the entity's spelling: "@bob" in the text with
      // screen name "Bob" shows as "@Bob".
      replaceInPlainPieces(pieces, "@" + screenName,
                           anchor(mobile + "/" + platform::percentEncodeUnreserved(screenName) + "/", "@" + screenName),
                           true);
    }
  }
  // The tweet's own text is someone else's: it shows as text, never as markup of the card.
  std::string html;
  for (const auto& piece : pieces) html += piece.isAnchor ? piece.text : escapedForHTML(piece.text);
  return html;
}

std::string TwitterObject::elapsedTimeStringFromDate(platform::Date date, platform::Date now) {
  // A date ahead of now counts as zero seconds and gives "0m". Each unit is rounded down: 5400
  // seconds are 90 minutes and show as "1h", and 50 hours show as "2d".
  const double seconds = std::max(0.0, now.timeIntervalSinceDate(date));
  const long long minutes = static_cast<long long>(std::floor(seconds / 60));
  const long long hours = minutes / 60;
  const long long days = hours / 24;
  if (days >= 1) return std::to_string(days) + "d";
  if (hours >= 1) return std::to_string(hours) + "h";
  return std::to_string(minutes) + "m";
}

}  // namespace kestroval
