/*
 * Turns link text into a checked address with its path split, and decodes its query on first use.
 * Text that fails to parse gets one more try with its stray percent signs escaped. The query is
 * split before it is decoded, so an escaped "&" inside a value does not cut the value in two.
 */
#include "app/routing/KTURL.h"

#include <cctype>

#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Every "%" that does not begin a two-digit escape becomes "%25".
std::string escapeStrayPercents(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // The length test comes first so that both look-aheads stay inside the text. In "50%" the sign
    // is at 2, and 2 + 2 is not below the size 3, so it is stray and the result is "50%25".
    bool stray = text[i] == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]));
    out += stray ? std::string_view("%25") : text.substr(i, 1);
  }
  return out;
}

std::string plusAsSpace(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '+') c = ' ';
  return out;
}

// Plus signs go first, so "a+b%2Bc" gives "a b+c"; the other order would turn the escaped plus
// into a space as well.
std::optional<std::string> decodeComponent(std::string_view text) { return platform::percentDecode(plusAsSpace(text)); }

std::string schemeAsWritten(std::string_view text, const platform::URL& url) {
  if (url.scheme().empty()) return {};
  // The parsed scheme lends only its length; the characters come from the text and so keep their
  // case.
  return std::string(text.substr(0, url.scheme().size()));
}

}  // namespace

KTURL::KTURL(platform::URL url, std::string scheme) : url_(std::move(url)), scheme_(std::move(scheme)) {
  components_ = url_.pathComponents();
}

std::shared_ptr<KTURL> KTURL::URLWithString(std::string_view text) {
  if (text.size() > kMaxLength) return nullptr;
  platform::URL url(text);
  std::string source(text);
  if (!url.isValid() && text.find('%') != std::string_view::npos) {
    source = escapeStrayPercents(text);
    url = platform::URL(source);
  }
  if (!url.isValid()) return nullptr;
  // Must run before url is moved from, and on source, the text that really parsed.
  std::string scheme = schemeAsWritten(source, url);
  return std::shared_ptr<KTURL>(new KTURL(std::move(url), std::move(scheme)));
}

std::shared_ptr<KTURL> KTURL::URLWithNSURL(const platform::URL& url) {
  if (!url.isValid()) return nullptr;
  return URLWithString(url.absoluteString());
}

std::optional<std::string> KTURL::componentAtIndex(size_t index) const {
  if (index >= components_.size()) return std::nullopt;
  return components_[index];
}

KTParameters& KTURL::queryParams() {
  if (!params_) params_ = url_.hasQuery() ? parseQuery(url_.query()) : KTParameters();
  return *params_;
}

KTParameters KTURL::parseQuery(std::string_view query) {
  KTParameters params;
  if (query.empty()) return params;
  for (const std::string& piece : platform::componentsSeparatedByString(query, "&")) {
    size_t eq = piece.find('=');
    // Without "=" the whole piece is the key and the value is empty: "a&b=1=2" gives a the empty
    // text and b "1=2".
    std::string_view rawKey = std::string_view(piece).substr(0, eq);
    std::string_view rawValue = eq == std::string::npos ? std::string_view() : std::string_view(piece).substr(eq + 1);
    auto key = decodeComponent(rawKey);
    if (!key) continue;
    auto value = decodeComponent(rawValue);
    params[*key] = value ? *value : plusAsSpace(rawValue);
  }
  return params;
}

}  // namespace kestroval
