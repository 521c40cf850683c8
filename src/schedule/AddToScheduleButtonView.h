#pragma once
// The footer bar of an event page, through which the person puts the event on their schedule or takes it
// off. Events without a seat limit get one line (icon and action); events with a seat limit get two: the
// live seat count above (fetched from the service while none is known) and the registration status below,
// with a confirmation before a seat or a waitlist place is given back. The bar changes nothing itself: the
// attendance manager adds and removes. Everything it shows is recomputed on each refresh from the event,
// its my-schedule item and whether someone is signed in. Its layout is the interface
// "AddToScheduleButtonView". Main thread only.
#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

struct Event;
class AddToScheduleDelegate;

class AddToScheduleButtonView : public platform::View, public platform::AlertViewDelegate {
 public:
  static constexpr const char* kInterfaceName = "AddToScheduleButtonView";
  static constexpr double kPlainHeight = 45;
  static constexpr double kRegistrationHeight = 60;
  static constexpr double kPressedAlpha = 0.5;
  static constexpr double kPressDuration = 0.1;
  static constexpr double kDisabledAlpha = 0.9;
  static constexpr double kCountLineTop = 9;

  static platform::LoadedInterface interface();
  static void registerInterface();
  // A bar from the registered layout, set up (observers registered), of the width given.
  static std::shared_ptr<AddToScheduleButtonView> create(double width = 320, double height = kPlainHeight);
  ~AddToScheduleButtonView() override;

  std::shared_ptr<AddToScheduleDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AddToScheduleDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<Event> event() const { return event_; }

  void setupView();
  void refreshWithEvent(std::shared_ptr<Event> event);
  void simulateAddToScheduleButtonTap();
  void eventTouchDown();
  void eventTouchUp();
  void didPressButton();
  void updateEventAttendanceCount();
  void showConfirmUnregisterAlert();
  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

  bool didConfirmUnregister() const { return didConfirmUnregister_; }
  std::shared_ptr<platform::Button> addToScheduleButton() const { return addToScheduleButton_; }
  std::shared_ptr<platform::Label> attendanceCountLabel() const { return attendanceCountLabel_; }
  std::shared_ptr<platform::Label> sessionStatusLabel() const { return sessionStatusLabel_; }
  std::shared_ptr<platform::ImageView> sessionStatusImageView() const { return sessionStatusImageView_; }
  std::shared_ptr<platform::ImageView> attendanceCountImageView() const { return attendanceCountImageView_; }
  std::shared_ptr<platform::ActivityIndicatorView> sessionRegistrationActivityIndicator() const {
    return sessionRegistrationActivityIndicator_;
  }
  std::shared_ptr<platform::ActivityIndicatorView> attendanceCountActivityIndicator() const {
    return attendanceCountActivityIndicator_;
  }
  // The look: true for the selected one (the person holds the event).
  bool isSelectedLook() const { return selectedLook_; }
  // The confirmation alert while it shows.
  std::shared_ptr<platform::AlertView> confirmUnregisterAlert() const { return confirmAlert_; }

 protected:
  AddToScheduleButtonView() = default;

 private:
  void build();
  void layoutPlain();
  void layoutRegistration();
  void setLook(bool selected, bool registration);
  void refreshRegistrationStatus();
  void registrationDidSync();
  void setSpinnerShown(const std::shared_ptr<platform::ActivityIndicatorView>& spinner, bool shown);

  std::weak_ptr<AddToScheduleDelegate> delegate_;
  std::shared_ptr<Event> event_;
  std::shared_ptr<platform::Button> addToScheduleButton_;
  std::shared_ptr<platform::Label> attendanceCountLabel_;
  std::shared_ptr<platform::Label> sessionStatusLabel_;
  std::shared_ptr<platform::ImageView> sessionStatusImageView_;
  std::shared_ptr<platform::ImageView> attendanceCountImageView_;
  std::shared_ptr<platform::ActivityIndicatorView> sessionRegistrationActivityIndicator_;
  std::shared_ptr<platform::ActivityIndicatorView> attendanceCountActivityIndicator_;
  bool didConfirmUnregister_ = false;
  bool selectedLook_ = false;
  std::shared_ptr<platform::AlertView> confirmAlert_;
  std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

}  // namespace kestroval
