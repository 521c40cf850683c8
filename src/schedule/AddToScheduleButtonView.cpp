#include "schedule/AddToScheduleButtonView.h"

#include <cmath>
#include <mutex>

#include "data/Event.h"
#include "data/EventConstants.h"
#include "data/Guide.h"
#include "data/GuideAttendanceStore.h"
#include "data/GuideDataManager.h"
#include "data/KTMyScheduleItem.h"
#include "data/SQLManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "schedule/AddToScheduleDelegate.h"
#include "schedule/OVAttendanceManager.h"
#include "schedule/SeatCountFetches.h"
#include "service/EventStoreManager.h"
#include "service/KTSyncManager.h"
#include "service/KTUserSessionManager.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

using platform::Rect;

constexpr double kStatusIconSize = 18;
constexpr double kCountIconSize = 12;
constexpr double kSpinnerSize = 20;
// The count spinner at half size fills its frame (the device's own spinner left 7 empty points, which its
// text overlapped); its text follows a small gap instead.
constexpr double kCountSpinnerSize = 20;
constexpr double kCountSpinnerGap = 3;
constexpr double kStatusIconGap = 6;
constexpr double kCountIconGap = 5;
constexpr double kStatusBelowCount = 6;
constexpr double kCountFontSize = 11;

std::string itemStatusText(int status) {
  switch (status) {
    case KTMyScheduleItem::kStatusAttending: return platform::localizedString("UNREGISTER");
    case KTMyScheduleItem::kStatusWaitlisted: return platform::localizedString("EXIT_WAITLIST");
    case KTMyScheduleItem::kStatusFull: return platform::localizedString("SESSION_FULL");
    case KTMyScheduleItem::kStatusUnregistering: return platform::localizedString("UNREGISTERING");
    case KTMyScheduleItem::kStatusRegistering: return platform::localizedString("REGISTERING");
    default: return {};
  }
}

bool isPending(int status) {
  return status == KTMyScheduleItem::kStatusRegistering || status == KTMyScheduleItem::kStatusUnregistering;
}

bool signedIn() { return KTUserSessionManager::sharedManager().doesUserExist(); }

std::optional<platform::Color> themeColour(KTTheme::ColorName name) {
  return KTThemeManager::sharedManager().currentTheme()->color(name);
}

// The count text with its first run of digits in the bold face.
platform::AttributedString countText(const std::string& text) {
  platform::AttributedString attributed(text);
  platform::RegularExpression digits("[0-9]+");
  if (auto match = digits.firstMatch(text); match && !match->ranges.empty()) {
    platform::TextRun run;
    run.range = match->ranges.front();
    run.font = platform::Font::fontWithName("HelveticaNeue-Bold", kCountFontSize);
    attributed.runs.push_back(run);
  }
  return attributed;
}

void fitWidth(platform::Label& label) {
  Rect frame = label.frame();
  platform::Size size = label.sizeThatFits({1e6, frame.size.height});
  label.setFrame(Rect(frame.origin.x, frame.origin.y, std::ceil(size.width), frame.size.height));
}

}  // namespace

platform::LoadedInterface AddToScheduleButtonView::interface() {
  auto bar = View::make<AddToScheduleButtonView>();
  bar->build();
  return {{bar},
          {{"addToScheduleButton", bar->addToScheduleButton_},
           {"attendanceCountLabel", bar->attendanceCountLabel_},
           {"sessionStatusLabel", bar->sessionStatusLabel_},
           {"sessionStatusImageView", bar->sessionStatusImageView_},
           {"attendanceCountImageView", bar->attendanceCountImageView_},
           {"sessionRegistrationActivityIndicator", bar->sessionRegistrationActivityIndicator_},
           {"attendanceCountActivityIndicator", bar->attendanceCountActivityIndicator_}}};
}

void AddToScheduleButtonView::registerInterface() {
  static std::once_flag once;
  std::call_once(once, [] { platform::InterfaceRegistry::shared().registerInterface(kInterfaceName, interface); });
}

std::shared_ptr<AddToScheduleButtonView> AddToScheduleButtonView::create(double width, double height) {
  registerInterface();
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(kInterfaceName);
  auto bar = loaded ? std::dynamic_pointer_cast<AddToScheduleButtonView>(loaded->firstObject()) : nullptr;
  if (!bar) return nullptr;
  bar->setFrame(Rect(0, 0, width, height));
  bar->setupView();
  return bar;
}

AddToScheduleButtonView::~AddToScheduleButtonView() = default;

void AddToScheduleButtonView::build() {
  setFrame(Rect(0, 0, 320, kPlainHeight));
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  addToScheduleButton_ = platform::Button::create(bounds());
  addToScheduleButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  addSubview(addToScheduleButton_);

  attendanceCountLabel_ = platform::Label::create(Rect(0, kCountLineTop, 100, 14));
  attendanceCountLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", kCountFontSize));
  attendanceCountImageView_ = platform::ImageView::create(Rect(0, kCountLineTop + 1, kCountIconSize, kCountIconSize));
  attendanceCountActivityIndicator_ =
      platform::ActivityIndicatorView::create(Rect(0, kCountLineTop - 3, kCountSpinnerSize, kCountSpinnerSize));
  sessionStatusLabel_ = platform::Label::create(Rect(0, 0, 100, 19));
  sessionStatusLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 15));
  sessionStatusImageView_ = platform::ImageView::create(Rect(0, 0, kStatusIconSize, kStatusIconSize));
  sessionRegistrationActivityIndicator_ = platform::ActivityIndicatorView::create(Rect(0, 0, kSpinnerSize, kSpinnerSize));
  for (const auto& label : {attendanceCountLabel_, sessionStatusLabel_}) label->setBackgroundColor(platform::Color::clearColor());
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
           attendanceCountLabel_, attendanceCountImageView_, attendanceCountActivityIndicator_, sessionStatusLabel_,
           sessionStatusImageView_, sessionRegistrationActivityIndicator_}) {
    view->setUserInteractionEnabled(false);
    addToScheduleButton_->addSubview(view);
  }
  std::weak_ptr<View> weak = shared_from_this();
  auto with = [weak](void (AddToScheduleButtonView::*op)()) {
    return [weak, op](platform::Control&) {
      if (auto self = std::static_pointer_cast<AddToScheduleButtonView>(weak.lock())) ((*self).*op)();
    };
  };
  addToScheduleButton_->addTargetActionForControlEvents(with(&AddToScheduleButtonView::eventTouchDown),
                                                        platform::ControlEvents::TouchDown);
  addToScheduleButton_->addTargetActionForControlEvents(with(&AddToScheduleButtonView::eventTouchUp),
                                                        platform::ControlEvents::TouchUpInside);
}

void AddToScheduleButtonView::setupView() {
  attendanceCountActivityIndicator_->setTransform(platform::AffineTransform::makeScale(0.5, 0.5));
  attendanceCountLabel_->setUserInteractionEnabled(false);
  observers_.clear();
  std::weak_ptr<View> weak = shared_from_this();
  auto handler = [weak](void (AddToScheduleButtonView::*op)()) {
    return [weak, op](const platform::Notification&) {
      if (auto self = std::static_pointer_cast<AddToScheduleButtonView>(weak.lock())) ((*self).*op)();
    };
  };
  auto& center = platform::NotificationCenter::defaultCenter();
  const std::string id = kKTSyncMyScheduleItemIdentifier;
  observers_.push_back(center.addObserver(kKTUserLoggedOutNotification, nullptr,
                                          handler(&AddToScheduleButtonView::refreshRegistrationStatus)));
  observers_.push_back(center.addObserver(std::string(kKTSyncDownSuccess) + "-" + id, nullptr,
                                          handler(&AddToScheduleButtonView::refreshRegistrationStatus)));
  observers_.push_back(center.addObserver(std::string(kKTSyncUpDownSuccess) + "-" + id, nullptr,
                                          handler(&AddToScheduleButtonView::registrationDidSync)));
}

void AddToScheduleButtonView::refreshWithEvent(std::shared_ptr<Event> event) {
  event_ = std::move(event);
  if (!event_) return;
  if (event_->doesRequireRegistration()) {
    layoutRegistration();
  } else {
    layoutPlain();
  }
}

void AddToScheduleButtonView::setLook(bool selected, bool registration) {
  selectedLook_ = selected;
  auto text = themeColour(selected ? KTTheme::ColorName::footer_button_text_selected : KTTheme::ColorName::footer_button_text);
  if (text) sessionStatusLabel_->setTextColor(*text);
  if (registration) {
    auto sub = themeColour(selected ? KTTheme::ColorName::footer_button_sub_text_selected
                                    : KTTheme::ColorName::footer_button_sub_text);
    if (sub) {
      attendanceCountLabel_->setTextColor(*sub);
      attendanceCountActivityIndicator_->setColor(*sub);
      sessionRegistrationActivityIndicator_->setColor(*sub);
    }
  }
  auto image = platform::Image::imageNamed(selected ? "footer_button_selected" : "footer-button-up");
  if (image) image = image->resizableImageWithCapInsets({1, 0, 1, 0}, platform::Image::ResizingMode::Stretch);
  addToScheduleButton_->setBackgroundImageForState(image, platform::ControlState::Normal);
  addToScheduleButton_->setBackgroundImageForState(image, platform::ControlState::Highlighted);
}

void AddToScheduleButtonView::setSpinnerShown(const std::shared_ptr<platform::ActivityIndicatorView>& spinner, bool shown) {
  spinner->setHidden(!shown);
  if (shown) {
    spinner->startAnimating();
  } else {
    spinner->stopAnimating();
  }
}

void AddToScheduleButtonView::layoutPlain() {
  const Event& e = *event_;
  auto item = e.KTMyScheduleItem();
  sessionStatusImageView_->setHidden(false);
  sessionStatusLabel_->setHidden(false);
  setSpinnerShown(sessionRegistrationActivityIndicator_, false);
  setSpinnerShown(attendanceCountActivityIndicator_, false);
  attendanceCountLabel_->setHidden(true);
  attendanceCountImageView_->setHidden(true);
  setLook(item != nullptr, false);

  const bool login = e.doesRequireLogin();
  // While the schedule's file is held, whether the event is on it cannot be read: no add, no check.
  const bool held = HeldPersonalData::held();
  if (held) {
    sessionStatusImageView_->setImage(nullptr);
  } else if (item) {
    sessionStatusImageView_->setImage(platform::Image::imageNamed("fb-check"));
  } else if (login) {
    sessionStatusImageView_->setImage(nullptr);
  } else {
    sessionStatusImageView_->setImage(platform::Image::imageNamed("fb-add"));
  }
  std::string text;
  if (item) {
    text = platform::localizedString(login ? "UNREGISTER" : "EVENT_REMOVE");
  } else if (!login) {
    text = platform::localizedString("EVENT_ADD");
  } else {
    text = platform::localizedString(signedIn() ? "REGISTER_FOR_SESSION" : "SIGN_IN_TO_REGISTER");
  }
  sessionStatusLabel_->setText(HeldPersonalData::leadText(HeldPersonalData::Kind::Session, text));

  fitWidth(*sessionStatusLabel_);
  const Rect bar = bounds();
  const Rect label = sessionStatusLabel_->frame();
  const Rect icon = sessionStatusImageView_->frame();
  const double w = (held || (login && !item)) ? 0 : icon.size.width + kStatusIconGap;
  const double left = std::ceil((bar.size.width - (w + label.size.width)) * 0.5);
  const double y = std::ceil((bar.size.height - label.size.height) * 0.5);
  sessionStatusImageView_->setFrame(Rect(left, std::ceil((bar.size.height - icon.size.height) * 0.5), icon.size.width, icon.size.height));
  sessionStatusLabel_->setFrame(Rect(left + w, y, label.size.width, label.size.height));
}

void AddToScheduleButtonView::layoutRegistration() {
  Event& e = *event_;
  auto item = e.KTMyScheduleItem();
  const int status = item ? item->status : 0;
  const bool hasItem = item != nullptr;

  // a. Parts and look.
  sessionStatusImageView_->setHidden(true);
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
           attendanceCountLabel_, sessionStatusLabel_, attendanceCountImageView_}) {
    view->setHidden(false);
  }
  setSpinnerShown(attendanceCountActivityIndicator_, true);
  setSpinnerShown(sessionRegistrationActivityIndicator_, true);
  const bool selected = hasItem && (status == KTMyScheduleItem::kStatusUnregistering ||
                                    status == KTMyScheduleItem::kStatusAttending ||
                                    status == KTMyScheduleItem::kStatusWaitlisted);
  setLook(selected, true);

  // b. Seat count.
  const bool fetching = e.shouldFetchAttendanceCount();
  const bool full = e.isRegistrationFull();
  std::string count;
  if (fetching) {
    count = platform::localizedString("CHECKING_AVAILABILITY");
    updateEventAttendanceCount();
  } else if (full && !e.waitlist) {
    count = platform::localizedString("WAITLIST_UNAVAILABLE");
  } else if (!full) {
    const int open = e.numberOfOpenSeats();
    count = platform::stringWithLocalizedFormat(platform::localizedString(open < 2 ? "SPACE_REMAINING" : "SPACES_REMAINING"),
                                                {int64_t{open}, int64_t{e.max_capacity}});
  } else {
    count = platform::localizedString(!hasItem || status == KTMyScheduleItem::kStatusWaitlisted ? "SESSION_FULL"
                                                                                                 : "SESSION_FULL_WAITLIST");
  }
  attendanceCountLabel_->setAttributedText(countText(count));

  // c. Status.
  std::string statusText;
  if (hasItem) {
    statusText = itemStatusText(status);
  } else if (full && !e.waitlist) {
    statusText = platform::localizedString("SESSION_FULL");
  } else if (full) {
    statusText = platform::localizedString(signedIn() ? "JOIN_WAITLIST" : "SIGN_IN_TO_WAITLIST");
  } else {
    statusText = platform::localizedString(signedIn() ? "REGISTER_FOR_SESSION" : "SIGN_IN_TO_REGISTER");
  }
  sessionStatusLabel_->setText(HeldPersonalData::leadText(HeldPersonalData::Kind::Session, statusText));

  // d. Count icon and spinner.
  const bool pending = isPending(status);
  if (pending) {
    attendanceCountImageView_->setHidden(true);
    setSpinnerShown(attendanceCountActivityIndicator_, false);
    attendanceCountLabel_->setHidden(true);
  } else {
    attendanceCountLabel_->setHidden(false);
    setSpinnerShown(attendanceCountActivityIndicator_, fetching);
    attendanceCountImageView_->setHidden(fetching);
  }
  const bool holds = status == KTMyScheduleItem::kStatusAttending || status == KTMyScheduleItem::kStatusWaitlisted;
  const char* countIcon = holds ? (full ? "ic_fb_session_full_selected" : "ic_fb_spaces_available_selected")
                                : (full ? "ic_fb_session_full" : "ic_fb_spaces_available");
  attendanceCountImageView_->setImage(platform::Image::imageNamed(countIcon));

  // e. Status icon and spinner.
  sessionStatusImageView_->setImage(platform::Image::imageNamed("fb-check"));
  setSpinnerShown(sessionRegistrationActivityIndicator_, pending);
  sessionStatusImageView_->setHidden(pending || status != KTMyScheduleItem::kStatusAttending);
  sessionStatusLabel_->setHidden(false);

  // f. Count line.
  const Rect bar = bounds();
  fitWidth(*attendanceCountLabel_);
  const Rect countLabel = attendanceCountLabel_->frame();
  const Rect countSpinner = attendanceCountActivityIndicator_->frame();
  const Rect countIconFrame = attendanceCountImageView_->frame();
  if (fetching) {
    const double left = std::ceil((bar.size.width - (countSpinner.size.width + countLabel.size.width + kCountSpinnerGap)) * 0.5);
    attendanceCountActivityIndicator_->setFrame(Rect(left, countSpinner.origin.y, countSpinner.size.width, countSpinner.size.height));
    attendanceCountLabel_->setFrame(Rect(left + countSpinner.size.width + kCountSpinnerGap, countLabel.origin.y,
                                         countLabel.size.width, countLabel.size.height));
  } else {
    const double left = std::ceil((bar.size.width - (countIconFrame.size.width + countLabel.size.width + kCountIconGap)) * 0.5);
    attendanceCountImageView_->setFrame(Rect(left, countIconFrame.origin.y, countIconFrame.size.width, countIconFrame.size.height));
    attendanceCountLabel_->setFrame(Rect(left + countIconFrame.size.width + kCountIconGap, countLabel.origin.y,
                                         countLabel.size.width, countLabel.size.height));
  }

  // g. Status line.
  fitWidth(*sessionStatusLabel_);
  const Rect statusLabel = sessionStatusLabel_->frame();
  const Rect spinner = sessionRegistrationActivityIndicator_->frame();
  const Rect icon = sessionStatusImageView_->frame();
  if (pending) {
    const double y = std::ceil((bar.size.height - statusLabel.size.height) * 0.5);
    const double left = std::ceil((bar.size.width - (statusLabel.size.width + spinner.size.width + kStatusIconGap)) * 0.5);
    sessionRegistrationActivityIndicator_->setFrame(Rect(left, y, spinner.size.width, spinner.size.height));
    sessionStatusLabel_->setFrame(Rect(left + spinner.size.width + kStatusIconGap, y, statusLabel.size.width, statusLabel.size.height));
  } else {
    const Rect count = attendanceCountLabel_->frame();
    const double y = count.origin.y + count.size.height + kStatusBelowCount;
    sessionRegistrationActivityIndicator_->setFrame(Rect(spinner.origin.x, y, spinner.size.width, spinner.size.height));
    if (status == KTMyScheduleItem::kStatusAttending) {
      const double left = std::ceil((bar.size.width - (statusLabel.size.width + icon.size.width + kStatusIconGap)) * 0.5);
      sessionStatusImageView_->setFrame(Rect(left, y, icon.size.width, icon.size.height));
      sessionStatusLabel_->setFrame(Rect(left + icon.size.width + kStatusIconGap, y, statusLabel.size.width, statusLabel.size.height));
    } else {
      sessionStatusImageView_->setFrame(Rect(icon.origin.x, y, icon.size.width, icon.size.height));
      sessionStatusLabel_->setFrame(Rect(std::ceil((bar.size.width - statusLabel.size.width) * 0.5), y,
                                         statusLabel.size.width, statusLabel.size.height));
    }
  }

  // h. Enabling.
  const bool disabled = e.shouldDisableAddToMySchedule();
  addToScheduleButton_->setUserInteractionEnabled(!disabled);
  setAlpha(disabled ? kDisabledAlpha : 1.0);
}

void AddToScheduleButtonView::updateEventAttendanceCount() {
  if (!event_) return;
  const int64_t guideId = event_->guide_id;
  const int eventId = event_->id;
  auto& fetches = SeatCountFetches::shared();
  if (!fetches.beginFetch(guideId, eventId)) return;
  std::weak_ptr<View> weak = shared_from_this();
  std::weak_ptr<Event> weakEvent = event_;
  // The figures are kept with the guide that asked, whichever guide is open when they arrive.
  auto askingGuide = GuideDataManager::sharedGuideDataManager().currentGuide();
  EventStoreManager::sharedManager().getEventAttendanceCountForEventIDWithCompletion(
      eventId, [weak, weakEvent, guideId, eventId, askingGuide](const platform::Value& reply, const platform::Error* error) {
        auto& fetches = SeatCountFetches::shared();
        if (error || !reply.is_object()) {
          fetches.fetchFailed(guideId, eventId);
          return;
        }
        fetches.fetchSucceeded(guideId, eventId);
        auto self = std::static_pointer_cast<AddToScheduleButtonView>(weak.lock());
        auto event = weakEvent.lock();
        if (!self || !event || self->event_ != event) return;
        event->registered_attendees = static_cast<int>(platform::integerForKey(reply, "registered_users"));
        event->max_capacity = static_cast<int>(platform::integerForKey(reply, "max_capacity"));
        event->require_login = platform::boolForKey(reply, "require_login");
        event->waitlist = platform::boolForKey(reply, "waitlist");
        event->clearMyScheduleItemCache();
        if (askingGuide) GuideAttendanceStore::ofGuide(*askingGuide).storeSeatFigures({*event});
        self->refreshWithEvent(event);
      });
}

void AddToScheduleButtonView::simulateAddToScheduleButtonTap() {
  addToScheduleButton_->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
}

void AddToScheduleButtonView::eventTouchDown() {
  auto views = std::vector<std::shared_ptr<platform::View>>{attendanceCountLabel_, sessionStatusLabel_,
                                                            sessionStatusImageView_, attendanceCountImageView_};
  platform::View::animateWithDuration(kPressDuration, [views] {
    for (const auto& v : views) v->setAlpha(kPressedAlpha);
  });
}

void AddToScheduleButtonView::eventTouchUp() {
  auto views = std::vector<std::shared_ptr<platform::View>>{attendanceCountLabel_, sessionStatusLabel_,
                                                            sessionStatusImageView_, attendanceCountImageView_};
  platform::View::animateWithDuration(kPressDuration, [views] {
    for (const auto& v : views) v->setAlpha(1.0);
  });
  didPressButton();
}

void AddToScheduleButtonView::didPressButton() {
  if (!event_) return;
  // Neither an add nor a removal can be kept, nor can the bar tell which it would be.
  if (HeldPersonalData::tellCannotBeShown(HeldPersonalData::Kind::Session)) return;
  auto keep = shared_from_this();
  auto& manager = OVAttendanceManager::sharedManager();
  if (event_->KTMyScheduleItem()) {
    if (event_->doesRequireRegistration() && !didConfirmUnregister_) {
      showConfirmUnregisterAlert();
      return;
    }
    manager.unattendEvent(*event_);
    refreshWithEvent(event_);
    if (auto d = delegate(); d && d->respondsToDidPressAddToScheduleButton()) d->didPressAddToScheduleButton();
  } else {
    auto d = delegate();
    auto nav = d ? d->navigationControllerToPresentReminderActionSheet() : nullptr;
    std::weak_ptr<View> weak = shared_from_this();
    manager.attemptToAttendEventInNavigationControllerWithCompletion(
        event_, nav,
        [weak](bool added) {
          auto self = std::static_pointer_cast<AddToScheduleButtonView>(weak.lock());
          if (!self || !added) return;
          self->refreshWithEvent(self->event_);
          if (auto d = self->delegate(); d && d->respondsToDidPressAddToScheduleButton()) d->didPressAddToScheduleButton();
        },
        addToScheduleButton_);
  }
  didConfirmUnregister_ = false;
}

void AddToScheduleButtonView::showConfirmUnregisterAlert() {
  std::weak_ptr<platform::AlertViewDelegate> delegate =
      std::static_pointer_cast<AddToScheduleButtonView>(shared_from_this());
  confirmAlert_ = platform::AlertView::create(platform::localizedString("ARE_YOU_SURE"),
                                              platform::localizedString("LOSE_QUEUE_POSITION"), delegate,
                                              platform::localizedString("CANCEL"), {platform::localizedString("UNREGISTER")});
  confirmAlert_->show();
}

void AddToScheduleButtonView::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
  auto keep = shared_from_this();
  if (&alert == confirmAlert_.get()) confirmAlert_.reset();
  if (index == alert.cancelButtonIndex()) return;
  didConfirmUnregister_ = true;
  didPressButton();
}

void AddToScheduleButtonView::refreshRegistrationStatus() {
  if (!event_ || !GuideDataManager::sharedGuideDataManager().currentGuide()) return;
  event_->clearMyScheduleItemCache();
  refreshWithEvent(event_);
}

void AddToScheduleButtonView::registrationDidSync() {
  if (!event_ || !event_->doesRequireRegistration()) return;
  event_->registered_attendees = kKTEventRegisteredAttendeesEmptyCache;
  event_->clearMyScheduleItemCache();
  SQLManager::sharedSQLManager().updateAttendanceCountCacheForEvents({*event_});
  updateEventAttendanceCount();
}

}  // namespace kestroval
