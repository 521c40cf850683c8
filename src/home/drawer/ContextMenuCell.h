#pragma once
// One row of the context menu: icon, title and subtitle, an arrow, a count badge, and for the open
// guide's push-messages row a switch on its own background. A reused row starts again from its laid-out
// frames, so what one link changed (a hidden subtitle, a borrowed icon view) never shows on the next.
#include <memory>
#include <string>

#include "platform/kit/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class KTBadge;
class KTObjectLink;
class KTSwitch;

class ContextMenuCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ctxcell";
  static constexpr double kRowHeight = 50;
  static constexpr double kBadgeRightInset = 25;
  static constexpr double kTabletShift = 50;
  // The side of a row's square icon.
  static constexpr double kIconSide = 30;

  static std::shared_ptr<ContextMenuCell> create(const std::string& reuseIdentifier = kReuseIdentifier);

  void layoutWithObject(const std::shared_ptr<KTObjectLink>& link);
  void adjustForIpad();
  // The push switch's tap: subscribe or unsubscribe the open guide, or explain that alerts are off.
  void switchWasTapped();

  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_; }
  std::shared_ptr<platform::ImageView> menuImageView() const { return menuImageView_; }
  std::shared_ptr<platform::ImageView> arrowImage() const { return arrowImage_; }
  std::shared_ptr<platform::ImageView> optionsBgd() const { return optionsBgd_; }
  std::shared_ptr<KTBadge> notificationBadge() const { return notificationBadge_; }
  std::shared_ptr<KTSwitch> switchView() const { return switchView_; }
  bool hasAdjustedForIpad() const { return hasAdjustedForIpad_; }

  void prepareForReuse() override;

 protected:
  explicit ContextMenuCell(const std::string& reuseIdentifier);

 private:
  struct SwitchTap;
  void build();
  void restoreLayout();
  void placeIcon(const KTObjectLink& link);
  void layoutPushSwitch();
  void layoutBadge(int count);

  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> subtitleLabel_;
  std::shared_ptr<platform::ImageView> menuImageView_;
  std::shared_ptr<platform::ImageView> shownIconView_;  // the row's own image view or a link's in its place
  std::shared_ptr<platform::ImageView> arrowImage_;
  std::shared_ptr<platform::ImageView> optionsBgd_;
  std::shared_ptr<KTBadge> notificationBadge_;
  std::shared_ptr<KTSwitch> switchView_;
  std::shared_ptr<SwitchTap> switchTap_;
  bool hasAdjustedForIpad_ = false;
};

}  // namespace kestroval
