#include "data/ShareText.h"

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

}  // namespace kestroval
