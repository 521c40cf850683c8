#include "ui/KTObjectLink.h"

#include "platform/kit/NavigationController.h"
#include "ui/KTAppShell.h"

namespace kestroval {

std::shared_ptr<KTObjectLink> KTObjectLink::create(const std::string& title, std::optional<std::string> subtitle,
                                                   std::optional<std::string> subtitle2, ImagePtr icon) {
  struct Made : KTObjectLink {};
  std::shared_ptr<KTObjectLink> link = std::make_shared<Made>();
  link->title_ = title;
  link->subtitle_ = std::move(subtitle);
  link->subtitle2_ = std::move(subtitle2);
  link->icon_ = std::move(icon);
  link->hasCover_ = true;
  return link;
}

std::shared_ptr<KTObjectLink> KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
    const std::string& title, std::optional<std::string> subtitle, std::optional<std::string> subtitle2, ImagePtr icon,
    std::weak_ptr<void> target, Selector selector) {
  auto link = create(title, std::move(subtitle), std::move(subtitle2), std::move(icon));
  link->target_ = std::move(target);
  link->selector_ = std::move(selector);
  return link;
}

std::shared_ptr<KTObjectLink> KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconUrlAnimated(
    const std::string& title, std::optional<std::string> subtitle, std::optional<std::string> subtitle2, ImagePtr icon,
    const std::string& url, bool animated) {
  return objectLinkWithTitleSubtitleSubtitle2IconUrlTargetNavAnimated(title, std::move(subtitle), std::move(subtitle2),
                                                                      std::move(icon), url, nullptr, animated);
}

std::shared_ptr<KTObjectLink> KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconUrlTargetNavAnimated(
    const std::string& title, std::optional<std::string> subtitle, std::optional<std::string> subtitle2, ImagePtr icon,
    const std::string& url, const NavigationPtr& targetNav, bool animated) {
  auto link = create(title, std::move(subtitle), std::move(subtitle2), std::move(icon));
  link->url_ = url;
  link->target_ = std::weak_ptr<void>(std::static_pointer_cast<void>(link));
  link->selector_ = [](KTObjectLink& self) { self.launchUrl(); };
  link->targetNav_ = targetNav;
  link->animated_ = animated;
  return link;
}

void KTObjectLink::performObjectLinkSelector() {
  if (!selector_) return;
  auto target = target_.lock();
  if (!target) return;
  selector_(*this);
}

void KTObjectLink::launchUrl() {
  if (!url_) return;
  NavigationPtr container = targetNav_.lock();
  if (!container) container = superNav_.lock();
  if (auto& launch = KTAppShell::shared().launchUrl) launch(*url_, animated_, container, false, this);
}

void KTObjectLink::setIconURLWithPlaceholder(const std::string& iconURL, ImagePtr placeholder) {
  iconURL_ = iconURL;
  placeholderImage_ = std::move(placeholder);
}

}  // namespace kestroval
