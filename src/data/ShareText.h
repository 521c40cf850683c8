#pragma once
// Share texts that carry an address on the build's mobile site. A build that names no mobile-site host
// has no such address: its texts leave the address out rather than point at "https:///", each format
// having a twin (its key followed by "_NO_LINK") that reads whole without it.
#include <optional>
#include <string>
#include <vector>

namespace kestroval {

class Guide;

// How a share text is delivered: as plain text (a tweet, a text message, a post) or as an HTML mail
// body, into which every argument goes escaped so that a name with "<" or "&" stays text.
enum class ShareMarkup { Plain, HTML };

// The address of a page of the guide on the mobile site: the guide's share address followed by `path`
// ("event/7/"); none without a guide or without a mobile-site host.
std::optional<std::string> guidePageShareAddress(const Guide* guide, const std::string& path);

// The localized format `key` filled with `arguments` and then the address; without an address, the
// format key + "_NO_LINK" filled with `arguments` alone.
std::string shareTextWithAddress(const std::string& key, std::vector<std::string> arguments,
                                 const std::optional<std::string>& address, ShareMarkup markup = ShareMarkup::Plain);

// A plain text whose words come from elsewhere (a link's text) as an HTML mail body: every character of it
// stays text, line breaks stay, and each http or https address in it becomes a link whose text is the
// very address it leads to.
std::string htmlMailBodyOfPlainText(const std::string& text);

}  // namespace kestroval
