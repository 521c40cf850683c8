#pragma once
// An error value: a domain, a code and a text for the developer. HTTP failures also carry the status
// and the body of the reply, so that a caller can read the service's own error dictionary.
#include <string>

namespace platform {

struct Error {
  std::string domain;
  int code = 0;
  std::string localizedDescription;
  // HTTP status of the reply that failed (0 when no reply arrived).
  int statusCode = 0;
  // Body of the reply that failed, as text (the service's error dictionary).
  std::string recoverySuggestion;
};

// Domain of transport failures of URL loading; codes below.
inline constexpr const char* kURLErrorDomain = "URLErrorDomain";
enum URLErrorCode : int {
  kURLErrorUnknown = -1,
  kURLErrorCancelled = -999,
  kURLErrorBadURL = -1000,
  kURLErrorTimedOut = -1001,
  kURLErrorUnsupportedURL = -1002,
  kURLErrorCannotFindHost = -1003,
  kURLErrorCannotConnectToHost = -1004,
  kURLErrorNetworkConnectionLost = -1005,
  kURLErrorNotConnectedToInternet = -1009,
  kURLErrorRedirectRefused = -1010,
  kURLErrorBadServerResponse = -1011,
  kURLErrorDataLengthExceedsMaximum = -1103,
  kURLErrorSecureConnectionFailed = -1200,
  kURLErrorServerCertificateUntrusted = -1202,
  kURLErrorCannotWriteToFile = -3003,
};

}  // namespace platform
