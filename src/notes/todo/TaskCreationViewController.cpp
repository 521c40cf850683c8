/*
 * Shows a sheet with one text field for creating or editing a to-do and hands the result to a
 * delegate. The two static presenters build the controller, load and fill its views and pass it to
 * present(), which wraps it in a popup on a tablet or slides its view up over the main navigation
 * stack on a phone. There the keyboard, a drag on the title bar and the buttons all move that same
 * view, and isAnimating_ and isShowing_ settle which movement applies. The add and cancel buttons
 * both end in close(), which leaves by the route that fits the device.
 */
#include "notes/todo/TaskCreationViewController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/screens/KTDevice.h"
#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/PopupNavigationViewController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTTodo.h"
#include "notes/todo/TaskCreationSheetDelegate.h"
#include "notes/todo/TaskObjectDelegate.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"
#include "ui/KTBounceAnimation.h"
#include "ui/KTFooterButton.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

using platform::Rect;

constexpr double kSheetMargin = 15;
constexpr double kCancelWidth = 70;
constexpr double kFooterHeight = 44;

std::shared_ptr<platform::NavigationController> mainNavigationStack() { return KTScreenShell::mainStack(); }

std::shared_ptr<platform::Label> sheetLabel(Rect frame, const platform::Font& font) {
  auto label = platform::Label::create(frame);
  label->setFont(font);
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

// Moves a view vertically only; its x position and size stay as they are, so a drag cannot resize
// the sheet.
void setTop(platform::View& view, double top) {
  Rect frame = view.frame();
  frame.origin.y = top;
  view.setFrame(frame);
}

}  // namespace

// Builds the views in code and wires the controls. The controller must already be owned by a
// shared_ptr, because shared_from_this() is used below. Texts are left to viewDidLoad() and the
// presenters.
void TaskCreationViewController::loadView() {
  const double width = platform::Screen::mainScreen().bounds().size.width;
  auto root = platform::View::create(Rect(0, 0, width, kSheetHeight));
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);

  headerView_ = platform::View::create(Rect(0, 0, width, kHeaderHeight));
  headerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  navbarBgd_ = platform::ImageView::create(headerView_->bounds());
  navbarBgd_->setBackgroundColor(platform::Color::colorWithWhite(0.15, 1));
  navbarBgd_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // The title is inset by the cancel button's width on both sides, which keeps it centred on the
  // sheet: at a width of 320 it starts at 70 and is 180 wide.
  headerLabel_ = sheetLabel(Rect(kCancelWidth, 0, width - 2 * kCancelWidth, kHeaderHeight),
                            platform::Font::fontWithName("HelveticaNeue-Medium", 17));
  headerLabel_->setTextAlignment(platform::TextAlignment::Center);
  headerLabel_->setTextColor(platform::Color::whiteColor());
  cancelButton_ = platform::Button::create(Rect(5, 0, kCancelWidth, kHeaderHeight));
  cancelButton_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue", 15));
  cancelButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  // The order is the drawing order: the bar's background goes in first, or it would cover the
  // title and the cancel button.
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{navbarBgd_, headerLabel_, cancelButton_})
    headerView_->addSubview(view);

  mainView_ = platform::View::create(Rect(0, kHeaderHeight, width, kSheetHeight - kHeaderHeight));
  // The flexible height here and on contentView_ lets both follow when the keyboard code changes
  // the sheet's height or the tablet path gives them the header's space.
  mainView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  contentView_ = platform::View::create(mainView_->bounds());
  contentView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  const double inner = width - 2 * kSheetMargin;
  subjectLabel_ = sheetLabel(Rect(kSheetMargin, 14, inner, 18), platform::Font::fontWithName("HelveticaNeue-Medium", 13));
  inputBgd_ = platform::ImageView::create(Rect(kSheetMargin, 36, inner, 44));
  inputBgd_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // The field is 10 points narrower than its background on each side, so typed text keeps clear of
  // the border. At a width of 320 the background spans 15 to 305 and the field 25 to 295.
  subjectField_ = platform::TextField::create(Rect(kSheetMargin + 10, 36, inner - 20, 44));
  subjectField_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  subjectField_->setFont(platform::Font::fontWithName("HelveticaNeue", 16));
  tapToEditLabel_ = sheetLabel(Rect(kSheetMargin, 84, inner, 16), platform::Font::fontWithName("HelveticaNeue-Light", 11));
  // Both reference labels sit in one container, so that the presenters can hide them with a single
  // call when there is no attachment.
  referenceArea_ = platform::View::create(Rect(0, 110, width, 56));
  referenceArea_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  referenceLabel_ = sheetLabel(Rect(kSheetMargin, 0, inner, 18), platform::Font::fontWithName("HelveticaNeue-Medium", 13));
  attachmentLabel_ = sheetLabel(Rect(kSheetMargin, 20, inner, 36), platform::Font::fontWithName("HelveticaNeue", 15));
  attachmentLabel_->setNumberOfLines(2);
  referenceArea_->addSubview(referenceLabel_);
  referenceArea_->addSubview(attachmentLabel_);
  // The footer button, on the bottom edge of the sheet (and of the tablet's popup, which has no header).
  addButton_ = KTFooterButton::create(Rect(kSheetMargin, mainView_->bounds().size.height - kFooterHeight - 10, inner, kFooterHeight));
  // The flexible top margin keeps the button 10 points above the bottom edge whatever height the
  // sheet is given.
  addButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  // inputBgd_ comes before subjectField_ so that the field is drawn over it.
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{subjectLabel_, inputBgd_, subjectField_, tapToEditLabel_, referenceArea_, addButton_})
    contentView_->addSubview(view);
  mainView_->addSubview(contentView_);

  root->addSubview(mainView_);
  root->addSubview(headerView_);
  setView(root);

  // The button callbacks hold the controller weakly: a strong pointer would make a cycle, since
  // the controller owns the buttons and they own the callbacks.
  std::weak_ptr<TaskCreationViewController> weak = std::static_pointer_cast<TaskCreationViewController>(shared_from_this());
  cancelButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->cancelButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  addButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->addButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  subjectField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(
      std::static_pointer_cast<TaskCreationViewController>(shared_from_this())));
}

void TaskCreationViewController::viewDidLoad() {
  ThemedViewController::viewDidLoad();
  subjectField_->setPlaceholder(platform::localizedString("TASK_HINT"));
  cancelButton_->setTitleForState(platform::localizedString("CANCEL"), platform::ControlState::Normal);
  addButton_->setTitleForState(platform::localizedString("ADD"), platform::ControlState::Normal);
  subjectLabel_->setText(platform::localizedString("SUBJECT"));
  referenceLabel_->setText(platform::localizedString("REFERENCE"));
  tapToEditLabel_->setText(platform::localizedString("TASK_TAP_TO_EDIT"));
  // The 14-point caps keep the image's corners unscaled while its middle stretches to the field's
  // width.
  if (auto image = platform::Image::imageNamed("input-bgd.png"))
    inputBgd_->setImage(image->stretchableImageWithLeftCapWidthTopCapHeight(14, 14));
  // Dragging is for the phone's sheet alone; on a tablet the popup carries the view, and
  // handlePan() would work out positions that do not apply to it.
  if (!KTDevice::isPad()) {
    std::weak_ptr<TaskCreationViewController> weak = std::static_pointer_cast<TaskCreationViewController>(shared_from_this());
    pan_ = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& gesture) {
      if (auto self = weak.lock()) self->handlePan(static_cast<platform::PanGestureRecognizer&>(gesture));
    });
    // As the recognizer's delegate the controller can refuse a drag in
    // gestureRecognizerShouldBegin() before handlePan() sees it.
    pan_->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(
        std::static_pointer_cast<TaskCreationViewController>(shared_from_this())));
    view()->addGestureRecognizer(pan_);
  }
}

// A colour the theme does not define is skipped, so the view keeps what it had, such as the one
// set in loadView(). The phone's title and cancel button colours are set in presentOnPhone()
// instead.
void TaskCreationViewController::applyTheme(const KTTheme& theme) {
  auto colour = [&](KTTheme::ColorName name, auto&& apply) {
    if (auto c = theme.color(name)) apply(*c);
  };
  colour(KTTheme::ColorName::app_bgd, [&](const platform::Color& c) { contentView_->setBackgroundColor(c); });
  if (auto image = KTThemeManager::sharedManager().currentNavBarImage()) navbarBgd_->setImage(image);
  // Clipping keeps a navigation bar image from being drawn outside the header.
  navbarBgd_->setClipsToBounds(true);
  for (const auto& label : {tapToEditLabel_, referenceLabel_, subjectLabel_})
    colour(KTTheme::ColorName::text_sub1, [&](const platform::Color& c) { label->setTextColor(c); });
  colour(KTTheme::ColorName::input_text, [&](const platform::Color& c) { subjectField_->setTextColor(c); });
  colour(KTTheme::ColorName::input_placeholder, [&](const platform::Color& c) { subjectField_->setPlaceholderColor(c); });
  colour(KTTheme::ColorName::text_main, [&](const platform::Color& c) { attachmentLabel_->setTextColor(c); });
  // The footer button's light title on the theme's own colour.
  colour(KTTheme::ColorName::base, [&](const platform::Color& c) { addButton_->setBackgroundColor(c); });
}

unsigned TaskCreationViewController::supportedInterfaceOrientations() const {
  return KTDevice::isPad() ? platform::InterfaceOrientationMask::All : platform::InterfaceOrientationMask::Portrait;
}

std::shared_ptr<TaskCreationViewController>
TaskCreationViewController::presentTaskCreationSheetWithDefaultNameTaskObjectInViewDelegate(
    const std::string& defaultName, std::shared_ptr<TaskObjectDelegate> taskObject, const std::shared_ptr<platform::View>&,
    std::weak_ptr<TaskCreationSheetDelegate> delegate) {
  auto sheet = std::make_shared<TaskCreationViewController>();
  // The views must exist before the lines below fill them. Loading also runs viewDidLoad(), which
  // gives the button its ADD title.
  sheet->loadViewIfNeeded();
  sheet->subjectField_->setText(defaultName);
  sheet->attachmentLabel_->setText(taskObject ? taskObject->taskObjectDisplayText() : std::string());
  sheet->referenceArea_->setHidden(!taskObject);
  // The pointer is moved only after the two lines above have read it. The sheet keeps the object
  // because its name and URL are not asked for until the add button is pressed.
  sheet->taskObject_ = std::move(taskObject);
  sheet->delegate_ = std::move(delegate);
  present(sheet, platform::localizedString("NEW_TODO"), kCreationPopupHeight, kMaskAlpha);
  return sheet;
}

// Opens the same sheet in edit mode. The task is shared, not copied, so a saved title is written
// into the caller's own object; a sheet that is cancelled leaves it untouched.
std::shared_ptr<TaskCreationViewController>
TaskCreationViewController::presentTaskEditSheetWithTaskDefaultNameDescriptionAttachmentInViewDelegate(
    std::shared_ptr<KTTodo> task, const std::string& defaultName, const std::string&,
    const std::optional<std::string>& attachment, const std::shared_ptr<platform::View>&,
    std::weak_ptr<TaskCreationSheetDelegate> delegate) {
  auto sheet = std::make_shared<TaskCreationViewController>();
  sheet->loadViewIfNeeded();
  sheet->isEditEnabled_ = true;
  sheet->editTask_ = std::move(task);
  sheet->subjectField_->setText(defaultName);
  sheet->attachmentLabel_->setText(attachment.value_or(""));
  // Visibility depends on whether an attachment was passed, not on its text: an empty string still
  // shows the reference area, with a blank line under its heading.
  sheet->referenceArea_->setHidden(!attachment);
  sheet->delegate_ = std::move(delegate);
  // This has to follow loadViewIfNeeded(), because viewDidLoad() sets the ADD title and would
  // otherwise overwrite this one.
  sheet->addButton_->setTitleForState(platform::localizedString("SAVE_CHANGES"), platform::ControlState::Normal);
  auto check = platform::Image::imageNamed("fb-check");
  sheet->addButton_->setImageForState(check, platform::ControlState::Normal);
  sheet->addButton_->setImageForState(check, platform::ControlState::Highlighted);
  present(sheet, platform::localizedString("EDIT_TO_DO"), kEditPopupHeight, kEditMaskStartAlpha);
  return sheet;
}

// Without a main navigation stack either branch returns early: nothing appears, yet the presenters
// still return the sheet.
void TaskCreationViewController::present(const std::shared_ptr<TaskCreationViewController>& sheet,
                                         const std::string& title, double popupHeight, double maskStartAlpha) {
  if (KTDevice::isPad()) {
    sheet->presentOnTablet(title, popupHeight);
  } else {
    sheet->presentOnPhone(title, maskStartAlpha);
  }
}

// Puts the controller into a popup with its own navigation bar, which takes over the title from
// the sheet's header.
void TaskCreationViewController::presentOnTablet(const std::string& title, double popupHeight) {
  auto main = mainNavigationStack();
  if (!main) return;
  auto popup = PopupNavigationViewController::createWithRootViewController(shared_from_this());
  // Kept as a weak pointer, since the popup is built around this controller and a strong one back
  // could keep both alive. close() therefore has to lock it.
  pvc_ = popup;
  // The title is made after the popup has been created around this controller, because
  // renderTitle() looks up the drawing mode through navigationController().
  navigationItem()->setTitleView(renderTitle(title));
  popup->showPopupViewWithSizeFromNavController(kPopupWidth, popupHeight, main);
  headerView_->removeFromSuperview();
  // With the header gone, the main view moves up to 0 and grows by the header's height. Its bottom
  // edge stays where it was, and the add button with it.
  Rect frame = mainView_->frame();
  frame.origin.y = 0;
  frame.size.height += kHeaderHeight;
  mainView_->setFrame(frame);
}

// Adds the sheet's view to the main stack's view with a dimming button behind it, then lets show()
// bounce it into place.
void TaskCreationViewController::presentOnPhone(const std::string& title, double maskStartAlpha) {
  auto main = mainNavigationStack();
  if (!main) return;
  auto mainView = main->view();
  const Rect mainFrame = mainView->frame();
  const double width = platform::Screen::mainScreen().bounds().size.width;
  view()->setFrame(Rect(0, mainFrame.size.height, width, view()->frame().size.height));

  maskView_ = platform::Button::create(mainFrame);
  maskView_->setOpaque(false);
  maskView_->setBackgroundColor(platform::Color::blackColor());
  // A new item starts at kMaskAlpha, so its mask appears at full strength at once; an edit sheet
  // passes kEditMaskStartAlpha and fades from there to kMaskAlpha.
  maskView_->setAlpha(maskStartAlpha);
  std::weak_ptr<TaskCreationViewController> weak = std::static_pointer_cast<TaskCreationViewController>(shared_from_this());
  // A tap outside the sheet goes straight to dismiss(), so unlike the cancel button it does not
  // call taskCreationCancelled().
  maskView_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->dismiss();
      },
      platform::ControlEvents::TouchUpInside);

  headerLabel_->setText(title);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->color(KTTheme::ColorName::navbar_text_main)) headerLabel_->setTextColor(*c);
    if (auto c = theme->color(KTTheme::ColorName::navbar_button_text)) {
      cancelButton_->setTitleColorForState(*c, platform::ControlState::Normal);
      cancelButton_->setTitleColorForState(*c, platform::ControlState::Highlighted);
    }
  }
  // The sheet has to be a subview already when the mask is inserted, as the mask is placed
  // relative to it. Below the sheet, it catches only the touches that miss the sheet.
  mainView->addSubview(view());
  mainView->insertSubviewBelowSubview(maskView_, view());
  auto mask = maskView_;
  platform::View::animateWithDuration(kSlideInDuration, [mask] { mask->setAlpha(kMaskAlpha); });
  // This centre is the start of the bounce, which show() reads back. With a main view 568 high and
  // a sheet 300 high, the sheet's top begins at 418 and ends at 268.
  view()->setCenter({view()->frame().size.width / 2, mainFrame.size.height});
  show();
}

double TaskCreationViewController::screenHeight() const { return platform::Screen::mainScreen().bounds().size.height; }

// Switches the main stack's swipe-back gesture. show() turns it off and dismiss() turns it on
// again, so a new way of closing the sheet must do the same or the screens underneath lose the
// gesture.
void TaskCreationViewController::setSwipeBackEnabled(bool enabled) {
  if (auto main = mainNavigationStack())
    if (auto swipe = main->interactivePopGestureRecognizer()) swipe->setEnabled(enabled);
}

// Bounces the sheet from wherever it is to its resting place on the superview's bottom edge. It
// serves both the first appearance and the return after a drag that did not close the sheet.
void TaskCreationViewController::show() {
  setSwipeBackEnabled(false);
  auto sheet = view();
  auto superview = sheet->superview();
  if (!superview) return;
  const double half = sheet->frame().size.height / 2;
  const platform::Point resting{sheet->frame().size.width / 2, superview->bounds().size.height - half};
  // The bounce takes the current centre as its start, so it must be added before setCenter() puts
  // the view at its final position.
  addPositionBounce(*sheet, sheet->center(), resting, kBounceDuration, kBounces, true);
  sheet->setCenter(resting);
}

// Slides the sheet below the bottom edge, fades the mask and removes both when the animation ends.
// It does not tell the delegate anything; callers that need that do it first.
void TaskCreationViewController::dismiss() {
  setSwipeBackEnabled(true);
  // Must be set before the field gives up the keyboard: textFieldShouldEndEditing() would
  // otherwise start lowerModalWithKeyboard(), which moves the sheet back to its resting place
  // while it is meant to leave.
  isAnimating_ = true;
  subjectField_->resignFirstResponder();
  auto sheet = view();
  auto superview = sheet->superview();
  const double bottom = superview ? superview->bounds().size.height : screenHeight();
  auto mask = maskView_;
  std::weak_ptr<TaskCreationViewController> weak = std::static_pointer_cast<TaskCreationViewController>(shared_from_this());
  // The animation holds the sheet's view and the mask themselves, so it can run even if the
  // controller is released meanwhile; the completion then does nothing, as its weak pointer no
  // longer locks.
  platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
      kCloseDuration, 0, platform::AnimationOptions::LayoutSubviews,
      [sheet, mask, bottom] {
        Rect frame = sheet->frame();
        sheet->setFrame(Rect(0, bottom, frame.size.width, frame.size.height));
        if (mask) mask->setAlpha(0);
      },
      [weak](bool) {
        if (auto self = weak.lock()) self->dismissComplete();
      });
}

// Clears isAnimating_ last, when the view is off the screen, so that ending an edit lowers the
// sheet again if the controller is used once more.
void TaskCreationViewController::dismissComplete() {
  if (maskView_) maskView_->removeFromSuperview();
  view()->removeFromSuperview();
  isAnimating_ = false;
}

// Stretches the sheet between the status bar and the keyboard. Its top is at kStatusBarHeight, so
// its bottom falls at screenHeight() - kKeyboardHeight, and the add button stays just above the
// keyboard.
void TaskCreationViewController::raiseModalWithKeyboard() {
  auto sheet = view();
  const double height = screenHeight() - kKeyboardHeight - kStatusBarHeight;
  platform::View::animateWithDuration(kKeyboardMoveDuration, [sheet, height] {
    Rect frame = sheet->frame();
    sheet->setFrame(Rect(frame.origin.x, kStatusBarHeight, frame.size.width, height));
  });
}

// Undoes raiseModalWithKeyboard(). The height is set back to kSheetHeight as well as the top,
// because raising changed both.
void TaskCreationViewController::lowerModalWithKeyboard() {
  auto sheet = view();
  const double top = screenHeight() - kSheetHeight;
  platform::View::animateWithDuration(kKeyboardMoveDuration, [sheet, top] {
    Rect frame = sheet->frame();
    sheet->setFrame(Rect(frame.origin.x, top, frame.size.width, kSheetHeight));
  });
}

bool TaskCreationViewController::textFieldShouldBeginEditing(platform::TextField&) {
  if (!KTDevice::isPad()) raiseModalWithKeyboard();
  return true;
}

bool TaskCreationViewController::textFieldShouldEndEditing(platform::TextField&) {
  // During dismiss() the sheet is already on its way out, so it is not lowered; on a tablet it is
  // never moved for the keyboard.
  if (!KTDevice::isPad() && !isAnimating_) lowerModalWithKeyboard();
  return true;
}

// Return only puts the keyboard away, which lowers the sheet through textFieldShouldEndEditing().
// Nothing is saved until the add button is pressed.
bool TaskCreationViewController::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  return false;
}

// Saves through the delegate and closes. The sheet closes in every case, also when nothing was
// saved because the text is empty, the delegate is gone, or a new item has no current guide. The
// text is not trimmed, so a single space counts as a title.
void TaskCreationViewController::addButtonPressed() {
  const std::string text = subjectField_->text();
  auto delegate = delegate_.lock();
  if (!text.empty() && delegate) {
    if (isEditEnabled_) {
      if (editTask_) {
        // The shared task is changed before the delegate hears of it, so taskEdited() receives the
        // new title.
        editTask_->setTitle(text);
        delegate->taskEdited(editTask_);
      }
    } else if (auto guide = GuideDataManager::sharedGuideDataManager().currentGuide()) {
      const std::string listId = guide->guideIDString();
      platform::Value content = {{"title", text}};
      if (taskObject_) {
        // Each attachment key is written only when the object supplies a value; otherwise it is
        // left out rather than stored empty.
        if (auto name = taskObject_->taskObjectName()) content["attachment_name"] = *name;
        if (auto url = taskObject_->taskObjectURL()) content["attachment_url"] = *url;
      }
      // The rank comes from the delegate, which knows the list. For a rank of 3 and the title
      // "Tickets" the info holds "rank": {"rank": 3} and "content": {"title": "Tickets"}, beside
      // the guide's id as the list id.
      auto task = KTTodo::initWithInfo({{"todo_list_id", listId},
                                        {"rank", {{"rank", delegate->newTaskRankForTaskListGUID(listId)}}},
                                        {"content", std::move(content)}});
      delegate->taskCreated(task);
    }
  }
  close();
}

void TaskCreationViewController::cancelButtonPressed() {
  if (auto delegate = delegate_.lock()) delegate->taskCreationCancelled();
  close();
}

// The popup pointer may have expired on a tablet, in which case there is nothing left to close.
void TaskCreationViewController::close() {
  if (KTDevice::isPad()) {
    if (auto popup = pvc_.lock()) popup->dismissPopupview();
  } else {
    dismiss();
  }
}

// Falls back to drawing mode 0 when there is no navigation controller or its bar is not a
// KTNavigationBar.
std::shared_ptr<platform::Label> TaskCreationViewController::renderTitle(const std::string& title) const {
  int mode = 0;
  if (auto nav = navigationController())
    if (auto bar = std::dynamic_pointer_cast<KTNavigationBar>(nav->navigationBar())) mode = bar->drawingMode();
  return KTNavigationBar::titleLabelWithTextMaxWidthDrawingMode(title, 200, mode);
}

// Decides whether a drag may move the sheet; recognizers other than pans are let through. A pan
// must be more vertical than horizontal, so a movement of 10 across and 10 down is refused.
bool TaskCreationViewController::gestureRecognizerShouldBegin(platform::GestureRecognizer& gesture) {
  auto* pan = dynamic_cast<platform::PanGestureRecognizer*>(&gesture);
  if (!pan) return true;
  auto superview = view()->superview();
  const platform::Point t = pan->translationInView(superview.get());
  // The touch has already moved when this is asked, so the translation is taken off again to find
  // the starting height. A finger now at 30 after moving 8 down is tested at 30 - 8 - 6 = 16. The
  // bar sits at the header's origin, so its frame and its own coordinates agree.
  const platform::Point p = pan->locationInView(navbarBgd_.get());
  if (std::fabs(t.x) >= std::fabs(t.y)) return false;
  // Only a drag that started on the title bar moves the sheet.
  return navbarBgd_->frame().containsPoint({p.x, p.y - t.y - 6});
}

// Follows the finger and, on each change, notes in isShowing_ what should happen on release.
// Touches are measured in the superview, which stays still while the sheet moves.
void TaskCreationViewController::handlePan(platform::PanGestureRecognizer& pan) {
  auto sheet = view();
  auto superview = sheet->superview();
  const double y = pan.locationInView(superview.get()).y;
  switch (pan.state()) {
    case platform::GestureRecognizerState::Began:
      initialTouchPositionY_ = y;
      break;
    case platform::GestureRecognizerState::Changed: {
      Rect frame = sheet->frame();
      const double height = frame.size.height;
      const double resting = screenHeight() - height;
      double top = frame.origin.y + (y - initialTouchPositionY_);
      // The last position is stored on each change, so every step adds only the newest movement:
      // touches at 300, 310 and 325 move the sheet by 10 and then by 15.
      initialTouchPositionY_ = y;
      // The sheet can neither rise above its resting place nor go further down than just off the
      // screen.
      top = std::clamp(top, resting, screenHeight());
      const double v = pan.velocityInView(sheet.get()).y;
      // The tests run in order. With a sheet 400 high on a screen of 800 it rests at 400: below
      // 600 and moving down it closes, and a flick faster than kFlickSpeed closes it from
      // anywhere. Above 500 and moving up it stays, as it does at any speed below kFlickSpeed. At
      // exactly kFlickSpeed, if no earlier test applies, the previous decision stands.
      if (top > resting + height / 2 && v > 0) {
        isShowing_ = false;
      } else if (v > kFlickSpeed) {
        isShowing_ = false;
      } else if (top < resting + height / 4 && v < 0) {
        isShowing_ = true;
      } else if (v < kFlickSpeed) {
        isShowing_ = true;
      }
      setTop(*sheet, top);
      break;
    }
    case platform::GestureRecognizerState::Ended:
    case platform::GestureRecognizerState::Cancelled:
      // The last change before release decides. A cancelled gesture is settled in the same way, so
      // the sheet is not left halfway.
      if (isShowing_) {
        show();
      } else {
        dismiss();
      }
      break;
    default:
      break;
  }
}

}  // namespace kestroval
