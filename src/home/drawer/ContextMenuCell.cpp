/*
 * Builds a context-menu row once and then lays it out afresh for each link. Every layout first
 * goes back to the base frames through restoreLayout, then sets the texts, places the icon, shows
 * the push switch or makes the tablet shift, and ends with the badge. shownIconView_ tracks which
 * image view is in the icon's place, because a link may lend its own. The tablet shift is made
 * once per row and remembered in hasAdjustedForIpad_, which later restores take into account.
 */
#include "home/drawer/ContextMenuCell.h"

#include <algorithm>

#include "app/KTPushChannels.h"
#include "app/KTPushManager.h"
#include "app/screens/KTDevice.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "home/GuideMenuSupport.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/system/RemoteNotifications.h"
#include "ui/KTBadge.h"
#include "ui/KTObjectLink.h"
#include "ui/KTSwitch.h"

namespace kestroval {

using platform::Rect;

namespace {

// The drawer's leftmost 50 points lie under the strip of the main view left showing, so rows start
// right of it on a phone; a tablet's popover shows the whole row and moves the content left.
const Rect kMenuIconFrame(65, 10, ContextMenuCell::kIconSide, ContextMenuCell::kIconSide);
const Rect kMenuTitleFrame(108, 7, 170, 20);
const Rect kMenuSubtitleFrame(108, 27, 170, 16);
const Rect kMenuArrowFrame(300, 18, 8, 13);
// The phone switch sits inside this background with 6 points left and right (262 to 305 within 256
// to 311) and 4 above and below.
const Rect kOptionsBackgroundFrame(256, 4, 55, 32);
const Rect kPhoneSwitchFrame(262, 8, 43, 24);
const Rect kTabletSwitchFrame(220, 8, 43, 24);

std::shared_ptr<Guide> currentGuideForPushRow() { return GuideDataManager::sharedGuideDataManager().currentGuide(); }

bool pushAlertsAllowed() {
  // Only the alert bit counts; permission for other notification types alone reads as not allowed.
  return (platform::RemoteNotifications::sharedNotifications().enabledRemoteNotificationTypes() &
          platform::kRemoteNotificationTypeAlert) != 0;
}

bool pushSubscribedToGuide(int guideId) {
  auto channels = KTPushManager::sharedManager().channels();
  if (!channels) return false;
  return std::find(channels->begin(), channels->end(), KTPushChannels::guideChannel(guideId)) != channels->end();
}

}  // namespace

// The switch holds its delegate strongly; this one reaches back to the row weakly.
struct ContextMenuCell::SwitchTap : KTSwitchDelegate {
  // The row owns both the switch and this delegate, so a strong pointer here would form a cycle
  // and the row would never be freed.
  std::weak_ptr<ContextMenuCell> cell;
  void switchWasTapped(KTSwitch&) override {
    if (auto row = cell.lock()) row->switchWasTapped();
  }
};

std::shared_ptr<ContextMenuCell> ContextMenuCell::create(const std::string& reuseIdentifier) {
  // The constructor is protected, so make_shared cannot reach it. Shared ownership is needed
  // later, when layoutPushSwitch calls shared_from_this.
  auto cell = std::shared_ptr<ContextMenuCell>(new ContextMenuCell(reuseIdentifier));
  cell->build();
  return cell;
}

ContextMenuCell::ContextMenuCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

void ContextMenuCell::build() {
  setFrame(Rect(0, 0, 320, kRowHeight));
  setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
  setSelectedBackgroundView(GuideMenuSupport::darkMenuSelectedBackground());
  auto content = contentView();
  // Added first, so it lies behind the row's other views; restoreLayout also uses it as the anchor
  // for the icon's depth.
  optionsBgd_ = platform::ImageView::create(kOptionsBackgroundFrame);
  optionsBgd_->setHidden(true);
  content->addSubview(optionsBgd_);
  menuImageView_ = platform::ImageView::create(kMenuIconFrame);
  menuImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  content->addSubview(menuImageView_);
  // From here on shownIconView_ is never null, which restoreLayout and adjustForIpad rely on.
  shownIconView_ = menuImageView_;
  titleLabel_ = platform::Label::create(kMenuTitleFrame);
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 16));
  titleLabel_->setTextColor(platform::Color::whiteColor());
  content->addSubview(titleLabel_);
  subtitleLabel_ = platform::Label::create(kMenuSubtitleFrame);
  subtitleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 12));
  subtitleLabel_->setTextColor(platform::Color(1, 1, 1, 0.7));
  content->addSubview(subtitleLabel_);
  arrowImage_ = platform::ImageView::createWithImage(platform::Image::imageNamed("table-row-arrow-black"));
  arrowImage_->setFrame(kMenuArrowFrame);
  arrowImage_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  content->addSubview(arrowImage_);
  notificationBadge_ = KTBadge::create();
  notificationBadge_->setShouldAnimate(false);
  if (auto background = platform::Image::imageNamed("ctx-menu-badge"))
    notificationBadge_->setBackgroundImage(
        platform::ImageView::createWithImage(background->stretchableImageWithLeftCapWidthTopCapHeight(11, 11)));
  notificationBadge_->setHidden(true);
  // It keeps its inset from the right edge when the table gives the row its own width (a tablet's
  // popover is narrower than the row is made).
  notificationBadge_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  content->addSubview(notificationBadge_);
}

void ContextMenuCell::prepareForReuse() {
  platform::TableViewCell::prepareForReuse();
  restoreLayout();
}

void ContextMenuCell::restoreLayout() {
  // Base frames are phone frames. Once the row has been adjusted for a tablet they move 50 points
  // left: the title from x 108 to 58, the icon from 65 to 15.
  const double shift = hasAdjustedForIpad_ ? kTabletShift : 0;
  setBackgroundColor(platform::Color::clearColor());
  contentView()->setBackgroundColor(platform::Color::clearColor());
  setUserInteractionEnabled(true);
  titleLabel_->setEnabled(true);
  subtitleLabel_->setEnabled(true);
  titleLabel_->setFrame(kMenuTitleFrame.offsetBy(-shift, 0));
  subtitleLabel_->setFrame(kMenuSubtitleFrame.offsetBy(-shift, 0));
  subtitleLabel_->setHidden(false);
  arrowImage_->setHidden(false);
  if (shownIconView_ != menuImageView_) {
    // A link's own image view stood in for the row's: put the row's back in its place. That view may
    // have moved on to another row since (the same link laid out there), and is left where it is then.
    if (shownIconView_->superview().get() == contentView().get()) {
      // Insert before removing: the borrowed view marks the depth at which the row's own view goes
      // back.
      contentView()->insertSubviewAboveSubview(menuImageView_, shownIconView_);
      shownIconView_->removeFromSuperview();
    }
    shownIconView_ = menuImageView_;
  }
  // Reached without a superview when the borrowed view had already left for another row and could
  // not serve as the anchor above.
  if (menuImageView_->superview().get() != contentView().get()) contentView()->insertSubviewAboveSubview(menuImageView_, optionsBgd_);
  // Cancelled before the picture is cleared, so that a load begun for the previous link does not
  // fill it in later.
  platform::RemoteImageLoader::shared().cancelImageLoadForView(*menuImageView_);
  menuImageView_->setFrame(kMenuIconFrame.offsetBy(-shift, 0));
  menuImageView_->setImage(nullptr);
  if (switchView_) switchView_->setHidden(true);
  optionsBgd_->setHidden(true);
}

void ContextMenuCell::layoutWithObject(const std::shared_ptr<KTObjectLink>& link) {
  restoreLayout();
  if (!link) return;
  if (link->disabled()) {
    // These settings last until the next restoreLayout, which enables the row again.
    setUserInteractionEnabled(false);
    titleLabel_->setEnabled(false);
    subtitleLabel_->setEnabled(false);
    arrowImage_->setHidden(true);
  }
  titleLabel_->setText(link->title());
  if (link->subtitle() && !link->subtitle()->empty()) {
    subtitleLabel_->setText(*link->subtitle());
  } else {
    subtitleLabel_->setHidden(true);
    Rect title = titleLabel_->frame();
    // Without a subtitle the title takes the full row height, which centres its text: 7 to 27
    // becomes 0 to 50 in a 50-point row.
    titleLabel_->setFrame(Rect(title.origin.x, 0, title.size.width, frame().size.height));
  }
  // The icon must be placed before adjustForIpad, which moves whichever view shownIconView_ names.
  // On a tablet row's first layout a borrowed view gets x 65 here and is then shifted to 15; on
  // later layouts it takes the already shifted frame.
  placeIcon(*link);
  // The push row is recognised only by its title, so the link must be titled with this same
  // localized string.
  if (link->title() == platform::localizedString("GUIDE_PUSH_MESSAGES")) {
    layoutPushSwitch();
  } else if (KTDevice::isPad() && !hasAdjustedForIpad_) {
    adjustForIpad();
  }
  layoutBadge(link->notificationCount());
}

void ContextMenuCell::placeIcon(const KTObjectLink& link) {
  // The first source present wins: a ready picture, the link's own image view, a remote picture,
  // then the stock image.
  if (auto icon = link.icon()) {
    menuImageView_->setImage(icon);
  } else if (auto own = link.iconImgView()) {
    // Frame and depth are both taken from the row's own view, so it can be removed only
    // afterwards.
    own->setFrame(menuImageView_->frame());
    contentView()->insertSubviewAboveSubview(own, menuImageView_);
    menuImageView_->removeFromSuperview();
    shownIconView_ = own;
  } else if (link.iconURL()) {
    platform::RemoteImageLoader::shared().setImageWithURL(menuImageView_, *link.iconURL(), link.placeholderImage());
  } else {
    menuImageView_->setImage(platform::Image::imageNamed("guide"));
  }
}

void ContextMenuCell::layoutPushSwitch() {
  // The switch is made the first time the row needs it and kept, hidden by restoreLayout, for
  // later reuse.
  if (!switchView_) {
    switchView_ = KTSwitch::create();
    switchView_->setFrame(KTDevice::isPad() ? kTabletSwitchFrame : kPhoneSwitchFrame);
    switchTap_ = std::make_shared<SwitchTap>();
    switchTap_->cell = std::static_pointer_cast<ContextMenuCell>(shared_from_this());
    switchView_->setDelegate(switchTap_);
    contentView()->addSubview(switchView_);
    if (auto background = platform::Image::imageNamed("options_bgd"))
      optionsBgd_->setImage(background->stretchableImageWithLeftCapWidthTopCapHeight(10, 10));
  }
  switchView_->setHidden(false);
  optionsBgd_->setHidden(false);
  auto guide = currentGuideForPushRow();
  // Starts off and ends on only if a guide is open, its channel is subscribed and the system
  // allows alerts. Nothing is animated, as this shows a state and not a change.
  switchView_->setOnAnimated(false, false);
  if (guide && pushSubscribedToGuide(guide->id)) switchView_->setOnAnimated(true, false);
  if (!pushAlertsAllowed()) switchView_->setOnAnimated(false, false);
  arrowImage_->setHidden(true);
}

void ContextMenuCell::layoutBadge(int count) {
  notificationBadge_->setBadgeValue(count);
  if (count < 1) {
    notificationBadge_->setHidden(true);
    return;
  }
  platform::Size size = KTBadge::desiredSizeForValue(count);
  const Rect row = bounds();
  // In a row 320 wide and 50 high, a badge of 20 by 20 lands at x 275, y 15, leaving 25 points to
  // its right.
  notificationBadge_->setFrame(Rect(row.size.width - size.width - kBadgeRightInset,
                                    row.size.height / 2 - size.height / 2, size.width, size.height));
  notificationBadge_->setHidden(false);
}

void ContextMenuCell::adjustForIpad() {
  // Run this once per row: restoreLayout recomputes the label and icon frames but never the
  // options background's, so a second run would push that further left.
  hasAdjustedForIpad_ = true;
  for (const auto& view : {std::static_pointer_cast<platform::View>(titleLabel_),
                           std::static_pointer_cast<platform::View>(subtitleLabel_),
                           std::static_pointer_cast<platform::View>(shownIconView_)})
    view->setFrame(view->frame().offsetBy(-kTabletShift, 0));
  Rect options = optionsBgd_->frame();
  optionsBgd_->setFrame(Rect(options.origin.x - kTabletShift, options.origin.y, options.size.width + 8,
                             options.size.height));
}

void ContextMenuCell::switchWasTapped() {
  auto guide = currentGuideForPushRow();
  if (pushAlertsAllowed()) {
    if (!guide) return;
    // isOn is read as the state after the tap: on subscribes, off unsubscribes.
    if (switchView_->isOn()) KTPushChannels::subscribeToPushNotificationsForGuideID(guide->id);
    else KTPushChannels::unsubscribeToPushNotificationsForGuideID(guide->id);
    return;
  }
  // With alerts disallowed no subscription is touched; the switch slides back to off and the alert
  // tells the user.
  switchView_->setOnAnimated(false, true);
  platform::AlertView::create(platform::localizedString("ENABLE_PUSH_HEADER"),
                              platform::localizedString("ENABLE_PUSH_TEXT"), {}, platform::localizedString("CLOSE"))
      ->show();
}

}  // namespace kestroval
