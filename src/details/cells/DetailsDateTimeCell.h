#pragma once
// The bar under an event page's title: the event's time range, its date and its tracks (coloured stripes
// and a button that opens a tooltip listing them), side by side.
#include <memory>
#include <vector>

#include "data/Event.h"
#include "details/cells/SchedulesTooltipViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/View.h"
#include "ui/ToolTipView.h"

namespace kestroval {

class DetailsDateTimeCell : public platform::View, public ToolTipViewProtocol {
 public:
  static constexpr double kPhoneHeight = 34;
  static constexpr double kTabletHeight = 40;
  static constexpr double kStripeHeight = 6;
  static constexpr double kMultiDayWidening = 50;

  static std::shared_ptr<DetailsDateTimeCell> create(double width = 320);

  void layoutWithEvent(std::shared_ptr<Event> event);
  void setParentView(const std::shared_ptr<platform::View>& view) { parentView_ = view; }
  void displayToolTip();
  void toolTipAdded() override {}
  void toolTipRemoved() override {}
  void minimizeTimeAreaBy(double amount);

  std::shared_ptr<platform::Button> eventTimeButton() const { return eventTimeButton_; }
  std::shared_ptr<platform::Button> eventDateButton() const { return eventDateButton_; }
  std::shared_ptr<platform::Button> trackButton() const { return trackButton_; }
  std::shared_ptr<platform::View> timeAreaView() const { return timeAreaView_; }
  std::shared_ptr<platform::View> dateAreaView() const { return dateAreaView_; }
  std::shared_ptr<platform::View> trackAreaView() const { return trackAreaView_; }
  std::shared_ptr<platform::View> trackStripeView() const { return trackStripeView_; }
  std::shared_ptr<ToolTipView> tooltip() const { return tooltip_; }
  std::shared_ptr<SchedulesTooltipViewController> schedTooltip() const { return schedTooltip_; }
  const std::vector<Schedule>& tracks() const { return tracks_; }
  ~DetailsDateTimeCell() override;

 protected:
  explicit DetailsDateTimeCell(const platform::Rect& frame);

 private:
  void layout();
  void applyTheme();
  void setDayAndTime(const Event& event);
  void setAllDayEvent(const Event& event);
  void hideTracksButton();

  std::shared_ptr<platform::Button> eventTimeButton_;
  std::shared_ptr<platform::Button> eventDateButton_;
  std::shared_ptr<platform::Button> trackButton_;
  std::shared_ptr<platform::View> timeAreaView_;
  std::shared_ptr<platform::View> dateAreaView_;
  std::shared_ptr<platform::View> trackAreaView_;
  std::shared_ptr<platform::View> trackStripeView_;
  std::shared_ptr<platform::View> keyline1_;
  std::shared_ptr<platform::View> keyline2_;
  std::shared_ptr<platform::View> bottomBorder_;
  std::weak_ptr<platform::View> parentView_;
  std::shared_ptr<Event> event_;
  std::vector<Schedule> tracks_;
  std::shared_ptr<ToolTipView> tooltip_;
  std::shared_ptr<SchedulesTooltipViewController> schedTooltip_;
  int trackAction_ = 0;
};

}  // namespace kestroval
