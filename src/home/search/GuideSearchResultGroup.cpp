/*
 * Keeps the hits of one menu item together and lets two such groups be joined. mergeWithGroup
 * appends without checking that the groups match, so sharesGroupWith has to be asked first.
 */
#include "home/search/GuideSearchResultGroup.h"

#include <nlohmann/json.hpp>

namespace kestroval {

GuideSearchResultGroup::GuideSearchResultGroup(int type, std::shared_ptr<Guide> guide,
                                               std::vector<platform::Value> items, std::optional<MenuItem> menuItem)
    : type_(type), guide_(std::move(guide)), items_(std::move(items)), menuItem_(std::move(menuItem)) {}

GuideSearchResultGroup::~GuideSearchResultGroup() = default;
// A copy has its own rows and menu item but points to the same Guide object.
GuideSearchResultGroup::GuideSearchResultGroup(const GuideSearchResultGroup& other) = default;
GuideSearchResultGroup::GuideSearchResultGroup(GuideSearchResultGroup&& other) noexcept = default;
GuideSearchResultGroup& GuideSearchResultGroup::operator=(const GuideSearchResultGroup& other) = default;
GuideSearchResultGroup& GuideSearchResultGroup::operator=(GuideSearchResultGroup&& other) noexcept = default;

void GuideSearchResultGroup::setItems(std::vector<platform::Value> items) { items_ = std::move(items); }

bool GuideSearchResultGroup::sharesGroupWith(const GuideSearchResultGroup& other) const {
  if (!menuItem_ || !other.menuItem_) return false;
  // Menu items are copies of the data store's cached rows: the same row has the same id and link.
  return guide_ == other.guide_ && type_ == other.type_ && menuItem_->id == other.menuItem_->id &&
         menuItem_->url == other.menuItem_->url;
}

void GuideSearchResultGroup::mergeWithGroup(const GuideSearchResultGroup& other) {
  // Copies the rows, so the other group keeps its own; duplicates are not removed. Merging 2 items
  // into 3 gives 5, with the first 3 still in front.
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}

}  // namespace kestroval
