#pragma once
// What the phone home and the tablet's left menu both read of the open guide's menu: the items under a
// parent, an item's icon picture, the unread count of a messages item, and a sponsor's banner picture
// with the time it stays.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/MenuItem.h"
#include "data/Sponsor.h"

namespace platform {
class Image;
class View;
}

namespace kestroval {

struct GuideMenuSupport {
  static constexpr double kDefaultSponsorSeconds = 10;

  // The items, in their order, whose parent is the text (none: the empty text, the top level). An item
  // without a parent belongs to no level.
  static std::vector<std::shared_ptr<const MenuItem>> menuItemsWithParent(
      const std::vector<std::shared_ptr<const MenuItem>>& items, const std::optional<std::string>& parent);
  // The guide's file named by the item's image, else the application's picture named after the name's
  // last "/" part with ".png"; none when neither can be read.
  static std::shared_ptr<const platform::Image> menuItemImage(const MenuItem& item);
  // Unread messages of the inbox a "Messages" item opens (its link's "i"); 0 for any other item.
  static int unreadMessageCountForMenuItem(const MenuItem& item);
  // The sponsor's picture from the guide's folder, none when it cannot be read.
  static std::shared_ptr<const platform::Image> sponsorImage(const Sponsor& sponsor);
  // Seconds a sponsor stays in a banner when several rotate: its weight, 10 below 2.
  static double sponsorDisplaySeconds(const Sponsor& sponsor);
  // The ground of a selected or pressed row in the dark menus (the tablet's left menu, the phone's
  // drawer), whose light text stays readable on it: the theme's dark accent.
  static std::shared_ptr<platform::View> darkMenuSelectedBackground();
};

}  // namespace kestroval
