#pragma once
// A web page shown for an outside authorisation: it loads an address and asks, for every navigation,
// whether to follow it; the owner catches the redirect there. The user may close it. The owner closes it
// and goes on once it is gone (a screen that is still leaving would take the next screen change).
#include <functional>
#include <string>

namespace platform {

class AuthorizationPage {
 public:
  using ShouldStart = std::function<bool(const std::string& url)>;
  virtual ~AuthorizationPage() = default;
  virtual void load(const std::string& url, ShouldStart shouldStart, std::function<void()> closedByUser) = 0;
  // `gone` runs once the page has left the screen.
  virtual void close(std::function<void()> gone = nullptr) = 0;
};

}  // namespace platform
