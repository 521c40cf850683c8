// What an outside OAuth 2 sign-in hands back: any address the authorisation page navigates to, judged as
// the redirect (against a custom-scheme and an https redirect) and read against a state, and any body of
// the token endpoint, read as a token reply.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/social/OAuth2Redirect.h"
#include "platform/social/OAuth2TokenReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* redirect : {"com.kestroval.app:/oauth2callback", "https://app.example.com/"})
    (void)platform::OAuth2Redirect::isRedirect(text, redirect);
  const std::string state = "0123456789abcdef0123456789abcdef";
  const auto answer = platform::OAuth2Redirect::read(text, state);
  if (answer.kind == platform::OAuth2RedirectAnswer::Kind::Code && answer.code.empty()) std::abort();
  if (auto token = platform::OAuth2TokenReply::read(text)) {
    if (!(*token)["access_token"].is_string() || (*token)["access_token"].get<std::string>().empty()) std::abort();
  }
  return 0;
}
