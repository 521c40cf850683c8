#pragma once
// One event as a row of a schedule list (the schedule screen and the calendar's day list): its name, when
// it ends or which days it spans, its track colours, the reminder lead time, how many connections attend,
// the free seats, the registration mark, and a swipe button to add or remove it (what the button does is
// the list's business). Everything is read from the event as the day query filled it for one day, so a
// reused row keeps nothing of its previous event. Its layout is the interface "ScheduleTableCell".
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/kit/InterfaceRegistry.h"
#include "ui/KTAddRemoveContextMenuTableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

struct Event;

class ScheduleTableCell : public KTAddRemoveContextMenuTableViewCell {
 public:
  static constexpr const char* kInterfaceName = "ScheduleTableCell";
  static constexpr double kInfoItemSpacing = 16;
  static constexpr double kInfoLineHeight = 15;
  static constexpr double kTitleTop = 8;

  static platform::LoadedInterface interface();
  static void registerInterface();
  // A row from the registered layout.
  static std::shared_ptr<ScheduleTableCell> create();

  // The height of the event's row in a list whose view is `viewWidth` wide.
  static double heightForEvent(const Event& event, double viewWidth);
  // What a list takes a row's height to be until the row comes into view and is measured (a title of
  // one line with the time range or the info line below it): a day of many events measures only the rows
  // shown.
  static constexpr double kEstimatedHeight = 60;

  void layoutForEvent(std::shared_ptr<Event> event);
  void applyTheme();
  void setHighlighted(bool highlighted, bool animated = false) override;
  // A row's transparency never changes.
  void setAlpha(double) override {}
  void layoutSubviews() override;

  std::shared_ptr<Event> event() const { return event_; }
  double eventDetailsCurrentXPos() const { return eventDetailsCurrentXPos_; }
  std::shared_ptr<platform::Label> nameTitleLabel() const { return nameTitleLabel_; }
  std::shared_ptr<platform::View> containerView() const { return containerView_; }
  const std::array<std::shared_ptr<platform::ImageView>, 5>& trackViews() const { return trackViews_; }
  std::shared_ptr<platform::ImageView> alertCheckBoxImage() const { return alertCheckBoxImage_; }
  std::shared_ptr<platform::Label> sessionRangeLabel() const { return sessionRangeLabel_; }
  std::shared_ptr<platform::View> endingTimeView() const { return endingTimeView_; }
  std::shared_ptr<platform::Label> endingTimeLabel() const { return endingTimeLabel_; }
  std::shared_ptr<platform::View> alertTimeView() const { return alertTimeView_; }
  std::shared_ptr<platform::Label> alertTimeLabel() const { return alertTimeLabel_; }
  std::shared_ptr<platform::View> connectionsView() const { return connectionsView_; }
  std::shared_ptr<platform::Label> connectionsLabel() const { return connectionsLabel_; }
  std::shared_ptr<platform::View> attendanceCountView() const { return attendanceCountView_; }
  std::shared_ptr<platform::ImageView> attendanceCountImageView() const { return attendanceCountImageView_; }
  std::shared_ptr<platform::Label> attendanceCountLabel() const { return attendanceCountLabel_; }
  std::shared_ptr<platform::View> scheduleInfoContainerView() const { return scheduleInfoContainerView_; }
  std::shared_ptr<platform::ImageView> pendingRegistrationImageView() const { return pendingRegistrationImageView_; }
  std::shared_ptr<platform::ImageView> borderLineImageView() const { return borderLineImageView_; }

 protected:
  ScheduleTableCell();

 private:
  void build();
  void layoutEndTimeOrRange(const Event& event);
  // The title wrapped at the row's width, and the lines under it placed below it. A row is 320 points
  // wide until its list places it, and a tablet's list is wider: the list measured the row's height at
  // its own width, so this runs again whenever the row's width changes, before the row is drawn.
  void placeLinesAtRowWidth();
  void layoutTrackStripes(const Event& event);
  void colourTrackStripes();
  void layoutAlertTime(const Event& event);
  void layoutConnections(const Event& event);
  void layoutSeats(const Event& event);
  void layoutMarks(const Event& event);
  // Places an info item at the current position, its label sized to fit, and moves the position past it.
  void placeInfoItem(const std::shared_ptr<platform::View>& item, const std::shared_ptr<platform::Label>& label);

  std::shared_ptr<Event> event_;
  double eventDetailsCurrentXPos_ = 0;
  // The width the lines were last placed at, for the event shown; none when they are still to place.
  std::optional<double> linesPlacedAtWidth_;
  std::vector<platform::Color> stripeColours_;
  std::shared_ptr<platform::Label> nameTitleLabel_;
  std::shared_ptr<platform::ImageView> borderLineImageView_;
  std::shared_ptr<platform::View> containerView_;
  std::array<std::shared_ptr<platform::ImageView>, 5> trackViews_;
  std::shared_ptr<platform::View> attendanceBackgroundView_;
  std::shared_ptr<platform::ImageView> alertCheckBoxImage_;
  std::shared_ptr<platform::Label> sessionRangeLabel_;
  std::shared_ptr<platform::View> endingTimeView_;
  std::shared_ptr<platform::Label> endingTimeLabel_;
  std::shared_ptr<platform::View> alertTimeView_;
  std::shared_ptr<platform::Label> alertTimeLabel_;
  std::shared_ptr<platform::View> connectionsView_;
  std::shared_ptr<platform::Label> connectionsLabel_;
  std::shared_ptr<platform::View> attendanceCountView_;
  std::shared_ptr<platform::ImageView> attendanceCountImageView_;
  std::shared_ptr<platform::ImageView> alertIconView_;
  std::shared_ptr<platform::ImageView> connectionsIconView_;
  std::shared_ptr<platform::Label> attendanceCountLabel_;
  std::shared_ptr<platform::View> scheduleInfoContainerView_;
  std::shared_ptr<platform::ImageView> pendingRegistrationImageView_;
};

}  // namespace kestroval
