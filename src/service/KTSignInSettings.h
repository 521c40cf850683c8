#pragma once
// The build settings of the outside sign-in providers, read from the information property list: client
// ids and secrets, the LinkedIn and Google redirect and endpoint addresses, the Twitter consumer key and secret, the
// bundle text of sign-in bodies. None is compiled in and none is ever logged. Tests override single keys.
#include <optional>
#include <string>

namespace kestroval {

class KTSignInSettings {
 public:
  // "KTSignInBundle", "KTLinkedInClientID", "KTLinkedInClientSecret", "KTLinkedInRedirectURL",
  // "KTLinkedInAuthorizationURL", "KTLinkedInTokenURL", "KTTwitterConsumerKey", "KTTwitterConsumerSecret",
  // "KTGoogleWebClientID", "KTGoogleWebClientSecret", "KTGoogleWebRedirectURL", "KTGoogleAuthorizationURL",
  // "KTGoogleTokenURL"; "" when not configured.
  static std::string value(const std::string& key);
  // "GooglePlusNativeLogin" of "KTFeatures"; none when absent or empty.
  static std::optional<std::string> nativeGooglePlusLoginClientID();
  // "FacebookNativeLogin" of "KTFeatures".
  static bool shouldAllowNativeFacebookLogin();

  static void setOverride(const std::string& key, std::optional<std::string> value);
  static void clearOverrides();
};

}  // namespace kestroval
