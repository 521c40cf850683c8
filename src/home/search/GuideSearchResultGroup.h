#pragma once
// One group of in-guide search hits: the hits that one home-menu module lists (the POIs of a category under
// the item showing that category, the events of a track under the item showing that track's schedule).
// Made on the search worker, then handed to the main thread and changed only there.
#include <memory>
#include <optional>
#include <vector>

#include "data/MenuItem.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class Guide;

class GuideSearchResultGroup {
 public:
  enum : int { kTypeEvents = 0, kTypePOIs = 1 };

  GuideSearchResultGroup(int type, std::shared_ptr<Guide> guide, std::vector<platform::Value> items,
                         std::optional<MenuItem> menuItem);
  // Out of line: the rows' type is complete only in the implementation.
  ~GuideSearchResultGroup();
  GuideSearchResultGroup(const GuideSearchResultGroup& other);
  GuideSearchResultGroup(GuideSearchResultGroup&& other) noexcept;
  GuideSearchResultGroup& operator=(const GuideSearchResultGroup& other);
  GuideSearchResultGroup& operator=(GuideSearchResultGroup&& other) noexcept;

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  const std::shared_ptr<Guide>& guide() const { return guide_; }
  void setGuide(std::shared_ptr<Guide> guide) { guide_ = std::move(guide); }
  const std::vector<platform::Value>& items() const { return items_; }
  std::vector<platform::Value>& mutableItems() { return items_; }
  void setItems(std::vector<platform::Value> items);
  const std::optional<MenuItem>& menuItem() const { return menuItem_; }
  void setMenuItem(std::optional<MenuItem> menuItem) { menuItem_ = std::move(menuItem); }

  // Same guide object, same type and the same menu item; a group without a menu item shares with none.
  bool sharesGroupWith(const GuideSearchResultGroup& other) const;
  // Appends the other group's items after this group's.
  void mergeWithGroup(const GuideSearchResultGroup& other);

 private:
  int type_ = kTypeEvents;
  std::shared_ptr<Guide> guide_;
  std::vector<platform::Value> items_;
  std::optional<MenuItem> menuItem_;
};

}  // namespace kestroval
