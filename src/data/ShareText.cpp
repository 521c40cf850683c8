#include "data/ShareText.h"

#include <cctype>
#include <string_view>

#include "data/Guide.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"

namespace kestroval {

std::optional<std::string> guidePageShareAddress(const Guide* guide, const std::string& path) {
  if (!guide) return std::nullopt;
  const std::string base = guide->getShareURLString();
  if (base.empty()) return std::nullopt;
  return base + path;
}

std::string shareTextWithAddress(const std::string& key, std::vector<std::string> arguments,
                                 const std::optional<std::string>& address, ShareMarkup markup) {
  const bool linked = address && !address->empty();
  if (linked) arguments.push_back(*address);
  std::vector<platform::FormatArgument> filling;
  filling.reserve(arguments.size());
  for (const auto& argument : arguments)
    filling.emplace_back(markup == ShareMarkup::HTML ? platform::escapeHTMLSpecialCharacters(argument) : argument);
  return platform::stringWithLocalizedFormat(platform::localizedString(linked ? key : key + "_NO_LINK"), filling);
}

namespace {

bool startsAddress(std::string_view text, size_t at) {
  for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
    if (text.size() - at < scheme.size()) continue;
    bool same = true;
    for (size_t i = 0; i < scheme.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(text[at + i])) == scheme[i];
    // An address begins a word: "xhttp://" is not one.
    if (same && (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1])))) return true;
  }
  return false;
}

// Where an address that starts at `at` ends: at a space or a character that cannot be in one, less the
// punctuation that closes a sentence around it.
size_t endOfAddress(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
         std::string_view("<>\"'").find(text[end]) == std::string_view::npos)
    ++end;
  while (end > at && std::string_view(".,;:!?)").find(text[end - 1]) != std::string_view::npos) --end;
  return end;
}

std::string htmlOfWords(std::string_view words) {
  std::string out;
  for (char c : words) {
    if (c == '\n') {
      out += "<br>";
    } else if (c != '\r') {
      out += platform::escapeHTMLSpecialCharacters(std::string_view(&c, 1));
    }
  }
  return out;
}

}  // namespace

std::string htmlMailBodyOfPlainText(const std::string& text) {
  std::string html;
  size_t done = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (!startsAddress(text, at)) continue;
    const size_t end = endOfAddress(text, at);
    // A scheme with nothing after it is no address.
    if (end <= text.find("://", at) + 3) continue;
    const std::string address = platform::escapeHTMLSpecialCharacters(std::string_view(text).substr(at, end - at));
    html += htmlOfWords(std::string_view(text).substr(done, at - done));
    html += "<a href=\"" + address + "\">" + address + "</a>";
    done = end;
    at = end - 1;
  }
  return html + htmlOfWords(std::string_view(text).substr(done));
}

}  // namespace kestroval
