#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/LogFile.h"
#include "platform/foundation/PrivateFolders.h"

namespace platform {

namespace {

constexpr size_t kMaxLines = 1000;

struct Breadcrumbs {
  std::mutex mutex;
  std::deque<std::string> lines;
  bool echo = false;
  // The log file, when one is set, and the folder that holds it.
  int fd = -1;
  int folderFd = -1;
  std::filesystem::path path;
  std::size_t maxBytes = 0;
  std::size_t bytes = 0;
};

Breadcrumbs& state() {
  static Breadcrumbs b;
  return b;
}

std::string_view lastPathComponent(const char* file) {
  std::string_view f = file ? file : "";
  auto slash = f.find_last_of('/');
  return slash == std::string_view::npos ? f : f.substr(slash + 1);
}

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool equalsIgnoringCaseAt(const std::string& text, size_t at, std::string_view word) {
  if (at + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  }
  return true;
}

size_t skipBlanks(const std::string& text, size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

// The end of a quoted value that starts at `at` (just after its opening quote).
size_t closingQuote(const std::string& text, size_t at) {
  while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
  return std::min(at, text.size());
}

// The end of a value in an address: at the next pair, fragment, space or quote, also in their escaped
// forms when the address is itself escaped inside another.
size_t addressValueEnd(const std::string& text, size_t at, bool escaped) {
  for (; at < text.size(); ++at) {
    if (std::string_view("&# \t\r\n\"'").find(text[at]) != std::string_view::npos) return at;
    if (escaped && text[at] == '%') {
      for (std::string_view stop : {"%26", "%23", "%20", "%22", "%27"}) {
        if (equalsIgnoringCaseAt(text, at, stop)) return at;
      }
    }
  }
  return text.size();
}

// Whether the three characters before `at` are an escape ("%22"), whose digits are no part of a name.
bool afterEscape(const std::string& text, size_t at) { return at >= 3 && text[at - 3] == '%'; }

// Where the key that ends with the secret word at `at` starts, or nothing when the word is only the end
// of another word ("xktst"). A secret word may close a longer name joined with "_" or "-" (client_secret,
// refresh_token, Set-Cookie) or in camel case (accessToken, clientSecret); one written after an escape
// ("%26ktst") starts its key.
std::optional<size_t> secretKeyStart(const std::string& text, size_t at) {
  if (at == 0) return at;
  const char before = text[at - 1];
  const bool joined = before == '_' || before == '-';
  const bool camelCase = std::islower(static_cast<unsigned char>(before)) && std::isupper(static_cast<unsigned char>(text[at]));
  if ((joined || camelCase) && !afterEscape(text, at)) {
    size_t start = at - 1;
    while (start > 0 && (isNameCharacter(text[start - 1]) || text[start - 1] == '-') && !afterEscape(text, start)) --start;
    return start;
  }
  if (!isNameCharacter(before) || afterEscape(text, at)) return at;
  return std::nullopt;
}

// The end of a value in JSON escaped inside an address (%22name%22%3A%22value%22): at its closing quote,
// or for a bare value at the next comma, brace or pair.
size_t escapedJSONValueEnd(const std::string& text, size_t at, bool quoted) {
  for (size_t end = at; end < text.size(); ++end) {
    if (quoted ? equalsIgnoringCaseAt(text, end, "%22")
               : (equalsIgnoringCaseAt(text, end, "%2c") || equalsIgnoringCaseAt(text, end, "%7d")))
      return end;
    if (std::string_view("&# \t\r\n\"'").find(text[end]) != std::string_view::npos) return end;
  }
  return text.size();
}

// Where the secret value after the secret word `name` (found at `at`) starts and ends, or nothing when
// the word names no value: "name=v" and "name%3Dv" in addresses and forms, "name": "v" in JSON (also in
// JSON escaped inside a text, \"name\": \"v\", or inside an address, %22name%22%3A%22v%22), "name: v" in
// headers. A word that names a secret only as an address's key (an OAuth "code") is taken only so, and
// only whole.
std::optional<std::pair<size_t, size_t>> secretValue(const std::string& text, size_t at, std::string_view name,
                                                     bool addressKeyOnly) {
  auto keyStart = secretKeyStart(text, at);
  if (!keyStart) return std::nullopt;
  if (addressKeyOnly && (*keyStart != at || (at > 0 && (text[at - 1] == '_' || text[at - 1] == '-')))) return std::nullopt;
  size_t after = at + name.size();
  if (after < text.size() && text[after] == '=') {
    // A header's parameters quote their values: oauth_token="v".
    if (after + 1 < text.size() && text[after + 1] == '"') return std::pair{after + 2, closingQuote(text, after + 2)};
    return std::pair{after + 1, addressValueEnd(text, after + 1, false)};
  }
  if (equalsIgnoringCaseAt(text, after, "%3d")) return std::pair{after + 3, addressValueEnd(text, after + 3, true)};
  if (addressKeyOnly) return std::nullopt;
  // JSON escaped inside an address: the sign-in's credentials travel so in a form.
  if (equalsIgnoringCaseAt(text, after, "%22%3a") || equalsIgnoringCaseAt(text, after, "%3a")) {
    size_t start = after + (text[after + 1] == '2' ? 6 : 3);
    while (equalsIgnoringCaseAt(text, start, "%20")) start += 3;
    if (equalsIgnoringCaseAt(text, start, "%22")) return std::pair{start + 3, escapedJSONValueEnd(text, start + 3, true)};
    return std::pair{start, escapedJSONValueEnd(text, start, false)};
  }
  // The quote around the name: none, a plain quote, or an escaped one.
  std::string_view quote;
  if (*keyStart > 0 && text[*keyStart - 1] == '"') {
    if (*keyStart > 1 && text[*keyStart - 2] == '\\' && text.compare(after, 2, "\\\"") == 0) {
      quote = "\\\"";
    } else if (after < text.size() && text[after] == '"') {
      quote = "\"";
    }
  }
  size_t colon = skipBlanks(text, after + quote.size());
  if (colon >= text.size() || text[colon] != ':') return std::nullopt;
  size_t start = skipBlanks(text, colon + 1);
  if (quote.size() == 2 && text.compare(start, 2, quote) == 0) {
    return std::pair{start + 2, std::min(text.find(quote, start + 2), text.size())};
  }
  if (start < text.size() && text[start] == '"') return std::pair{start + 1, closingQuote(text, start + 1)};
  if (!quote.empty()) return std::pair{start, std::min(text.find_first_of(",}] \t\r\n\\", start), text.size())};
  return std::pair{start, std::min(text.find_first_of("\r\n", start), text.size())};
}

// The password of each address that carries one before its host (scheme://user:password@host), also in
// an address escaped inside another (%3A%2F%2Fuser%3Apassword%40host).
void addressPasswords(const std::string& lower, std::vector<std::pair<size_t, size_t>>& spans) {
  for (const bool escaped : {false, true}) {
    const std::string_view mark = escaped ? "%3a%2f%2f" : "://";
    const std::string_view colon = escaped ? "%3a" : ":";
    const std::string_view at = escaped ? "%40" : "@";
    for (size_t found = lower.find(mark); found != std::string::npos; found = lower.find(mark, found + 1)) {
      const size_t start = found + mark.size();
      // The user part ends at the host's "@"; a path, query, fragment or space first means there is none.
      size_t end = start;
      while (end < lower.size() && std::string_view("/?#@ \t\r\n\"'<>&").find(lower[end]) == std::string_view::npos &&
             !(escaped && (lower.compare(end, 3, at) == 0 || lower.compare(end, 3, "%2f") == 0 ||
                           lower.compare(end, 3, "%3f") == 0 || lower.compare(end, 3, "%23") == 0)))
        ++end;
      if (escaped ? lower.compare(end, 3, at) != 0 : (end >= lower.size() || lower[end] != '@')) continue;
      const size_t separator = lower.find(colon, start);
      if (separator == std::string::npos || separator >= end) continue;
      spans.emplace_back(separator + colon.size(), end);
    }
  }
}

// Secrets never reach a log: the session token ("ktst"), passwords (also an address's own), client and
// token secrets, access and refresh tokens, keys of web interfaces, request signatures, an OAuth
// authorization code, cookies and the Authorization header, in an address (also escaped inside
// another), a form, JSON (also escaped inside an address) or a header line, are written as "<redacted>".
std::string withoutSecrets(const std::string& message) {
  struct SecretName {
    std::string_view name;
    bool addressKeyOnly;
  };
  static constexpr SecretName kNames[] = {
      {"ktst", false},    {"authorization", false}, {"password", false},  {"passwd", false},
      {"secret", false},  {"token", false},         {"cookie", false},    {"api_key", false},
      {"api-key", false}, {"apikey", false},        {"signature", false}, {"code", true}};
  // Lines are written on busy paths (every queued request); most hold no secret name at all.
  std::string lower = message;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::pair<size_t, size_t>> spans;
  for (const auto& [name, addressKeyOnly] : kNames) {
    for (size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
      if (auto span = secretValue(message, at, name, addressKeyOnly)) spans.push_back(*span);
    }
  }
  addressPasswords(lower, spans);
  if (spans.empty()) return message;
  std::sort(spans.begin(), spans.end());
  std::string out;
  size_t from = 0;
  for (const auto& [start, end] : spans) {
    if (start < from) continue;  // inside a value already redacted
    out.append(message, from, start - from);
    out += "<redacted>";
    from = end;
  }
  out.append(message, from, std::string::npos);
  return out;
}

// Opens (or reopens) the state's file for appending, inside its folder's descriptor; the caller holds the
// lock. Only a plain file of its own is written: a symbolic link at the log's name is refused rather than
// followed, and so is a hard link (a second name of a file of the user's, or anyone's, whose mode the
// log would change and which it would fill). Modes change through the descriptor, never by a name.
bool openLogFile(Breadcrumbs& s) {
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  if (s.folderFd < 0) return false;
  const std::string name = s.path.filename().string();
  const int fd = ::openat(s.folderFd, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return false;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 || ::fchmod(fd, 0600) != 0) {
    ::close(fd);
    return false;
  }
  s.fd = fd;
  s.bytes = static_cast<std::size_t>(info.st_size);
  return true;
}

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Appends one line to the file, first moving a full file aside; a line longer than the whole bound is cut.
void appendToLogFile(Breadcrumbs& s, const std::string& text) {
  if (s.fd < 0) return;
  std::string line = text.substr(0, s.maxBytes > 0 ? s.maxBytes - 1 : 0) + '\n';
  if (s.bytes > 0 && s.bytes + line.size() > s.maxBytes) {
    const std::string name = s.path.filename().string();
    const std::string older = name + ".1";
    // Emptied through its own descriptor, never by its name, which may name something else by now.
    if (::renameat(s.folderFd, name.c_str(), s.folderFd, older.c_str()) != 0 && ::ftruncate(s.fd, 0) != 0) return;
    if (!openLogFile(s)) return;
  }
  writeAll(s.fd, line);
  s.bytes += line.size();
}

}  // namespace

void Log::write(const char* file, const char* function, int line, const std::string& message) {
  std::string text;
  text.reserve(message.size() + 64);
  text += '<';
  text += lastPathComponent(file);
  text += ':';
  text += function ? function : "";
  text += ':';
  text += std::to_string(line);
  text += "> ";
  text += withoutSecrets(message);
  auto& s = state();
  std::lock_guard guard(s.mutex);
  if (s.echo) std::fprintf(stderr, "%s\n", text.c_str());
  appendToLogFile(s, text);
  s.lines.push_back(std::move(text));
  if (s.lines.size() > kMaxLines) s.lines.pop_front();
}

std::vector<std::string> Log::breadcrumbs() {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  return {s.lines.begin(), s.lines.end()};
}

void Log::clear() {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  s.lines.clear();
}

void Log::setEcho(bool echo) {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  s.echo = echo;
}

// The log's folder, made when missing and opened without following a link at its own name: a link there
// would put the log (and the mode given to the folder) outside the home. The folder is closed to others
// through its descriptor. -1 when it cannot be opened so.
int openLogFolder(const std::filesystem::path& folder) {
  // Judged for links by the home's layout already; a judgement here would log from within the log.
  if (folder.has_parent_path()) PrivateFolders::make(folder.parent_path(), {});
  ::mkdir(folder.c_str(), 0700);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || ::fchmod(fd, 0700) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Defined here: the file is written under the breadcrumbs' own lock, line by line as they are.
bool LogFile::setFile(const std::filesystem::path& path, std::size_t maxBytes) {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  if (s.fd >= 0) ::close(s.fd);
  if (s.folderFd >= 0) ::close(s.folderFd);
  s.fd = -1;
  s.folderFd = -1;
  s.path = path;
  s.maxBytes = maxBytes;
  s.bytes = 0;
  if (path.empty() || maxBytes == 0) return path.empty();
  if (!path.has_filename()) return false;
  s.folderFd = openLogFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  return openLogFile(s);
}

}  // namespace platform
