#include "home/search/GuideSearchDataSource.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "data/SQLManager.h"
#include "home/search/SearchRowText.h"

namespace kestroval {

namespace {

std::vector<std::string> splitGroupIds(const platform::Value& row, const char* key) {
  std::vector<std::string> ids;
  auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return ids;
  const std::string& joined = it->get_ref<const std::string&>();
  size_t start = 0;
  while (true) {
    size_t bar = joined.find('|', start);
    ids.push_back(joined.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return ids;
}

struct GroupedPage {
  std::vector<GuideSearchResultGroup> groups;
  bool droppedHit = false;
  size_t rowCount = 0;
};

// Groups one page's rows: consecutive rows of one type whose ids hold the current group's category or
// track join that group; every other row looks up the menu item that lists it.
GroupedPage groupRows(const std::vector<platform::Value>& rows, const char* groupKey,
                      const std::shared_ptr<Guide>& guide) {
  auto& sql = SQLManager::sharedSQLManager();
  GroupedPage page;
  page.rowCount = rows.size();
  std::optional<std::string> currentType;
  std::optional<std::string> currentGroupId;
  int fallbackType = GuideSearchResultGroup::kTypeEvents;
  for (const auto& row : rows) {
    auto ids = splitGroupIds(row, groupKey);
    std::string type = searchRowText(row, "type");
    if (!page.groups.empty() && currentType == type && currentGroupId &&
        std::find(ids.begin(), ids.end(), *currentGroupId) != ids.end()) {
      page.groups.back().mutableItems().push_back(row);
      continue;
    }
    std::optional<MenuItem> menuItem;
    int groupType = fallbackType;
    if (type == "poi" || type == "event") {
      bool poi = type == "poi";
      menuItem = poi ? sql.menuItemForPOICategoryWithIDs(ids) : sql.menuItemForScheduleTrackWithIDs(ids);
      groupType = poi ? GuideSearchResultGroup::kTypePOIs : GuideSearchResultGroup::kTypeEvents;
      if (!menuItem) {
        page.droppedHit = true;
        fallbackType = groupType;
        continue;
      }
      currentGroupId = poi ? menuItem->category() : menuItem->track();
    }
    fallbackType = groupType;
    currentType = type;
    page.groups.emplace_back(groupType, guide, std::vector<platform::Value>{row}, std::move(menuItem));
  }
  return page;
}

}  // namespace

GuideSearchPage GuideSearchDataSource::performSearchWithStringOffsetLimitTypeWithGuide(
    const std::string& text, int offset, int limit, unsigned type, const std::shared_ptr<Guide>& guide) {
  auto& sql = SQLManager::sharedSQLManager();
  bool mapSearch = type == kMapSearch;
  const char* groupKey = mapSearch ? "categories" : "catOrTrack";
  GuideSearchPage result;
  int pageOffset = offset;
  // A page with a dropped hit is followed by the next page, a bounded number of times.
  for (int page = 0; page <= kMaxRefillPages; ++page) {
    auto rows = mapSearch ? sql.mapFTSWithLimitWithOffset(text, limit, pageOffset)
                          : sql.ftsSearchWithLimitWithOffset(text, limit, pageOffset);
    GroupedPage grouped = groupRows(rows.value_or(std::vector<platform::Value>{}), groupKey, guide);
    for (auto& group : grouped.groups) result.searchResults.push_back(std::move(group));
    pageOffset += limit;
    // A short page is the end of the hits: there is nothing further to refill from.
    if (!grouped.droppedHit || grouped.rowCount < static_cast<size_t>(limit) || limit <= 0) break;
  }
  result.currentOffset = pageOffset;
  return result;
}

}  // namespace kestroval
