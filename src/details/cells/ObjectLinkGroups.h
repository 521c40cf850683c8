#pragma once
// The links column of events and POIs: JSON text of titled groups of application links, in display order.
//   [{"categoryTitle": "Speakers", "links": [{"kt_url": "...", "image": "a.png", "title": "...",
//     "label": "...", "start": "yyyy-MM-dd HH:mm:ss", "end": "..."}]}]
// Every element is checked: a group or link of the wrong shape is skipped and the rest is kept.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestroval {

struct ObjectLinkEntry {
  std::string url;
  std::string title;
  std::optional<std::string> image;
  std::optional<std::string> label;
  std::optional<std::string> start;
  std::optional<std::string> end;
};

struct ObjectLinkGroup {
  std::string categoryTitle;
  std::vector<ObjectLinkEntry> links;
};

// None when the text is not a JSON array (malformed text included).
std::optional<std::vector<ObjectLinkGroup>> parseObjectLinkGroups(std::string_view text);

}  // namespace kestroval
