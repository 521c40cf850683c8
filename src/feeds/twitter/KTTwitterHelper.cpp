/*
 * Builds lists of addresses that carry one account name or message in the form each Twitter
 * application takes, and opens the first one the device can handle. The public calls build a list
 * and pass it straight to one loop, so the order of a list is the order of preference. Both lists
 * end with an address on the configured web site, which serves when no application matches.
 */
#include "feeds/twitter/KTTwitterHelper.h"

#include "feeds/twitter/KTTwitterSettings.h"
#include "platform/foundation/Text.h"
#include "platform/kit/Application.h"

namespace kestroval {

std::vector<std::string> KTTwitterHelper::followAddresses(const std::string& screenName) {
  // The name goes into every address as one encoded value, so that nothing in it can change the address.
  const std::string name = platform::percentEncodeUnreserved(screenName);
  const std::string profile = KTTwitterSettings::siteURL() + "/" + name;
  // One entry carries the whole profile address as its link value, so that address is encoded
  // again: the name "a b" is "a%20b" in the profile and "a%2520b" in the link, and one decoding
  // gives the profile back.
  return {"twitter://user?screen_name=" + name,
          "tweetie://user?screen_name=" + name,
          "twit:///user?screen_name=" + name,
          "x-birdfeed://user?screen_name=" + name,
          "echofon:///user_timeline?" + name,
          "simplytweet:?link=" + platform::percentEncodeUnreserved(profile),
          "tweetings:///user?screen_name=" + name,
          "icebird://user?screen_name=" + name,
          "fluttr://user/" + name,
          profile};
}

std::vector<std::string> KTTwitterHelper::composeAddresses(const std::string& text) {
  const std::string message = platform::percentEncodeUnreserved(text);
  return {"twitter://post?message=" + message,
          "twitterrific://post?message=" + message,
          "tweetie://post?message=" + message,
          "twit:///post?message=" + message,
          "echofon:///message?" + message,
          "simplytweet:?text=" + message,
          "tweetings:///post?" + message,
          KTTwitterSettings::siteURL() + "/intent/tweet?status=" + message};
}

void KTTwitterHelper::openFirstOpenable(const std::vector<std::string>& addresses) {
  auto& application = platform::Application::sharedApplication();
  for (const auto& address : addresses) {
    // The loop ends at the first match, since going on would open several applications for one
    // call.
    if (application.canOpenURL(address)) {
      application.openURL(address);
      return;
    }
  }
}

void KTTwitterHelper::followUserOnTwitter(const std::string& screenName) {
  openFirstOpenable(followAddresses(screenName));
}

void KTTwitterHelper::composeExternalTweetWithInitialText(const std::string& text) {
  openFirstOpenable(composeAddresses(text));
}

}  // namespace kestroval
