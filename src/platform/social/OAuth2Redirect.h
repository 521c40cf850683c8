#pragma once
// The redirect that ends an OAuth 2 authorisation page: which addresses are the application's redirect
// (the same scheme, host, port and path, nothing more, nothing less), and what one carries: the code, or
// the provider's error, judged against the state the attempt was started with.
#include <string>

namespace platform {

struct OAuth2RedirectAnswer {
  enum class Kind { Code, ProviderError, WrongState, NoCode };
  Kind kind = Kind::NoCode;
  std::string code;   // with Code
  std::string error;  // with ProviderError: the provider's "error" text
};

class OAuth2Redirect {
 public:
  // True when `url` is the redirect address itself (with any query or fragment). A bare prefix does not
  // count: "https://app.example/cb" is not "https://app.example/cb2" nor "https://app.example/cb/x", and
  // an empty or unparsable redirect matches nothing.
  static bool isRedirect(const std::string& url, const std::string& redirectURL);
  // The answer a redirect carries. A provider's error counts only with the attempt's state, as a code does:
  // a redirect without it was not started here.
  static OAuth2RedirectAnswer read(const std::string& url, const std::string& expectedState);
};

}  // namespace platform
