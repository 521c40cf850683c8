#include "home/GuideMenuSupport.h"

#include "app/routing/KTURL.h"
#include "data/SQLManager.h"
#include "platform/graphics/Image.h"
#include "platform/kit/View.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

std::vector<std::shared_ptr<const MenuItem>> GuideMenuSupport::menuItemsWithParent(
    const std::vector<std::shared_ptr<const MenuItem>>& items, const std::optional<std::string>& parent) {
  const std::string wanted = parent.value_or("");
  std::vector<std::shared_ptr<const MenuItem>> level;
  for (const auto& item : items)
    if (item && item->parent_id && *item->parent_id == wanted) level.push_back(item);
  return level;
}

std::shared_ptr<const platform::Image> GuideMenuSupport::menuItemImage(const MenuItem& item) {
  if (!item.image) return nullptr;
  std::shared_ptr<const platform::Image> image;
  if (auto path = SQLManager::sharedSQLManager().pathForResource(*item.image))
    image = imageWithContentsOfResolutionIndependentFile(*path);
  if (image) return image;
  auto slash = item.image->find_last_of('/');
  std::string last = slash == std::string::npos ? *item.image : item.image->substr(slash + 1);
  return last.empty() ? nullptr : platform::Image::imageNamed(last + ".png");
}

int GuideMenuSupport::unreadMessageCountForMenuItem(const MenuItem& item) {
  if (item.purpose != "Messages") return 0;
  auto link = KTURL::URLWithString(item.url.value_or(""));
  if (!link) return 0;
  auto& params = link->queryParams();
  auto inbox = params.find("i");
  if (inbox == params.end() || inbox->second.empty()) return 0;
  return SQLManager::sharedSQLManager().getUnreadMessageCountForInbox(inbox->second);
}

std::shared_ptr<const platform::Image> GuideMenuSupport::sponsorImage(const Sponsor& sponsor) {
  if (!sponsor.image) return nullptr;
  auto path = SQLManager::sharedSQLManager().pathForResource(*sponsor.image);
  return path ? imageWithContentsOfResolutionIndependentFile(*path) : nullptr;
}

double GuideMenuSupport::sponsorDisplaySeconds(const Sponsor& sponsor) {
  long weight = 0;
  if (sponsor.weight) {
    try {
      weight = std::stol(*sponsor.weight);
    } catch (...) {
      weight = 0;
    }
  }
  return weight < 2 ? kDefaultSponsorSeconds : static_cast<double>(weight);
}

std::shared_ptr<platform::View> GuideMenuSupport::darkMenuSelectedBackground() {
  auto ground = platform::View::create();
  auto theme = KTThemeManager::sharedManager().currentTheme();
  auto accent = theme ? theme->color(KTTheme::ColorName::base_darker2) : std::nullopt;
  ground->setBackgroundColor(accent.value_or(platform::Color::fromRGB255(20, 103, 108)));
  return ground;
}

}  // namespace kestroval
