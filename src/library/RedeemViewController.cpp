/*
 * Builds the redeem form from top to bottom in code and passes the typed code on to the container.
 * The button, the return key and Cancel each end in a call on the weakly held delegate, so with
 * the container gone nothing is redeemed or turned. The button and Cancel also set or clear the
 * analytics keys redeem_code and guide_search_history_key, which the catalog listing reads when it
 * is closed.
 */
#include "library/RedeemViewController.h"

#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "library/StoreNavigationController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/TextField.h"
#include "platform/kit/View.h"
#include "ui/KTTheme.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTThemeManager.h"
#include "app/screens/KTTitledBarButtonItem.h"
#include "platform/kit/BarButtonItem.h"

namespace kestroval {

namespace {
constexpr double kRedeemMargin = 20;
constexpr double kRedeemFieldHeight = 44;
constexpr double kRedeemFieldTextInset = 12;
}  // namespace

void RedeemViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  // With the swipe and the back button off, leaving by hand goes through Cancel and so through
  // flip(), which sets the analytics first.
  setAllowsInteractivePopGesture(false);
  double width = view()->bounds().size.width - 2 * kRedeemMargin;
  double y = kRedeemMargin;
  redeemCodeSubTitle_ = platform::Label::create({{kRedeemMargin, y}, {width, 24}});
  redeemCodeSubTitle_->setText(" " + platform::localizedString("REDEEM_TITLE"));
  // The title begins with a blank: the label starts that blank's width further left, so that its words
  // line up with the description under it.
  const double blank = ktSizeWithFont(" ", redeemCodeSubTitle_->font()).width;
  redeemCodeSubTitle_->setFrame({{kRedeemMargin - blank, y}, {width + blank, 24}});
  // y is the top of the next part: 20 for the title, 52 for the description, 124 for the field and
  // 184 for the button. A view 320 wide gives parts 280 wide.
  y += 32;
  redeemDescription_ = platform::Label::create({{kRedeemMargin, y}, {width, 60}});
  redeemDescription_->setNumberOfLines(0);
  redeemDescription_->setText(platform::localizedString("REDEEM_DEF"));
  y += 72;
  // The field lies on its stretched picture, its text kept off the picture's rounded left edge.
  inputBgd_ = platform::ImageView::create({{kRedeemMargin, y}, {width, kRedeemFieldHeight}});
  if (auto picture = platform::Image::imageNamed("input-bgd.png"))
    inputBgd_->setImage(picture->stretchableImageWithLeftCapWidthTopCapHeight(14, 14));
  else
    inputBgd_->setBackgroundColor(platform::Color::whiteColor());
  redeemField_ = platform::TextField::create({{kRedeemMargin, y}, {width, kRedeemFieldHeight}});
  redeemField_->setPlaceholder(platform::localizedString("REDEEM_HINT"));
  redeemField_->setBackgroundColor(platform::Color::clearColor());
  redeemField_->setLeftView(platform::View::create({{0, 0}, {kRedeemFieldTextInset, kRedeemFieldHeight}}));
  redeemField_->setLeftViewMode(platform::TextFieldViewMode::Always);
  redeemField_->setDelegate(std::static_pointer_cast<RedeemViewController>(shared_from_this()));
  y += kRedeemFieldHeight + 16;
  redeemButton_ = platform::Button::create({{kRedeemMargin, y}, {width, kRedeemFieldHeight}});
  redeemButton_->setTitleForState(platform::localizedString("REDEEM_BUTTON"), platform::ControlState::Normal);
  redeemButton_->setBackgroundColor(platform::Color::colorWithRGBA(0.16, 0.45, 0.82, 1));
  // Weak, because the screen owns the button and its view owns the recogniser: a strong capture
  // would keep the screen alive through its own parts.
  std::weak_ptr<RedeemViewController> weakSelf = std::static_pointer_cast<RedeemViewController>(shared_from_this());
  redeemButton_->addTargetActionForControlEvents(
      [weakSelf](platform::Control&) {
        if (auto self = weakSelf.lock()) self->doRedeemCode();
      },
      platform::ControlEvents::TouchUpInside);
  // The order counts: the picture goes in before the clear field and so shows from under it.
  for (const std::shared_ptr<platform::View>& part :
       std::initializer_list<std::shared_ptr<platform::View>>{redeemCodeSubTitle_, redeemDescription_, inputBgd_, redeemField_,
                                                               redeemButton_}) {
    view()->addSubview(part);
  }
  // A touch anywhere else on the screen takes the keyboard away.
  auto tap = platform::TapGestureRecognizer::create([weakSelf](platform::GestureRecognizer&) {
    if (auto self = weakSelf.lock(); self && self->redeemField_) self->redeemField_->resignFirstResponder();
  });
  // Touches still reach the views, so a tap that closes the keyboard also presses the redeem
  // button.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
  setTitle(platform::localizedString("REDEEM_BUTTON"));
  auto cancel = makeTitledBarButtonItem(platform::localizedString("CANCEL"), [weakSelf] {
    if (auto self = weakSelf.lock()) self->flip();
  });
  cancel->setAccessibilityLabel("Cancel");
  navigationItem()->setRightBarButtonItem(cancel);
  navigationItem()->setLeftBarButtonItem(nullptr);
  navigationItem()->setHidesBackButton(true);  // The base applied the theme before these views existed.
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) applyTheme(*theme);
}

void RedeemViewController::viewDidAppear(bool animated) {
  ModularViewController::viewDidAppear(animated);
  if (redeemField_) redeemField_->becomeFirstResponder();
}

// The base's viewDidLoad() applies the theme before the field exists, hence the check. A colour
// the theme lacks leaves the present one in place.
void RedeemViewController::applyTheme(const KTTheme& theme) {
  if (auto background = theme.app_bgd()) view()->setBackgroundColor(*background);
  if (!redeemField_) return;
  if (auto text = theme.input_text()) redeemField_->setTextColor(*text);
}

// Stores the code before handing it on, so the delegate already finds it among the analytics data.
// An empty field is passed on as it is; nothing is checked here.
void RedeemViewController::doRedeemCode() {
  std::string code = redeemField_ ? redeemField_->text() : std::string();
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey(code, "redeem_code");
  if (auto container = delegate()) container->redeemViewControllerRequestsToRedeemCode(*this, code);
}

bool RedeemViewController::textFieldShouldReturn(platform::TextField& field) {
  if (auto container = delegate()) container->redeemViewControllerRequestsToRedeemCode(*this, field.text());
  return true;
}

void RedeemViewController::flip() {
  // The listing reports a stored search ahead of a code, so the search key has to go for the
  // context to become "code".
  if (AnalyticsLogger::analyticsMetaDataObjectForKey("guide_search_history_key")) {
    AnalyticsLogger::removeAnalyticsMetaDataObjectForKey("guide_search_history_key");
  }
  // So that closing the catalog afterwards reports the context "code".
  if (!AnalyticsLogger::analyticsMetaDataObjectForKey("redeem_code")) {
    // A code remembered by the button is kept; the key is filled in here just when there is none.
    AnalyticsLogger::setAnalyticsMetaDataObjectForKey("", "redeem_code");
  }
  if (auto container = delegate()) container->redeemCancelled(*this);
}

}  // namespace kestroval
