#pragma once
// Where a link's "kmlurl" or "dataSource" may take a KML document from. Text holding "http://" or
// "https://" is a web address: it is fetched only where the remote document rule allows (https, a named
// host inside the open guide's allowed domains), off the main thread, with a time-out and a size cap,
// following at most a few redirects that pass the same rule. Any other text is a file name inside the
// guide's folder, joined through the one safe join.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
                             const std::optional<std::vector<std::string>>& allowedDomains);
  // Fetches the document off the main thread; the completion runs on the main run loop with the body,
  // or none when it was refused or failed.
  using Completion = std::function<void(std::optional<std::string> body, std::string reason)>;
  static void fetch(const std::string& url, const std::optional<std::vector<std::string>>& allowedDomains, Completion completion);

  // Tests: the address actually asked for each checked address (the fake service on 127.0.0.1 stands
  // for an allowed https host). Empty: the checked address itself.
  static void setTransportAddressForTesting(std::function<std::string(const std::string&)> rewrite);
};

}  // namespace kestroval
