#include "platform/foundation/StringsFile.h"

#include <cstdint>
#include <optional>

#include "platform/foundation/Text.h"

namespace platform {

namespace {

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 units to UTF-8; unpaired surrogates become U+FFFD.
class Utf16Joiner {
 public:
  explicit Utf16Joiner(std::string& out) : out_(out) {}
  ~Utf16Joiner() { flush(); }
  void add(uint16_t unit) {
    if (high_ != 0 && unit >= 0xDC00 && unit <= 0xDFFF) {
      appendUtf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
      high_ = 0;
      return;
    }
    flush();
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_ = unit;
    } else {
      appendUtf8(out_, unit);
    }
  }
  void flush() {
    if (high_ != 0) appendUtf8(out_, 0xFFFD);
    high_ = 0;
  }

 private:
  std::string& out_;
  uint32_t high_ = 0;  // a pending high surrogate, 0 when none
};

std::string toUtf8(std::string_view bytes) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  bool le = bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
  bool be = bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
  if (!le && !be) {
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) bytes.remove_prefix(3);
    return std::string(bytes);
  }
  std::string out;
  {
    Utf16Joiner joiner(out);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      uint16_t unit = le ? static_cast<uint16_t>(byte(i) | (byte(i + 1) << 8))
                         : static_cast<uint16_t>((byte(i) << 8) | byte(i + 1));
      joiner.add(unit);
    }
  }
  return out;
}

bool isBareWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-' || c == '$' || c == ':' || c == '/';
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  StringsFile run() {
    StringsFile file;
    while (skipSpaceAndComments()) {
      auto key = token();
      if (!key) return stop(file, "expected a quoted key");
      if (!skipSpaceAndComments()) return stop(file, "unexpected end after a key");
      std::string value = *key;
      if (text_[pos_] == '=') {
        ++pos_;
        if (!skipSpaceAndComments()) return stop(file, "unexpected end after \"=\"");
        auto read = token();
        if (!read) return stop(file, "expected a quoted value");
        value = std::move(*read);
        if (!skipSpaceAndComments()) return stop(file, "missing \";\" at the end");
      }
      if (text_[pos_] != ';') return stop(file, "expected \";\"");
      ++pos_;
      file.entries[*key] = std::move(value);
    }
    if (!error_.empty()) return stop(file, error_);
    return file;
  }

 private:
  StringsFile& stop(StringsFile& file, const std::string& why) {
    file.error = (error_.empty() ? why : error_) + " on line " + std::to_string(line());
    return file;
  }

  int line() const {
    int n = 1;
    for (size_t i = 0; i < pos_ && i < text_.size(); ++i) n += text_[i] == '\n';
    return n;
  }

  // Skips white space and comments; false at the end of the text (or in an unclosed comment).
  bool skipSpaceAndComments() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        size_t end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else if (text_.substr(pos_, 2) == "/*") {
        size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) {
          error_ = "unclosed comment";  // reported where it opens
          return false;
        }
        pos_ = end + 2;
      } else {
        return true;
      }
    }
    return false;
  }

  std::optional<std::string> token() {
    if (text_[pos_] == '"') return quoted();
    size_t start = pos_;
    while (pos_ < text_.size() && isBareWordChar(text_[pos_])) ++pos_;
    if (pos_ == start) return std::nullopt;
    return std::string(text_.substr(start, pos_ - start));
  }

  std::optional<std::string> quoted() {
    const size_t opening = pos_++;
    std::string out;
    Utf16Joiner joiner(out);
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '"') {
        joiner.flush();
        return out;
      }
      if (c != '\\') {
        joiner.flush();
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) break;
      char e = text_[pos_++];
      if (e == 'U' || e == 'u') {
        uint32_t unit = 0;
        int digits = 0;
        for (; digits < 4 && pos_ < text_.size() && hexDigitValue(text_[pos_]) >= 0; ++digits)
          unit = unit * 16 + static_cast<uint32_t>(hexDigitValue(text_[pos_++]));
        if (digits == 0) {
          joiner.flush();
          out += e;
        } else {
          joiner.add(static_cast<uint16_t>(unit));
        }
        continue;
      }
      joiner.flush();
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        default: out += e; break;  // \" \\ \' and any other character stand for themselves
      }
    }
    pos_ = opening;  // reported where it opens
    error_ = "unclosed quote";
    return std::nullopt;
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

StringsFile StringsFile::parse(std::string_view bytes) {
  std::string text = toUtf8(bytes);
  return Parser(text).run();
}

}  // namespace platform
