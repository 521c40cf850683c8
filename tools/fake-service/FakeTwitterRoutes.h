#pragma once
// Twitter's REST API 1.1 as the Twitter pages use it: the search and the user timeline (newest first,
// "count" and "max_id" paging over 64-bit ids) the retweet and a status update. Every request must carry a valid OAuth
// 1.0a HMAC-SHA1 signature of a consumer and an account the service knows; a wrong one is answered 401
// with Twitter's error 32. Errors on demand come from the service's faults (FakeFault::failing).
#include <string>
#include <vector>

#include "fake-service/FakeService.h"

namespace fakeservice {

void installTwitterRoutes(FakeService& service);

// The consumer key and secret requests are signed with.
void setTwitterConsumer(FakeService& service, const std::string& key, const std::string& secret);
// An account: its access token and secret.
void addTwitterAccount(FakeService& service, const std::string& token, const std::string& secret);
// Tweets of a timeline, named as the request names it ("#tag" for a search, "@name" for an account),
// appended after those already there; each is a tweet dictionary with an integer "id", kept newest first.
void addTweets(FakeService& service, const std::string& timeline, const platform::Value& tweets);
// The texts posted with the account of this token through statuses/update, oldest first.
std::vector<std::string> postedTweets(const FakeService& service, const std::string& token);
// The ids an account's token has retweeted, in order.
platform::Value retweetedIds(const FakeService& service, const std::string& token);

}  // namespace fakeservice
