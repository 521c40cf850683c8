#pragma once
// An authorisation page driven by the test: it records what was loaded and lets the test navigate to an
// address (as the provider's page would on the user's answer) or close it.
#include <string>

#include "platform/social/AuthorizationPage.h"

class FakeAuthorizationPage : public platform::AuthorizationPage {
 public:
  void load(const std::string& url, ShouldStart shouldStart, std::function<void()> closedByUser) override {
    loaded = url;
    shouldStart_ = std::move(shouldStart);
    closed_ = std::move(closedByUser);
    isOpen = true;
  }
  void close(std::function<void()> gone) override {
    isOpen = false;
    if (gone) gone();
  }
  // The answer of shouldStart: false when the owner caught the address.
  bool navigate(const std::string& url) { return shouldStart_ ? shouldStart_(url) : true; }
  void closeByUser() {
    isOpen = false;
    if (closed_) closed_();
  }
  // The value of a query pair of the loaded address (undecoded).
  std::string loadedParam(const std::string& name) const {
    size_t at = loaded.find(name + "=");
    if (at == std::string::npos) return {};
    size_t end = loaded.find('&', at);
    return loaded.substr(at + name.size() + 1, end == std::string::npos ? std::string::npos : end - at - name.size() - 1);
  }

  std::string loaded;
  bool isOpen = false;

 private:
  ShouldStart shouldStart_;
  std::function<void()> closed_;
};
