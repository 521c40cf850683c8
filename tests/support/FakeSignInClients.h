#pragma once
// Outside sign-in clients driven by the test: each records what it was asked and answers when told.
#include <functional>
#include <string>

#include "platform/social/FacebookSessionClient.h"
#include "platform/social/GoogleSignInClient.h"
#include "platform/social/TwitterReverseAuthClient.h"

class FakeFacebookClient : public platform::FacebookSessionClient {
 public:
  void openActiveSession(const std::vector<std::string>& permissions, bool isNative, StateHandler h) override {
    readPermissions = permissions;
    native = isNative;
    handler = std::move(h);
  }
  std::string accessToken() const override { return token; }
  void closeAndClearTokenInformation() override { ++closed; }

  std::vector<std::string> readPermissions;
  bool native = false;
  StateHandler handler;
  std::string token = "fb-token";
  int closed = 0;
};

class FakeGoogleClient : public platform::GoogleSignInClient {
 public:
  void setup(const std::string& id, const std::string& s) override {
    clientID = id;
    scope = s;
  }
  void authenticate(platform::GoogleAuthHandler h) override { handler = std::move(h); }
  void disconnect() override { ++disconnected; }

  std::string clientID, scope;
  platform::GoogleAuthHandler handler;
  int disconnected = 0;
};

class FakeTwitterClient : public platform::TwitterReverseAuthClient {
 public:
  void authenticate(const std::string& key, const std::string& secret, Handler h) override {
    consumerKey = key;
    consumerSecret = secret;
    handler = std::move(h);
  }
  std::string consumerKey, consumerSecret;
  Handler handler;
};
