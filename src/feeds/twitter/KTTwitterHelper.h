#pragma once
// Hands a profile to follow or a tweet to write over to the first installed Twitter application of a
// fixed list, else to Twitter's web site (which can always be opened).
#include <string>
#include <vector>

namespace kestroval {

class KTTwitterHelper {
 public:
  // The account name without "@".
  static void followUserOnTwitter(const std::string& screenName);
  static void composeExternalTweetWithInitialText(const std::string& text);

  // The addresses tried, in order.
  static std::vector<std::string> followAddresses(const std::string& screenName);
  static std::vector<std::string> composeAddresses(const std::string& text);

 private:
  static void openFirstOpenable(const std::vector<std::string>& addresses);
};

}  // namespace kestroval
