#pragma once
// One entry of a list of actions shown as rows: a title, up to two subtitles, an icon, and what a tap
// does: either an action on a target (held weakly) with the link as argument, or an application link
// opened through the router.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
class ImageView;
class NavigationController;
}  // namespace platform

namespace kestroval {

class KTObjectLink : public std::enable_shared_from_this<KTObjectLink> {
 public:
  using Selector = std::function<void(KTObjectLink& link)>;
  using ImagePtr = std::shared_ptr<const platform::Image>;
  using NavigationPtr = std::shared_ptr<platform::NavigationController>;

  static std::shared_ptr<KTObjectLink> create(const std::string& title, std::optional<std::string> subtitle,
                                              std::optional<std::string> subtitle2, ImagePtr icon);
  static std::shared_ptr<KTObjectLink> objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      const std::string& title, std::optional<std::string> subtitle, std::optional<std::string> subtitle2,
      ImagePtr icon, std::weak_ptr<void> target, Selector selector);
  static std::shared_ptr<KTObjectLink> objectLinkWithTitleSubtitleSubtitle2IconUrlAnimated(
      const std::string& title, std::optional<std::string> subtitle, std::optional<std::string> subtitle2,
      ImagePtr icon, const std::string& url, bool animated);
  static std::shared_ptr<KTObjectLink> objectLinkWithTitleSubtitleSubtitle2IconUrlTargetNavAnimated(
      const std::string& title, std::optional<std::string> subtitle, std::optional<std::string> subtitle2,
      ImagePtr icon, const std::string& url, const NavigationPtr& targetNav, bool animated);

  // Calls the action with this link; nothing when there is none or its target is gone.
  void performObjectLinkSelector();
  // Opens `url` in the target container, else the super container, else none; not modal.
  void launchUrl();
  bool hasURL() const { return url_.has_value(); }
  bool hasAction() const { return static_cast<bool>(selector_); }
  void setIconURLWithPlaceholder(const std::string& iconURL, ImagePtr placeholder);

  const std::string& title() const { return title_; }
  void setTitle(const std::string& v) { title_ = v; }
  const std::optional<std::string>& subtitle() const { return subtitle_; }
  void setSubtitle(std::optional<std::string> v) { subtitle_ = std::move(v); }
  const std::optional<std::string>& subtitle2() const { return subtitle2_; }
  void setSubtitle2(std::optional<std::string> v) { subtitle2_ = std::move(v); }
  std::shared_ptr<platform::ImageView> iconImgView() const { return iconImgView_; }
  void setIconImgView(std::shared_ptr<platform::ImageView> v) { iconImgView_ = std::move(v); }
  ImagePtr icon() const { return icon_; }
  void setIcon(ImagePtr v) { icon_ = std::move(v); }
  const std::optional<std::string>& iconURL() const { return iconURL_; }
  void setIconURL(std::optional<std::string> v) { iconURL_ = std::move(v); }
  ImagePtr placeholderImage() const { return placeholderImage_; }
  void setPlaceholderImage(ImagePtr v) { placeholderImage_ = std::move(v); }
  std::shared_ptr<void> target() const { return target_.lock(); }
  void setTarget(std::weak_ptr<void> v) { target_ = std::move(v); }
  // The action, called with the link as its one argument while the target lives.
  const Selector& selector() const { return selector_; }
  void setSelector(Selector v) { selector_ = std::move(v); }
  const std::optional<std::string>& url() const { return url_; }
  void setUrl(std::optional<std::string> v) { url_ = std::move(v); }
  bool closesContextMenu() const { return closesContextMenu_; }
  void setClosesContextMenu(bool v) { closesContextMenu_ = v; }
  bool hasCover() const { return hasCover_; }
  void setHasCover(bool v) { hasCover_ = v; }
  bool animated() const { return animated_; }
  void setAnimated(bool v) { animated_ = v; }
  NavigationPtr superNavigationController() const { return superNav_.lock(); }
  void setSuperNavigationController(const NavigationPtr& v) { superNav_ = v; }
  NavigationPtr targetNavigationController() const { return targetNav_.lock(); }
  void setTargetNavigationController(const NavigationPtr& v) { targetNav_ = v; }
  bool disabled() const { return disabled_; }
  void setDisabled(bool v) { disabled_ = v; }
  int notificationCount() const { return notificationCount_; }
  void setNotificationCount(int v) { notificationCount_ = v; }

 protected:
  KTObjectLink() = default;

 private:
  std::string title_;
  std::optional<std::string> subtitle_;
  std::optional<std::string> subtitle2_;
  std::shared_ptr<platform::ImageView> iconImgView_;
  ImagePtr icon_;
  std::optional<std::string> iconURL_;
  ImagePtr placeholderImage_;
  std::weak_ptr<void> target_;
  Selector selector_;
  std::optional<std::string> url_;
  bool closesContextMenu_ = false;
  bool hasCover_ = true;
  bool animated_ = false;
  std::weak_ptr<platform::NavigationController> superNav_;
  std::weak_ptr<platform::NavigationController> targetNav_;
  bool disabled_ = false;
  int notificationCount_ = 0;
};

}  // namespace kestroval
