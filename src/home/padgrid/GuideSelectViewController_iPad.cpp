// Loading and appearing, the buttons, the context menu, the catalog and the about screen.
#include "home/padgrid/GuideSelectViewController_iPad.h"

#include <algorithm>

#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTScreenShell.h"
#include "data/DataController.h"
#include "data/SQLManager.h"
#include "home/MenuItemOrganizer.h"
#include "library/GuideLibraryAlerts.h"
#include "library/GuideOpener.h"
#include "library/GuideStorePresentation.h"
#include "library/MainThreadObserver.h"
#include "library/StoreNavigationController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Touch.h"
#include "service/KTSessionShell.h"
#include "service/KTUserSessionManager.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/KTToast.h"
#include "ui/TutorialViewController.h"

namespace kestroval {

namespace {

constexpr const char* kGuideGridAppFirstLaunchKey = "appFirstLaunch";
// The size of the popup is not part of the link; it is passed separately at launch, as for the
// about link below.
constexpr const char* kGuideGridTutorialLink = "kestroval://guide/0/tutorial/?title=Tutorial&disableButton=1";
constexpr const char* kGuideGridAboutLink = "kestroval://guide/0/about?title=Kestroval";
constexpr platform::Size kGuideGridTutorialSize{540, 620};
constexpr platform::Size kGuideGridAboutSize{320, 568};
// Shared by the title, the bottom buttons and the right-hand buttons, so that they line up on both
// edges.
constexpr double kGuideGridSideMargin = 63;
constexpr double kGuideGridLabelTop = 44;
constexpr double kGuideGridLabelHeight = 44;
constexpr double kGuideGridLabelMaxWidth = 500;
constexpr double kGuideGridButtonHeight = 44;
// Measured from the bottom of the screen to the top of the buttons: at a height of 1024 they start
// at 940 and, being 44 high, end 40 above the edge.
constexpr double kGuideGridBottomBarInset = 84;
constexpr double kGuideGridContextButtonSize = 44;
constexpr double kGuideGridBadgeSize = 13;
constexpr double kGuideGridPageControlGap = 12;
constexpr double kGuideGridPageControlHeight = 20;
constexpr double kGuideGridStatusBarHeight = 20;

// The caps of 9 keep the corners unstretched, so one small image serves buttons of different
// widths. A missing image gives null instead of a call on nothing.
std::shared_ptr<platform::Image> darkButtonBackground(const std::string& name) {
  auto image = platform::Image::imageNamed(name);
  return image ? image->stretchableImageWithLeftCapWidthTopCapHeight(9, 9) : nullptr;
}

// Gives the catalog, about and first-guide buttons one look. The context-menu button shares only
// the plate, as it carries an icon and no title.
std::shared_ptr<platform::Button> darkGuideGridButton(const platform::Rect& frame, const std::string& title) {
  auto button = platform::Button::create(frame);
  button->setBackgroundImageForState(darkButtonBackground("dark_button_bgd"), platform::ControlState::Normal);
  button->setBackgroundImageForState(darkButtonBackground("dark_button_bgd_highlight"), platform::ControlState::Highlighted);
  button->setTitleForState(title, platform::ControlState::Normal);
  button->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  button->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 16));
  return button;
}

}  // namespace

std::shared_ptr<GuideSelectViewController_iPad> GuideSelectViewController_iPad::create() {
  // The controller has to be owned by a shared_ptr before it loads, because the build steps lock
  // weakSelf() to hand it out as a delegate.
  return std::shared_ptr<GuideSelectViewController_iPad>(new GuideSelectViewController_iPad());
}

GuideSelectViewController_iPad::~GuideSelectViewController_iPad() {
  // The observers go first, so that no notification handler is left registered during the rest of
  // the teardown. The scroll view then loses its delegate, as others may still hold that view.
  observers_.clear();
  if (myGuidesView_) myGuidesView_->setDelegate({});
  // The opener's overlay keeps no delegate once the opener is gone.
  opener_.reset();
}

std::shared_ptr<platform::ProgressOverlay> GuideSelectViewController_iPad::progressOverlay() const {
  // Null until the first guide is opened, because launchGuide makes the opener on demand.
  return opener_ ? opener_->overlay() : nullptr;
}

const IconSpacingSpec& GuideSelectViewController_iPad::currentSpacing() const {
  // Follows the status bar, so during a turn the answer depends on when it is asked. The turn
  // methods therefore pass the orientations they mean explicitly.
  return spacingSpecForInterfaceOrientation(platform::Application::sharedApplication().statusBarOrientation());
}

// ---- loading

void GuideSelectViewController_iPad::viewDidLoad() {
  // The views come first because later steps work on them: updateContextMenuButton returns early
  // without the badge, and the arranger is given myGuidesView_.
  buildViews();
  ThemedViewController::viewDidLoad();
  observeNotifications();
  updateContextMenuButton();
  setTitle("Guides");

  const IconSpacingSpec& spacing = currentSpacing();
  // The arranger's pages are the grid's pages: its rows and columns give its page count.
  menuItemOrganizer_ = MenuItemOrganizer::initWithRowsAndColumnsAndView(static_cast<int>(spacing.rows()),
                                                                        static_cast<int>(spacing.columns), myGuidesView_);
  menuItemOrganizer_->setAllowSwipe(true);
  menuItemOrganizer_->setEnabledDelete(true);
  menuItemOrganizer_->setEnabledDance(true);
  // A deletion made in the arranger comes back through deletedMenuItem, which removes the guide's
  // data and stored position.
  menuItemOrganizer_->setDeletedMenuItemDelegate(std::static_pointer_cast<DeletedMenuItemDelegate>(weakSelf().lock()));

  auto weak = weakSelf();
  // A tap on bare ground ends edit mode. The recognizer stays installed all the time, which costs
  // nothing outside edit mode because stopMenuDance then returns at once.
  backgroundTap_ = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
    if (auto self = weak.lock()) self->stopMenuDance();
  });
  // Touches still reach the views below while the recognizer watches. Its delegate, set next,
  // keeps it off buttons altogether through gestureRecognizerShouldReceiveTouch.
  backgroundTap_->setCancelsTouchesInView(false);
  backgroundTap_->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(weak.lock()));
  view()->addGestureRecognizer(backgroundTap_);

  scheduleFirstLaunchTutorial();
}

// Creates the views in back-to-front order, since each addSubview puts its view on top. The frames
// of the grid, the notice and the page control are provisional until layoutGridFrames sets them at
// the end.
void GuideSelectViewController_iPad::buildViews() {
  auto root = view();
  const double width = root->bounds().size.width;
  root->setAutoresizesSubviews(true);

  // The status bar's light text needs a dark ground: the grid hides the navigation bar that gives one
  // on every other screen.
  statusBarBackdrop_ = platform::View::create({0, 0, width, kGuideGridStatusBarHeight});
  statusBarBackdrop_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  root->addSubview(statusBarBackdrop_);

  myGuidesLabel_ = platform::Label::create({kGuideGridSideMargin, kGuideGridLabelTop, 200, kGuideGridLabelHeight});
  myGuidesLabel_->setText(platform::localizedString("GUIDE_SELECTOR_TITLE"));
  myGuidesLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 30));
  root->addSubview(myGuidesLabel_);

  // The height stays 0 here because it depends on the rows of the current orientation.
  myGuidesView_ = platform::ScrollView::create({0, kGridTop, width, 0});
  myGuidesView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // A page is as wide as the view itself, which is why updatePageCount makes the content a whole
  // number of widths.
  myGuidesView_->setPagingEnabled(true);
  myGuidesView_->setScrollsToTop(false);
  myGuidesView_->setShowsHorizontalScrollIndicator(false);
  myGuidesView_->setShowsVerticalScrollIndicator(false);
  // Touches go to the tiles without the scroll view's usual delay, so the highlight on touch-down
  // shows at once.
  myGuidesView_->setDelaysContentTouches(false);
  // The delegate call scrollViewDidScroll keeps the page control in step with the finger; the
  // control's own action below works the other way and scrolls the grid.
  myGuidesView_->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(weakSelf().lock()));
  root->addSubview(myGuidesView_);

  pageControl_ = platform::PageControl::create({0, 0, width, kGuideGridPageControlHeight});
  pageControl_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  pageControl_->setPageIndicatorTintColor(platform::Color::colorWithWhite(0, 0.2));
  pageControl_->setCurrentPageIndicatorTintColor(platform::Color::colorWithWhite(0, 0.6));
  auto weak = weakSelf();
  pageControl_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto self = weak.lock()) self->changePage(); },
                                                platform::ControlEvents::ValueChanged);
  root->addSubview(pageControl_);

  buildNoGuidesView();
  buildButtons();
  // Has to come after the notice is built: the layout sets the frames of the grid, the notice and
  // the page control without testing them for null.
  layoutGridFrames(currentSpacing());
}

void GuideSelectViewController_iPad::buildNoGuidesView() {
  const double width = view()->bounds().size.width;
  // The notice takes the grid's place on the screen. Its height of 400 lasts only until
  // layoutGridFrames gives it the grid's frame.
  noGuidesViewContainer_ = platform::View::create({0, kGridTop, width, 400});
  noGuidesViewContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // The margin is taken off both sides: a width of 768 leaves 768 - 126 = 642 for the text.
  noGuidesLabel_ = platform::Label::create({kGuideGridSideMargin, 60, width - 2 * kGuideGridSideMargin, 60});
  noGuidesLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  noGuidesLabel_->setText(platform::localizedString("GUIDE_SELECTOR_NO_GUIDES"));
  noGuidesLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 24));
  noGuidesLabel_->setTextAlignment(platform::TextAlignment::Center);
  noGuidesViewContainer_->addSubview(noGuidesLabel_);
  // Centred by hand: at a width of 768 the button starts at (768 - 260) / 2 = 254. The two
  // flexible margins set below keep it centred when the width changes.
  auto getGuide = darkGuideGridButton({(width - 260) / 2, 150, 260, kGuideGridButtonHeight},
                                      platform::localizedString("GET_FIRST_GUIDE"));
  getGuide->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin);
  auto weak = weakSelf();
  getGuide->addTargetActionForControlEvents([weak](platform::Control&) { if (auto self = weak.lock()) self->showGuideStore(); },
                                            platform::ControlEvents::TouchUpInside);
  noGuidesViewContainer_->addSubview(getGuide);
  getGuideButton_ = getGuide;
  // Hidden until updateNoGuidesView has asked whether there are guides, so the notice does not
  // flash up while loading.
  noGuidesViewContainer_->setHidden(true);
  view()->addSubview(noGuidesViewContainer_);
}

void GuideSelectViewController_iPad::buildButtons() {
  auto root = view();
  const platform::Size size = root->bounds().size;
  auto weak = weakSelf();
  // Wraps a member function without arguments as a button action. The buttons are held by the
  // controller, so the action holds it weakly to avoid a cycle.
  auto onTap = [weak](void (GuideSelectViewController_iPad::*action)()) {
    return [weak, action](platform::Control&) { if (auto self = weak.lock()) ((*self).*action)(); };
  };

  const double bottom = size.height - kGuideGridBottomBarInset;
  downloadButton_ = darkGuideGridButton({kGuideGridSideMargin, bottom, 240, kGuideGridButtonHeight},
                                        " " + platform::localizedString("GUIDE_SELECTOR_DOWNLOAD_BUTTON"));
  // With a flexible top margin the button keeps its distance from the bottom edge when a turn
  // changes the height.
  downloadButton_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
  downloadButton_->addTargetActionForControlEvents(onTap(&GuideSelectViewController_iPad::showGuideStore),
                                                   platform::ControlEvents::TouchUpInside);
  root->addSubview(downloadButton_);
  // The offset of 256 is the download button's width of 240 plus a gap of 16, so this must change
  // along with that width.
  aboutButton_ = darkGuideGridButton({kGuideGridSideMargin + 256, bottom, 140, kGuideGridButtonHeight},
                                     " " + platform::localizedString("ABOUT"));
  aboutButton_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
  aboutButton_->addTargetActionForControlEvents(onTap(&GuideSelectViewController_iPad::showAbout),
                                                platform::ControlEvents::TouchUpInside);
  root->addSubview(aboutButton_);

  // The right edge that the context-menu button and Done share. At a width of 768 it is 705, which
  // puts the 44-wide button at x = 661 and the 100-wide Done at x = 605.
  const double right = size.width - kGuideGridSideMargin;
  auto context = platform::Button::create(
      {right - kGuideGridContextButtonSize, kGuideGridLabelTop, kGuideGridContextButtonSize, kGuideGridContextButtonSize});
  // The flexible left margin ties the button to the right edge when the width changes.
  context->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  context->setImageForState(KTThemeManager::sharedManager().getImageWithContentsOfFileOfType("contextual-menu-icon", "png"),
                            platform::ControlState::Normal);
  // The icon is drawn light for dark bars: on the grid's light ground it sits on the dark button plate.
  context->setBackgroundImageForState(darkButtonBackground("dark_button_bgd"), platform::ControlState::Normal);
  context->setBackgroundImageForState(darkButtonBackground("dark_button_bgd_highlight"), platform::ControlState::Highlighted);
  context->setAccessibilityLabel("Menu");
  context->addTargetActionForControlEvents(onTap(&GuideSelectViewController_iPad::showContextMenu),
                                           platform::ControlEvents::TouchUpInside);
  // The position is within the button: 44 - 25 = 19, so the 13-wide badge covers 19 to 32 across
  // and 12 to 25 down, over the icon.
  badge_ = platform::ImageView::create(
      {context->frame().size.width - 25, 12, kGuideGridBadgeSize, kGuideGridBadgeSize});
  // Shown by updateContextMenuButton when inbound connections wait.
  badge_->setHidden(true);
  context->addSubview(badge_);
  root->addSubview(context);
  contextMenuButton_ = context;

  // Edit mode's way out sits where the context-menu button was.
  doneButtonContainerView_ = platform::View::create({right - 100, kGuideGridLabelTop, 100, kGuideGridButtonHeight});
  doneButtonContainerView_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  // The plate is a separate view added before the button, so it lies behind the title. Both fill
  // the container, and fading the container fades them together.
  doneButtonImageView_ = platform::ImageView::create(doneButtonContainerView_->bounds());
  doneButtonImageView_->setImage(darkButtonBackground("dark_button_bgd"));
  doneButtonContainerView_->addSubview(doneButtonImageView_);
  doneButton_ = platform::Button::create(doneButtonContainerView_->bounds());
  doneButton_->setTitleForState(platform::localizedString("DONE"), platform::ControlState::Normal);
  doneButton_->setTitleForState(platform::localizedString("DONE"), platform::ControlState::Highlighted);
  doneButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  doneButton_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 16));
  doneButton_->addTargetActionForControlEvents(onTap(&GuideSelectViewController_iPad::stopMenuDance),
                                               platform::ControlEvents::TouchUpInside);
  doneButtonContainerView_->addSubview(doneButton_);
  // Starts both transparent and hidden, the state in which stopMenuDance leaves it, so that
  // enabledDance can unhide it and fade it in the same way each time.
  doneButtonContainerView_->setAlpha(0);
  doneButtonContainerView_->setHidden(true);
  root->addSubview(doneButtonContainerView_);
}

void GuideSelectViewController_iPad::layoutGridFrames(const IconSpacingSpec& spacing) {
  const double width = view()->bounds().size.width;
  // The grid is exactly as high as its rows: three rows at a pitch of 200 would give 600. The page
  // control follows 12 below, so it moves up or down with the row count when the device turns.
  const double gridHeight = spacing.rows() * spacing.rowPitch;
  myGuidesView_->setFrame({0, kGridTop, width, gridHeight});
  // Same frame as the grid, because updateNoGuidesView swaps one for the other in place.
  noGuidesViewContainer_->setFrame({0, kGridTop, width, gridHeight});
  pageControl_->setFrame({0, kGridTop + gridHeight + kGuideGridPageControlGap, width, kGuideGridPageControlHeight});
}

void GuideSelectViewController_iPad::applyTheme(const KTTheme& theme) {
  ThemedViewController::applyTheme(theme);
  // Each colour is optional, and one the theme lacks leaves the current colour in place. The tests
  // on the views below let a theme be applied before buildViews has made them.
  if (auto background = theme.color(KTTheme::ColorName::app_bgd)) view()->setBackgroundColor(*background);
  if (auto header = theme.color(KTTheme::ColorName::header_bgd); header && statusBarBackdrop_) {
    statusBarBackdrop_->setBackgroundColor(*header);
  }
  if (auto text = theme.color(KTTheme::ColorName::text_main)) {
    if (myGuidesLabel_) myGuidesLabel_->setTextColor(*text);
    if (noGuidesLabel_) noGuidesLabel_->setTextColor(*text);
  }
}

// The handlers hold the controller weakly, and the registrations are kept in observers_ until the
// destructor clears them. They stay active while another screen covers the grid, so the handlers
// must not assume that it is visible.
void GuideSelectViewController_iPad::observeNotifications() {
  auto weak = weakSelf();
  // Edit mode does not outlast a trip to the background: the user comes back to a grid at rest.
  observers_.push_back(observeOnMainThread(platform::kApplicationDidEnterBackgroundNotification,
                                           [weak](const platform::Notification&) {
                                             if (auto self = weak.lock()) self->stopMenuDance();
                                           }));
  // Posted by the account store's worker as well.
  observers_.push_back(observeOnMainThread(kConnectionsChangedNotification, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->updateContextMenuButton();
  }));
  // An installed or removed guide rebuilds the whole grid. The tiles are new objects afterwards,
  // so no tile should be kept across this notification.
  observers_.push_back(observeOnMainThread(kGuidesDidChangeNotification, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->guidesDidChange();
  }));
  // A bundle that failed its check is reported here as on the phone; without it the tile of a guide that
  // cannot open would just sit there.
  observers_.push_back(observeInvalidGuideBundles([weak](const std::string& productId, int type) {
    if (auto self = weak.lock()) self->invalidGuideDownloaded(productId, type);
  }));
}

void GuideSelectViewController_iPad::scheduleFirstLaunchTutorial() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // Two conditions must hold: the tutorial is wanted at all, and the key has no value yet. The
  // value itself is not read, only its presence.
  if (!TutorialViewController::shouldLaunch() || !defaults.objectForKey(kGuideGridAppFirstLaunchKey).is_null()) return;
  // The mark is set when the tutorial is scheduled and not when it shows, so a grid loaded again
  // during the delay does not schedule a second one.
  defaults.setObjectForKey("true", kGuideGridAppFirstLaunchKey);
  auto weak = weakSelf();
  // If the controller is gone by the time the delay has passed, nothing is launched.
  platform::dispatchMainAfter(kTutorialDelay, [weak] { if (auto self = weak.lock()) self->launchTutorial(); });
}

void GuideSelectViewController_iPad::launchTutorial() {
  KTURLManager::sharedManager().launchUrlAsPopupInNavControllerWithSize(KTURL::URLWithString(kGuideGridTutorialLink),
                                                                        navigationController(), kGuideGridTutorialSize);
}

// ---- appearing

void GuideSelectViewController_iPad::viewWillAppear(bool animated) {
  ThemedViewController::viewWillAppear(animated);
  auto nav = navigationController();
  // The grid has its own title and buttons in place of the navigation bar. viewWillDisappear gives
  // the bar back, so the two calls must stay paired.
  bar_.hide(nav, false);
  // No guide is open while the installed guides show.
  GuideOpener::closeOpenGuide(nav);
  // Each appearance builds the tiles again from the data, so changes made on other screens, such
  // as a download begun in the catalog, show without a notification.
  guidesDidChange();
  // Undoes what pushMenuViewController set when a guide was opened.
  KTAppManager::sharedManager().setSplitViewController(nullptr);
  const platform::Rect labelFrame = myGuidesLabel_->frame();
  // Fits the label to its localized text, capped at 500. The extra 20 is added after the cap: a
  // text 130 wide gives a label of 150, and the widest possible label is 520.
  const platform::Size text = ktSizeWithFontConstrainedToSize(myGuidesLabel_->text(), myGuidesLabel_->font(),
                                                              {kGuideGridLabelMaxWidth, labelFrame.size.height});
  myGuidesLabel_->setFrame({labelFrame.origin.x, labelFrame.origin.y, text.width + 20, labelFrame.size.height});
  // The hook may be unset. It runs before the button is decided on, because contextMenuIsOffered
  // asks whether the drawer's menu is empty.
  if (auto& refresh = KTSessionShell::shared().refreshMenu) refresh();
  // Works on the hidden flag, while edit mode fades the alpha; the button shows only when both
  // allow it.
  if (auto button = contextMenuButton()) button->setHidden(!contextMenuIsOffered());
}

void GuideSelectViewController_iPad::viewDidAppear(bool animated) {
  ThemedViewController::viewDidAppear(animated);
  KTToast::sharedToast().hide();
}

void GuideSelectViewController_iPad::viewWillDisappear(bool animated) {
  ThemedViewController::viewWillDisappear(animated);
  // Counterpart of the hide in viewWillAppear, passing on whether the change of screens is
  // animated.
  bar_.giveBack(animated);
}

// ---- context menu

bool GuideSelectViewController_iPad::contextMenuIsOffered() const {
  auto drawer = KTScreenShell::drawer();
  // All three must hold: a drawer exists, its menu has entries, and login is not disabled for this
  // app. stopMenuDance asks the same question, so leaving edit mode does not bring back a button
  // that has nothing to offer.
  return drawer && !drawer->isContextMenuEmpty() && !KTAppInfo::shouldDisableLogin();
}

void GuideSelectViewController_iPad::updateContextMenuButton() {
  // Without the badge there is nothing to update; this covers a call made before the buttons are
  // built.
  if (!badge_) return;
  const bool waiting = SQLManager::sharedSQLManager().getNumberOfInboundConnections() > 0;
  // The picture is fetched only when the badge is about to show. Otherwise the badge is just
  // hidden and keeps the image it had.
  if (waiting) badge_->setImage(KTThemeManager::sharedManager().getImageWithContentsOfFileOfType("ctx-badge-ipad", "png"));
  badge_->setHidden(!waiting);
  if (auto button = contextMenuButton()) button->setNeedsLayout();
}

// Also called after a turn to bring back a popover that the turn closed. The anchor is read from
// the button's current frame, so by then the button must be in its new place.
void GuideSelectViewController_iPad::showContextMenu() {
  auto button = contextMenuButton();
  auto popover = KTAppManager::sharedManager().popOverController();
  if (!button || !popover) return;
  platform::Rect from = button->frame();
  // Halving the height moves the anchor's lower edge to the middle of the button: from 44 to 88 it
  // shrinks to 44 to 66. The popover's upward arrow thus touches the icon and not the space below
  // it.
  from.size.height /= 2;
  popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(from, view(), platform::PopoverArrowDirection::Up,
                                                                       true);
  if (auto content = popover->contentViewController()) content->view()->setHidden(false);
  // Refreshed at each opening, so the menu does not show entries from the last time.
  if (auto drawer = KTScreenShell::drawer()) drawer->refreshMenu();
}

void GuideSelectViewController_iPad::fadeContextMenuButton(bool in) {
  auto button = contextMenuButton();
  if (!button) return;
  // Changes the alpha alone and leaves the hidden flag to viewWillAppear. The block holds the
  // button, so the fade does not depend on the controller.
  platform::View::animateWithDuration(kEditModeFadeDuration, [button, in] { button->setAlpha(in ? 1 : 0); });
}

// ---- catalog and about

void GuideSelectViewController_iPad::showGuideStore() { showGuideStoreWithAnimation(true); }

void GuideSelectViewController_iPad::showGuideStoreWithAnimation(bool animated) {
  // The last catalog shown is kept, because launchGuide hands it to the opener. If nothing was
  // presented, the earlier reference stays and is not overwritten with null.
  if (auto store = presentGuideStore(*this, animated)) storeNavigationController_ = store;
}

void GuideSelectViewController_iPad::showRedeemCodeViewWithAnimation(bool animated) {
  // Opens the same kind of controller on its redeem side and stores it in the same member, so
  // later code need not know which way the catalog was opened.
  if (auto store = presentGuideStoreRedeemSide(*this, animated)) storeNavigationController_ = store;
}

std::shared_ptr<StoreNavigationController> GuideSelectViewController_iPad::storeNavigationController() const {
  // The member has a more general type, so the cast gives null both when no catalog has been shown
  // and when the stored controller is of another class.
  return std::dynamic_pointer_cast<StoreNavigationController>(storeNavigationController_);
}

void GuideSelectViewController_iPad::showAbout() {
  // Goes through the URL manager like the tutorial, so the about screen is chosen by its link, and
  // only the popup's size is decided here.
  KTURLManager::sharedManager().launchUrlAsPopupInNavControllerWithSize(KTURL::URLWithString(kGuideGridAboutLink),
                                                                        navigationController(), kGuideGridAboutSize);
}

}  // namespace kestroval
