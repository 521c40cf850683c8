#include "platform/social/SocialRequest.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLConnection.h"
#include "platform/social/OAuth1Signer.h"

namespace platform {

namespace {

std::string formEncoded(const SocialRequest::Parameters& parameters) {
  std::string out;
  for (const auto& [key, value] : parameters) {
    if (!out.empty()) out += "&";
    out += percentEncodeUnreserved(key) + "=" + percentEncodeUnreserved(value);
  }
  return out;
}

// The device's present credentials of the account (renewed ones included), else the account's own.
SocialAccount currentCredentials(const SocialAccount& account) {
  for (const auto& held : AccountStore::deviceTwitterAccounts()) {
    if (held.identifier == account.identifier) return held;
  }
  return account;
}

}  // namespace

std::shared_ptr<SocialRequest> SocialRequest::requestForTwitter(SocialRequestMethod method, std::string url,
                                                                Parameters parameters) {
  return std::shared_ptr<SocialRequest>(new SocialRequest(method, std::move(url), std::move(parameters)));
}

URLRequest SocialRequest::preparedURLRequest() const {
  const bool get = method_ == SocialRequestMethod::GET;
  const std::string encoded = formEncoded(parameters_);
  std::string address = url_;
  if (get && !encoded.empty()) address += (address.find('?') == std::string::npos ? "?" : "&") + encoded;
  URLRequest request(address, kTimeout);
  request.setHTTPMethod(get ? "GET" : "POST");
  if (!get) {
    request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    request.setHTTPBody(encoded);
  }
  if (account_) {
    const SocialAccount credentials = currentCredentials(*account_);
    OAuth1Signer signer(AccountStore::twitterConsumerKey(), AccountStore::twitterConsumerSecret(),
                        credentials.oauthToken, credentials.oauthTokenSecret);
    // The query's pairs are signed from the address; a POST's form pairs are given.
    request.setValueForHTTPHeaderField(signer.authorizationHeader(request.httpMethod(), address,
                                                                  get ? Parameters{} : parameters_),
                                       "Authorization");
  }
  return request;
}

void SocialRequest::performRequestWithHandler(Handler handler) {
  URLRequest request = preparedURLRequest();
  dispatchGlobal([request, handler = std::move(handler)] {
    URLResponse response;
    Error error;
    std::optional<std::string> data = URLConnection::sendSynchronousRequest(request, &response, &error);
    if (handler) handler(data, response, data ? nullptr : &error);
  });
}

}  // namespace platform
