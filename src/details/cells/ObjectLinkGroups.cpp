/*
 * Reads JSON text into link groups, keeping the order of the array. The helpers turn a missing or
 * mistyped member into none, and the parser decides whether that drops a link or just leaves a
 * field unset.
 */
#include "details/cells/ObjectLinkGroups.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSON.h"

namespace kestroval {

namespace {

std::optional<std::string> textMember(const platform::Value& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<ObjectLinkEntry> linkFrom(const platform::Value& link) {
  if (!link.is_object()) return std::nullopt;
  auto url = textMember(link, "kt_url");
  auto title = textMember(link, "title");
  // Only the address and the title are required; a link without an image, label or times is still
  // kept.
  if (!url || !title) return std::nullopt;
  return ObjectLinkEntry{*url, *title, textMember(link, "image"), textMember(link, "label"), textMember(link, "start"),
                        textMember(link, "end")};
}

}  // namespace

std::optional<std::vector<ObjectLinkGroup>> parseObjectLinkGroups(std::string_view text) {
  auto parsed = platform::parseJSON(text);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<ObjectLinkGroup> groups;
  for (const auto& group : *parsed) {
    if (!group.is_object()) continue;
    auto links = group.find("links");
    if (links == group.end() || !links->is_array()) continue;
    // A missing title becomes an empty string, and a group stays in the result even when none of
    // its links could be read.
    ObjectLinkGroup built{textMember(group, "categoryTitle").value_or(""), {}};
    for (const auto& link : *links) {
      if (auto entry = linkFrom(link)) built.links.push_back(std::move(*entry));
    }
    groups.push_back(std::move(built));
  }
  return groups;
}

}  // namespace kestroval
