#include "platform/foundation/URL.h"

#include <cctype>
#include <filesystem>

#include "platform/foundation/Text.h"

namespace platform {

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters that may stand anywhere in an address (escapes checked separately).
bool isAddressCharacter(char c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
      return false;
    default:
      return true;
  }
}

bool escapesWellFormed(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
    i += 2;
  }
  return true;
}

bool isSchemeCharacter(char c, bool first) {
  if (std::isalpha(static_cast<unsigned char>(c))) return true;
  return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

std::string decodedOrRaw(std::string_view text) {
  auto decoded = percentDecode(text);
  return decoded ? *decoded : std::string(text);
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view input) {
  std::string in(input);
  std::string out;
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.erase(0, 3);
    } else if (in.starts_with("./")) {
      in.erase(0, 2);
    } else if (in.starts_with("/./")) {
      in.erase(0, 2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../") || in == "/..") {
      in = in == "/.." ? "/" : in.substr(3);
      size_t slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      size_t next = in.find('/', in[0] == '/' ? 1 : 0);
      out += in.substr(0, next);
      in.erase(0, next == std::string::npos ? in.size() : next);
    }
  }
  return out;
}

// Encodes what a path may not hold; "/" and existing escapes are kept when `keepSlashes`.
std::string encodePathText(std::string_view text, bool keepSlashes) {
  std::string out;
  for (unsigned char c : text) {
    bool keep = std::isalnum(c) || std::string_view("-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos ||
                (keepSlashes && c == '/');
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out += percentEncodeUnreserved(std::string(1, static_cast<char>(c)));
    }
  }
  return out;
}

}  // namespace

URL::URL(std::string_view text) {
  if (!parse(text)) *this = URL();
}

URL::URL(std::string_view text, const URL& base) {
  URL reference(text);
  reference.valid_ = reference.valid_ || text.empty();  // the empty reference means the base itself
  if (!reference.isValid() || !base.isValid() || base.scheme_.empty()) return;
  if (!reference.scheme_.empty()) {
    *this = reference;
    path_ = removeDotSegments(reference.path_);
    return;
  }
  *this = reference;
  scheme_ = base.scheme_;
  if (reference.hasAuthority_) {
    path_ = removeDotSegments(reference.path_);
  } else {
    hasAuthority_ = base.hasAuthority_;
    user_ = base.user_;
    password_ = base.password_;
    userInfo_ = base.userInfo_;
    hasUserInfo_ = base.hasUserInfo_;
    hasPassword_ = base.hasPassword_;
    host_ = base.host_;
    port_ = base.port_;
    if (reference.path_.empty()) {
      path_ = base.path_;
      if (!reference.hasQuery_) {
        query_ = base.query_;
        hasQuery_ = base.hasQuery_;
      }
    } else if (reference.path_[0] == '/') {
      path_ = removeDotSegments(reference.path_);
    } else {
      std::string merged;
      if (base.hasAuthority_ && base.path_.empty()) {
        merged = "/" + reference.path_;
      } else {
        size_t slash = base.path_.rfind('/');
        merged = (slash == std::string::npos ? "" : base.path_.substr(0, slash + 1)) + reference.path_;
      }
      path_ = removeDotSegments(merged);
    }
  }
  valid_ = true;
}

bool URL::parse(std::string_view text) {
  if (text.empty() || !escapesWellFormed(text)) return false;
  for (char c : text) {
    if (!isAddressCharacter(c)) return false;
  }
  std::string_view rest = text;
  size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    fragment_ = std::string(rest.substr(hash + 1));
    hasFragment_ = true;
    if (fragment_.find('#') != std::string::npos) return false;
    rest = rest.substr(0, hash);
  }
  size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    query_ = std::string(rest.substr(question + 1));
    hasQuery_ = true;
    rest = rest.substr(0, question);
  }
  size_t colon = rest.find(':');
  if (colon != std::string_view::npos && colon > 0 && rest.substr(0, colon).find('/') == std::string_view::npos) {
    std::string_view scheme = rest.substr(0, colon);
    bool isScheme = true;
    for (size_t i = 0; i < scheme.size(); ++i) isScheme = isScheme && isSchemeCharacter(scheme[i], i == 0);
    if (!isScheme) return false;
    scheme_ = lowercaseString(scheme);
    rest = rest.substr(colon + 1);
  }
  if (rest.starts_with("//")) {
    hasAuthority_ = true;
    rest = rest.substr(2);
    size_t end = rest.find('/');
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      hasUserInfo_ = true;
      std::string_view info = authority.substr(0, at);
      userInfo_ = std::string(info);
      size_t split = info.find(':');
      user_ = decodedOrRaw(info.substr(0, split));
      if (split != std::string_view::npos) {
        hasPassword_ = true;
        password_ = decodedOrRaw(info.substr(split + 1));
      }
      authority = authority.substr(at + 1);
    }
    std::string_view portText;
    if (authority.starts_with("[")) {
      size_t close = authority.find(']');
      if (close == std::string_view::npos) return false;
      host_ = std::string(authority.substr(0, close + 1));
      std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after[0] != ':') return false;
        portText = after.substr(1);
        if (portText.empty()) portText = "-";  // "[::1]:" with nothing after
      }
    } else {
      size_t portColon = authority.rfind(':');
      host_ = std::string(authority.substr(0, portColon));
      if (portColon != std::string_view::npos) portText = authority.substr(portColon + 1);
      if (host_.find_first_of("[]") != std::string::npos) return false;
    }
    if (!portText.empty()) {
      int port = 0;
      for (char c : portText) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || (port = port * 10 + (c - '0')) > 65535) return false;
      }
      port_ = port;
    }
  } else if (scheme_.empty() && rest.empty() && !hasQuery_ && !hasFragment_) {
    return false;
  }
  if (rest.find_first_of("[]") != std::string_view::npos) return false;
  path_ = std::string(rest);
  valid_ = true;
  return true;
}

URL URL::fileURLWithPath(std::string_view path) {
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::absolute(p);
  return URL("file://" + encodePathText(p.generic_string(), true));
}

std::string URL::path() const {
  std::string decoded = decodedOrRaw(path_);
  if (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
  return decoded;
}

std::vector<std::string> URL::pathComponents() const {
  std::vector<std::string> out;
  if (path_.empty()) return out;
  if (path_[0] == '/') out.emplace_back("/");
  for (const std::string& piece : componentsSeparatedByString(path_, "/")) {
    if (!piece.empty()) out.push_back(decodedOrRaw(piece));
  }
  return out;
}

std::string URL::lastPathComponent() const {
  auto components = pathComponents();
  return components.empty() ? std::string() : components.back();
}

std::string URL::pathExtension() const {
  std::string last = lastPathComponent();
  size_t dot = last.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return {};
  return last.substr(dot + 1);
}

std::string URL::authority() const {
  std::string out;
  if (hasUserInfo_) out += userInfo_ + "@";
  out += host_;
  if (port_) out += ":" + std::to_string(*port_);
  return out;
}

std::string URL::absoluteString() const {
  if (!valid_) return {};
  std::string out;
  if (!scheme_.empty()) out += scheme_ + ":";
  if (hasAuthority_) out += "//" + authority();
  out += path_;
  if (hasQuery_) out += "?" + query_;
  if (hasFragment_) out += "#" + fragment_;
  return out;
}

URL URL::URLByAppendingPathComponent(std::string_view component) const {
  if (!valid_) return URL();
  URL out = *this;
  std::string encoded = encodePathText(component, true);
  if (out.path_.empty() || out.path_.back() != '/') {
    if (!encoded.starts_with("/")) out.path_ += "/";
  } else if (encoded.starts_with("/")) {
    encoded.erase(0, 1);
  }
  out.path_ += encoded;
  return out;
}

}  // namespace platform
