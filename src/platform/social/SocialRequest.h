#pragma once
// A request to Twitter's API signed with a device account (OAuth 1.0a, HMAC-SHA1, the platform's own
// consumer key): GET parameters go into the query, POST parameters into a form body, both signed. The
// credentials are the device's current ones for the account, so a renewal takes effect at once. The
// reply arrives on a worker thread with its data (none when no reply came), its head and the transport
// error.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/social/AccountStore.h"

namespace platform {

enum class SocialRequestMethod { GET, POST };

class SocialRequest {
 public:
  using Parameters = std::vector<std::pair<std::string, std::string>>;
  using Handler = std::function<void(const std::optional<std::string>& data, const URLResponse& response,
                                     const Error* error)>;
  static constexpr double kTimeout = 30;

  static std::shared_ptr<SocialRequest> requestForTwitter(SocialRequestMethod method, std::string url,
                                                          Parameters parameters);

  const std::optional<SocialAccount>& account() const { return account_; }
  void setAccount(SocialAccount account) { account_ = std::move(account); }
  SocialRequestMethod method() const { return method_; }
  const std::string& url() const { return url_; }
  const Parameters& parameters() const { return parameters_; }

  // The HTTP request as it goes out, signed (unsigned without an account).
  URLRequest preparedURLRequest() const;
  void performRequestWithHandler(Handler handler);

 private:
  SocialRequest(SocialRequestMethod method, std::string url, Parameters parameters)
      : method_(method), url_(std::move(url)), parameters_(std::move(parameters)) {}
  SocialRequestMethod method_;
  std::string url_;
  Parameters parameters_;
  std::optional<SocialAccount> account_;
};

}  // namespace platform
