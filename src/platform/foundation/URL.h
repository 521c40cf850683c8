#pragma once
// An address per RFC 3986. Made from text it never throws: text that is no address (spaces, characters
// outside ASCII, broken "%" escapes, a bad port) gives an invalid URL whose parts are all empty.
// The scheme is kept in lower case; the host keeps its case. Query and fragment stay percent-encoded
// (callers split and decode query parameters); path() is decoded.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class URL {
 public:
  URL() = default;
  explicit URL(std::string_view text);
  // `text` resolved against `base` (RFC 3986 section 5): "../b?x" against "http://h/a/c/d" gives
  // "http://h/a/b?x". Invalid when either is invalid or the base has no scheme.
  URL(std::string_view text, const URL& base);

  // A "file" URL for a local path; a relative path is taken from the current folder.
  static URL fileURLWithPath(std::string_view path);

  bool isValid() const { return valid_; }
  bool isFileURL() const { return valid_ && scheme_ == "file"; }

  const std::string& scheme() const { return scheme_; }
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }
  const std::string& host() const { return host_; }
  std::optional<int> port() const { return port_; }
  // Decoded; "" for none. A trailing "/" (except the root) is dropped, as the platform does.
  std::string path() const;
  const std::string& percentEncodedPath() const { return path_; }
  // Decoded, "/" first for an absolute path: "/a/b/" gives {"/", "a", "b"}.
  std::vector<std::string> pathComponents() const;
  std::string lastPathComponent() const;
  // "png" for ".../logo.png"; "" when the last component has no extension.
  std::string pathExtension() const;
  const std::string& query() const { return query_; }
  bool hasQuery() const { return hasQuery_; }
  const std::string& fragment() const { return fragment_; }
  bool hasFragment() const { return hasFragment_; }
  // The whole address ("" when invalid).
  std::string absoluteString() const;

  // The component is percent-encoded where a path needs it; a "/" is put between when needed.
  URL URLByAppendingPathComponent(std::string_view component) const;

  bool operator==(const URL& other) const { return absoluteString() == other.absoluteString(); }

 private:
  bool parse(std::string_view text);
  std::string authority() const;

  bool valid_ = false;
  std::string scheme_;
  bool hasAuthority_ = false;
  std::string user_;
  std::string password_;
  std::string userInfo_;  // as written, for absoluteString
  bool hasUserInfo_ = false;
  bool hasPassword_ = false;
  std::string host_;
  std::optional<int> port_;
  std::string path_;
  std::string query_;
  bool hasQuery_ = false;
  std::string fragment_;
  bool hasFragment_ = false;
};

}  // namespace platform
