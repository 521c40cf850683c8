/*
 * Builds the strip shown above a group of schedule rows and chooses its single line of text from
 * an event's flags and start time. create() first makes sure the builder is registered, then loads
 * the view by name through the registry. layoutForEvent later picks the text and ends with
 * applyTheme, so a newly filled header takes its colour from the current theme.
 */
#include "schedule/ScheduleTableHeaderView.h"

#include <mutex>

#include "data/Event.h"
#include "data/ScheduleDay.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "ui/KTDateUtils.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {
constexpr double kHeaderTextInset = 16;
constexpr double kHeaderTextWidth = 200;
}  // namespace

platform::LoadedInterface ScheduleTableHeaderView::interface() {
  auto header = View::make<ScheduleTableHeaderView>();
  header->build();
  return {{header}, {{"timeLabel", header->timeLabel_}}};
}

void ScheduleTableHeaderView::registerInterface() {
  static std::once_flag once;
  std::call_once(once, [] { platform::InterfaceRegistry::shared().registerInterface(kInterfaceName, interface); });
}

// Gives null when the registry loads nothing under the name or when the first object it loads is
// of another type.
std::shared_ptr<ScheduleTableHeaderView> ScheduleTableHeaderView::create() {
  registerInterface();
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(kInterfaceName);
  return loaded ? std::dynamic_pointer_cast<ScheduleTableHeaderView>(loaded->firstObject()) : nullptr;
}

void ScheduleTableHeaderView::build() {
  setFrame(platform::Rect(0, 0, 320, kHeight));
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  setBackgroundColor(platform::Color::colorWithWhite(0.96, 1));
  timeLabel_ = platform::Label::create(platform::Rect(kHeaderTextInset, 0, kHeaderTextWidth, kHeight));
  timeLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Bold", 12));
  timeLabel_->setBackgroundColor(platform::Color::clearColor());
  addSubview(timeLabel_);
}

void ScheduleTableHeaderView::layoutForEvent(const Event& event) {
  // The relative date is checked here for the log only; the text below is built from the event
  // alone.
  if (!relativeDate_) KT_LOG("relative date is nil!");
  const int bits = event.schedulingType;
  platform::Rect frame = timeLabel_->frame();
  // Ending wins over all day: an event with both kEventEndsWithinScheduleDay and kEventSpansDay
  // set reads as ending. With none of these flags and no start time, the label keeps the text it
  // had.
  const bool ending = (bits & kEventEndsWithinScheduleDay) != 0;
  if (!ending && (bits & (kEventAllDay | kEventSpansDay))) {
    timeLabel_->setText(platform::localizedString("ALL_DAY_EVENT"));
    timeLabel_->setFrame(platform::Rect(frame.origin.x, frame.origin.y, platform::Screen::mainScreen().bounds().size.width, frame.size.height));
  } else if (ending) {
    timeLabel_->setText(platform::localizedString("SCHEDULE_ENDING"));
    timeLabel_->setFrame(platform::Rect(frame.origin.x, frame.origin.y, platform::Screen::mainScreen().bounds().size.width, frame.size.height));
  } else if (event.startTime) {
    std::string text = KTDateUtils::date_time_ampm_formatter().stringFromDate(*event.startTime);
    // The calendar kept for the zone: making one per header costs more than the header's texts.
    const platform::Calendar& gregorian = ScheduleDay::forZone(KTDateUtils::currentDisplayTimeZone()).calendar();
    // The limit counts whole hours and is inclusive: a start at 3:59 gets its date in brackets,
    // one at 4:00 does not. An hour the calendar cannot give counts as 0 and so gets the date too.
    if (gregorian.components(*event.startTime).hour.value_or(0) <= kSmallHoursEnd) {
      text += " (" + KTDateUtils::date_monthday_formatter().stringFromDate(*event.startTime) + ")";
    }
    timeLabel_->setText(text);
  }
  applyTheme();
}

void ScheduleTableHeaderView::applyTheme() {
  if (auto colour = KTThemeManager::sharedManager().currentTheme()->color(KTTheme::ColorName::row_header_title)) {
    timeLabel_->setTextColor(*colour);
  }
}

}  // namespace kestroval
