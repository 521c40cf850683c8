#pragma once
// Where a link's "kmlurl" or "dataSource" may take a KML document from. Text holding "http://" or
// "https://" is a web address: it is fetched only where the open guide's remote document rule allows (the
// guide's own menu: http or https, from any host unless the guide names allowed domains; a link from
// outside: https from the allowed domains only), without holding up the main thread, with a time-out and a
// size cap, following at most a few redirects, each judged by the same rule before it is asked for. Other
// text written as an address ("file://", "ftp://") is refused. Any other text is a file name inside the
// guide's folder, joined through the one safe join.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/RemoteDocumentRule.h"

namespace kestroval {

struct KmlAddress {
  enum class Kind { File, Remote, Refused };
  Kind kind = Kind::Refused;
  std::filesystem::path file;
  std::string url;
  std::string reason;
};

class KmlSource {
 public:
  static constexpr double kTimeoutSeconds = 20;
  static constexpr int64_t kMaxBytes = 8 * 1024 * 1024;
  static constexpr int kMaxRedirects = 3;

  // Sorts a link's value: a file of the guide folder, a web address that may be fetched, or refused.
  static KmlAddress classify(const std::string& text, const std::filesystem::path& guideFolder,
                             const RemoteDocumentRule& rule);
  // Fetches the document; the completion runs later on the main run loop with the body, or none and why
  // when it was refused or failed.
  using Completion = std::function<void(std::optional<std::string> body, std::string reason)>;
  static void fetch(const std::string& url, const RemoteDocumentRule& rule, Completion completion);
};

}  // namespace kestroval
