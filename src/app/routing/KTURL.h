#pragma once
// An application link: an address whose query is read once into a dictionary of text parameters. The
// dictionary is shared by every holder of the same link object, so keys that the router adds ("id",
// "outdoor") or removes ("modal") are seen by every later reader.
//
// Records of the data layer have KTURL() methods of their own; where they meet this type, name it
// kestroval::KTURL.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.h"

namespace kestroval {

using KTParameters = std::map<std::string, std::string>;

class KTURL {
 public:
  // Links longer than this are refused: no link the system makes or reads (a QR code, a push payload, a
  // page's link) comes near it, and parsing one costs time in proportion to its length.
  static constexpr size_t kMaxLength = 16 * 1024;

  // None when the text is no address, or longer than kMaxLength. A "%" not followed by two hexadecimal
  // digits is taken as a literal "%", so one bad escape does not cost the whole link.
  static std::shared_ptr<KTURL> URLWithString(std::string_view text);
  static std::shared_ptr<KTURL> URLWithNSURL(const platform::URL& url);

  const platform::URL& url() const { return url_; }
  // The scheme as written ("KT" and "kt" differ).
  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return url_.host(); }
  // Decoded, "/" first for an absolute path; empty words and a trailing "/" add no component.
  const std::vector<std::string>& pathComponents() const { return components_; }
  // The component at an index, none past the end.
  std::optional<std::string> componentAtIndex(size_t index) const;
  const std::string& query() const { return url_.query(); }
  std::string absoluteString() const { return url_.absoluteString(); }

  // Made on first use; never absent.
  KTParameters& queryParams();

  // The query rule: pieces split on "&", key and value at the first "=", "+" read as a space before the
  // escapes are decoded; a later key replaces an earlier one. A key that does not decode drops its piece;
  // a value that does not decode is kept as written.
  static KTParameters parseQuery(std::string_view query);

 private:
  KTURL(platform::URL url, std::string scheme);
  platform::URL url_;
  std::string scheme_;
  std::vector<std::string> components_;
  std::optional<KTParameters> params_;
};

}  // namespace kestroval
