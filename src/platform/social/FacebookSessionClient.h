#pragma once
// The Facebook sign-in client as the user session uses it: open the active session with read permissions
// (natively, or with the sign-in shown in a web view inside the application), hear every state change,
// read the access token, close the session and clear its token.
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class FacebookSessionState { Created, Opening, Open, OpenTokenExtended, Closed, ClosedLoginFailed };
enum class FacebookErrorCategory { Other, AuthenticationReopenSession, UserCancelled };

struct FacebookError {
  FacebookErrorCategory category = FacebookErrorCategory::Other;
  // The client says the user should be told, with its own message.
  bool shouldNotifyUser = false;
  std::string userMessage;
};

class FacebookSessionClient {
 public:
  using StateHandler = std::function<void(FacebookSessionState state, const FacebookError* error)>;
  virtual ~FacebookSessionClient() = default;
  // native: the platform's own sign-in; otherwise a new session signs in through a web view in the app.
  virtual void openActiveSession(const std::vector<std::string>& readPermissions, bool native, StateHandler handler) = 0;
  virtual std::string accessToken() const = 0;
  virtual void closeAndClearTokenInformation() = 0;
  // The client's own callback link (its sign-in returning to the application); false for any other link.
  virtual bool handleOpenURL(const std::string& url, const std::string& sourceApplication) {
    (void)url;
    (void)sourceApplication;
    return false;
  }
  // The application became active (a sign-in left unfinished in another application is closed).
  virtual void handleDidBecomeActive() {}
};

}  // namespace platform
