/*
 * Builds the views of a schedule row once and refills them for each event. layoutForEvent() sets
 * texts, icons and hidden flags, while the info items are lined up from left to right through the
 * shared eventDetailsCurrentXPos_, so the order of its calls is the order on screen.
 * placeLinesAtRowWidth() then stacks the title and the lines below it, and layoutSubviews()
 * repeats that when the row's width has changed. heightForEvent() works without a row and has to
 * agree with this stacking, or rows come out too short or too tall.
 */
#include "schedule/ScheduleTableCell.h"

#include <algorithm>
#include <mutex>

#include "data/Event.h"
#include "data/KTMyScheduleItem.h"
#include "data/SQLManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "schedule/EventVisibility.h"
#include "schedule/ReminderLeadTimes.h"
#include "schedule/ScheduleRowConstants.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTColorAdditions.h"
#include "ui/KTDateUtils.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

using platform::Autoresizing::FlexibleWidth;
using platform::Rect;

// The row's width and height here serve only the freshly built row; layoutSubviews() works from
// the real bounds.
constexpr double kRowWidth = 320;
constexpr double kRowHeight = 70;
constexpr double kIconSize = 12;
constexpr double kIconLabelGap = 4;
constexpr double kStripeWidth = 5;
constexpr double kMarkSize = 16;
constexpr double kMarkRightInset = 28;
constexpr double kBelowTitle = 8;
constexpr double kBetweenLines = 5;
constexpr double kPendingHalf = 0.5;

platform::Font rowSubFont() { return platform::Font::fontWithName("HelveticaNeue", 12); }

// The label starts at x = 12 + 4 = 16 to leave room for the icon and its gap. The width of 100 is
// provisional until placeInfoItem() fits it to the text.
std::shared_ptr<platform::Label> makeSubLabel() {
  auto label = platform::Label::create(Rect(kIconSize + kIconLabelGap, 0, 100, ScheduleTableCell::kInfoLineHeight));
  label->setFont(rowSubFont());
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

// An info item: an icon and its label side by side.
std::shared_ptr<platform::View> makeInfoItem(const char* icon, const std::shared_ptr<platform::Label>& label,
                                             std::shared_ptr<platform::ImageView>* iconView = nullptr) {
  auto item = platform::View::create(Rect(0, 0, 100, ScheduleTableCell::kInfoLineHeight));
  auto image = platform::ImageView::create(
      Rect(0, (ScheduleTableCell::kInfoLineHeight - kIconSize) / 2, kIconSize, kIconSize));
  // Without a name the image view stays empty, and the layout method that first shows the item has
  // to supply the icon.
  if (icon) image->setImage(platform::Image::imageNamed(icon));
  item->addSubview(image);
  item->addSubview(label);
  if (iconView) *iconView = image;
  return item;
}

// Icons that most rows keep hidden are read when a row first shows them: a row is built for every row on
// screen, and most of its icons are never shown.
void showIconNamed(platform::ImageView& view, const char* name) {
  // An image already present is kept, so this suits only views whose icon never changes. The seats
  // icon switches between two images and is therefore set directly in layoutSeats().
  if (!view.image()) view.setImage(platform::Image::imageNamed(name));
}

std::string formatDate(platform::DateFormatter& formatter, const std::optional<platform::Date>& date) {
  return date ? formatter.stringFromDate(*date) : std::string();
}

}  // namespace

ScheduleTableCell::ScheduleTableCell()
    : KTAddRemoveContextMenuTableViewCell(platform::TableViewCellStyle::Default, kInterfaceName) {}

// Each call makes a new cell. build() has to run before the outlets are listed, because the map
// copies the pointers that build() sets.
platform::LoadedInterface ScheduleTableCell::interface() {
  auto cell = View::make<ScheduleTableCell>();
  cell->build();
  platform::LoadedInterface loaded{{cell}, {}};
  loaded.outlets = {{"nameTitleLabel", cell->nameTitleLabel_},
                    {"borderLineImageView", cell->borderLineImageView_},
                    {"containerView", cell->containerView_},
                    {"attendanceBackgroundView", cell->attendanceBackgroundView_},
                    {"alertCheckBoxImage", cell->alertCheckBoxImage_},
                    {"sessionRangeLabel", cell->sessionRangeLabel_},
                    {"endingTimeView", cell->endingTimeView_},
                    {"endingTimeLabel", cell->endingTimeLabel_},
                    {"alertTimeView", cell->alertTimeView_},
                    {"alertTimeLabel", cell->alertTimeLabel_},
                    {"connectionsView", cell->connectionsView_},
                    {"connectionsLabel", cell->connectionsLabel_},
                    {"attendanceCountView", cell->attendanceCountView_},
                    {"attendanceCountImageView", cell->attendanceCountImageView_},
                    {"attendanceCountLabel", cell->attendanceCountLabel_},
                    {"scheduleInfoContainerView", cell->scheduleInfoContainerView_},
                    {"pendingRegistrationImageView", cell->pendingRegistrationImageView_}};
  // Outlet names count from 1, so trackViews_[0] is "trackView1" and trackViews_[4] is
  // "trackView5".
  for (size_t i = 0; i < cell->trackViews_.size(); ++i) {
    loaded.outlets["trackView" + std::to_string(i + 1)] = cell->trackViews_[i];
  }
  return loaded;
}

// create() calls this every time, as does the installer; the once flag lets only the first call
// register the layout.
void ScheduleTableCell::registerInterface() {
  static std::once_flag once;
  std::call_once(once, [] { platform::InterfaceRegistry::shared().registerInterface(kInterfaceName, interface); });
}

std::shared_ptr<ScheduleTableCell> ScheduleTableCell::create() {
  registerInterface();
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(kInterfaceName);
  // The result is null when the layout cannot be loaded or its first object is not a
  // ScheduleTableCell, so callers have to check it.
  return loaded ? std::dynamic_pointer_cast<ScheduleTableCell>(loaded->firstObject()) : nullptr;
}

void ScheduleTableCell::build() {
  setFrame(Rect(0, 0, kRowWidth, kRowHeight));
  auto content = actualContentView();
  containerView_ = platform::View::create(content->bounds());
  containerView_->setAutoresizingMask(FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  containerView_->setBackgroundColor(platform::Color::clearColor());
  content->addSubview(containerView_);

  attendanceBackgroundView_ = platform::View::create(Rect(0, 0, kStripeWidth, kRowHeight));
  attendanceBackgroundView_->setBackgroundColor(platform::Color::clearColor());
  containerView_->addSubview(attendanceBackgroundView_);
  // All five stripes start hidden at the same spot; layoutSubviews() spreads them over the row's
  // height, and colourTrackStripes() shows them.
  for (auto& stripe : trackViews_) {
    stripe = platform::ImageView::create(Rect(0, 0, kStripeWidth, kRowHeight / 5));
    stripe->setHidden(true);
    containerView_->addSubview(stripe);
  }

  // On the 320-point row this is 320 - 16 - 44 = 260; the right margin keeps the title clear of
  // the mark, which begins 28 points from the edge.
  const double titleWidth = kRowWidth - kScheduleTableCellTitleLeftMargin - kScheduleTableCellTitleRightMargin;
  nameTitleLabel_ = platform::Label::create(Rect(kScheduleTableCellTitleLeftMargin, kTitleTop, titleWidth, 18));
  nameTitleLabel_->setFont(platform::Font::fontWithName(kScheduleTableCellTitleFontFamily, kScheduleTableCellTitleFontSize));
  nameTitleLabel_->setNumberOfLines(0);
  nameTitleLabel_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  nameTitleLabel_->setBackgroundColor(platform::Color::clearColor());
  containerView_->addSubview(nameTitleLabel_);

  sessionRangeLabel_ = platform::Label::create(Rect(kScheduleTableCellTitleLeftMargin, 0, titleWidth, kInfoLineHeight));
  sessionRangeLabel_->setFont(rowSubFont());
  sessionRangeLabel_->setAutoresizingMask(FlexibleWidth);
  sessionRangeLabel_->setBackgroundColor(platform::Color::clearColor());
  containerView_->addSubview(sessionRangeLabel_);

  scheduleInfoContainerView_ = platform::View::create(Rect(kScheduleTableCellTitleLeftMargin, 0, titleWidth, kInfoLineHeight));
  scheduleInfoContainerView_->setAutoresizingMask(FlexibleWidth);
  scheduleInfoContainerView_->setBackgroundColor(platform::Color::clearColor());
  containerView_->addSubview(scheduleInfoContainerView_);
  endingTimeLabel_ = makeSubLabel();
  endingTimeView_ = makeInfoItem("ic_row_clock", endingTimeLabel_);
  alertTimeLabel_ = makeSubLabel();
  alertTimeView_ = makeInfoItem(nullptr, alertTimeLabel_, &alertIconView_);
  connectionsLabel_ = makeSubLabel();
  connectionsView_ = makeInfoItem(nullptr, connectionsLabel_, &connectionsIconView_);
  attendanceCountLabel_ = makeSubLabel();
  attendanceCountView_ = makeInfoItem(nullptr, attendanceCountLabel_, &attendanceCountImageView_);
  for (const auto& item : {endingTimeView_, alertTimeView_, connectionsView_, attendanceCountView_}) {
    scheduleInfoContainerView_->addSubview(item);
  }

  alertCheckBoxImage_ = platform::ImageView::createWithImage(platform::Image::imageNamed("ic_row_attending_check"));
  pendingRegistrationImageView_ = platform::ImageView::create(Rect());
  // Both marks share one place, which works because layoutMarks() never shows them together. On
  // the built row they sit at x = 320 - 28 = 292 and y = (70 - 16) / 2 = 27.
  for (const auto& mark : {alertCheckBoxImage_, pendingRegistrationImageView_}) {
    mark->setFrame(Rect(kRowWidth - kMarkRightInset, (kRowHeight - kMarkSize) / 2, kMarkSize, kMarkSize));
    mark->setContentMode(platform::ContentMode::Center);
    mark->setHidden(true);
    containerView_->addSubview(mark);
  }

  borderLineImageView_ = platform::ImageView::createWithImage(platform::Image::imageNamed("border-pixel"));
  borderLineImageView_->setFrame(Rect(0, kRowHeight - 1, kRowWidth, 1));
  borderLineImageView_->setContentMode(platform::ContentMode::ScaleToFill);
  containerView_->addSubview(borderLineImageView_);
}

// The additions cover the fixed parts that placeLinesAtRowWidth() stacks around the title. With
// both lines these are 8 + 5 + 15 + 5 + 15 = 48, and 54 leaves 6 below; with one line they are 8 +
// 8 + 15 = 31, and 42 leaves 11. A change to the line gaps or to kTitleTop needs a matching change
// in these additions.
double ScheduleTableCell::heightForEvent(const Event& event, double viewWidth) {
  const platform::Size box{viewWidth - kScheduleTableCellTitleLeftMargin - kScheduleTableCellTitleRightMargin,
                           kScheduleTableCellTitleMaxHeight};
  // The same measuring function and height limit are used when the row is laid out, so both agree
  // as long as the widths do.
  const double title = heightOfTitleWithConstraintSize(event, box).height;
  const bool range = shouldShowSessionRangeLabel(event);
  const bool info = shouldShowSessionInfoSection(event);
  if (range && info) return title + kScheduleTableCellMaxHeightAddition;
  if (range || info) return title + kScheduleTableCellMidHeightAddition;
  return title + kScheduleTableCellMinHeightAddition;
}

void ScheduleTableCell::layoutForEvent(std::shared_ptr<Event> event) {
  event_ = std::move(event);
  // Both resets are needed for a reused row: the info items must start at the left again, and a
  // remembered width would make placeLinesAtRowWidth() return early and keep the frames of the
  // previous title.
  eventDetailsCurrentXPos_ = 0;
  linesPlacedAtWidth_.reset();
  // A null event ends the work here, and later layout passes skip the lines because event_ is
  // empty.
  if (!event_) return;
  const Event& e = *event_;

  nameTitleLabel_->setAutoresizingMask(FlexibleWidth);
  nameTitleLabel_->setText(e.title());

  // From here to layoutSeats() the order decides the info line: end time, reminder, connections,
  // seats. An item that is not shown does not move the position, so the next one takes its place.
  layoutEndTimeOrRange(e);
  layoutTrackStripes(e);
  layoutAlertTime(e);
  layoutConnections(e);
  // An event that cannot be added gets no button even while the schedule is held, because this
  // test comes first.
  if (e.shouldDisableAddToMySchedule()) {
    setContextMenuState(kNone);
  } else if (HeldPersonalData::held()) {
    setContextMenuState(kHeld);
  } else {
    auto item = e.KTMyScheduleItem();
    // An event without a schedule item counts as status 0.
    const int status = item ? item->status : 0;
    setContextMenuState(status == KTMyScheduleItem::kStatusAttending || status == KTMyScheduleItem::kStatusWaitlisted
                            ? kRemove
                            : kAdd);
  }
  layoutSeats(e);
  layoutMarks(e);
  // This has to follow layoutEndTimeOrRange(), since the stacking depends on whether the range
  // label is hidden.
  placeLinesAtRowWidth();
  applyTheme();
  setNeedsLayout();
}

// Shows at most one of two views: the end time in the info line, or the range label on its own
// line. An event without an end shows neither.
void ScheduleTableCell::layoutEndTimeOrRange(const Event& e) {
  const int bits = e.schedulingType;
  // Either sign is enough to make an event all-day: the allday field or the bit in schedulingType.
  const bool timed = e.allday != 1 && !(bits & kEventAllDay);

  if (!e.endTime) {
    endingTimeView_->setHidden(true);
    sessionRangeLabel_->setHidden(true);
    return;
  }
  // A timed event shows only its end when it lies within the day, or when it ends on this day
  // without the bits for starting on it or spanning it.
  const bool endItem = timed && ((bits & kEventWithinDay) ||
                                 ((bits & kEventEndsWithinScheduleDay) && !(bits & kEventStartsOnDay) && !(bits & kEventSpansDay)));
  if (endItem) {
    std::string text = formatDate(KTDateUtils::date_time_ampm_formatter(), e.endTime);
    // An end after midnight falls on another date, so that date follows the time in brackets.
    if (bits & kEventEndsAfterMidnight) text += " (" + formatDate(KTDateUtils::date_monthday_formatter(), e.endTime) + ")";
    endingTimeLabel_->setText(text);
    endingTimeView_->setHidden(false);
    sessionRangeLabel_->setHidden(true);
    placeInfoItem(endingTimeView_, endingTimeLabel_);
    return;
  }
  // An event that starts on this day or spans it shows both ends, with a different formatter for
  // all-day events. Without either bit the label shows the all-day text, as for an all-day event
  // whose only bit is kEventWithinDay.
  if (bits & (kEventStartsOnDay | kEventSpansDay)) {
    auto& formatter = timed ? KTDateUtils::date_time_multiday_format() : KTDateUtils::date_time_monthday_formatter();
    sessionRangeLabel_->setText(formatDate(formatter, e.startTime) + " - " + formatDate(formatter, e.endTime));
  } else {
    sessionRangeLabel_->setText(platform::localizedString("ALL_DAY_EVENT"));
  }
  sessionRangeLabel_->setHidden(false);
  endingTimeView_->setHidden(true);
}

void ScheduleTableCell::placeLinesAtRowWidth() {
  if (!event_) return;
  const Event& e = *event_;
  const double width = containerView_->bounds().size.width - kScheduleTableCellTitleLeftMargin -
                       kScheduleTableCellTitleRightMargin;
  // An empty optional equals no number, so the first pass after a new event always runs. Later
  // passes at the same width stop here, which spares measuring the title again on every layout.
  if (width == linesPlacedAtWidth_) return;
  linesPlacedAtWidth_ = width;
  const double titleHeight = heightOfTitleWithConstraintSize(e, {width, kScheduleTableCellTitleMaxHeight}).height;
  const Rect title = nameTitleLabel_->frame();
  nameTitleLabel_->setFrame(Rect(title.origin.x, kTitleTop, width, titleHeight));

  const double titleBottom = kTitleTop + titleHeight;
  const Rect info = scheduleInfoContainerView_->frame();
  const Rect range = sessionRangeLabel_->frame();
  auto placeInfo = [&](double y) { scheduleInfoContainerView_->setFrame(Rect(info.origin.x, y, info.size.width, info.size.height)); };
  // With a title 17 high the title ends at 8 + 17 = 25. With the range hidden, the info line goes
  // to 25 + 8 = 33. With both lines, the range goes to 25 + 5 = 30 and the info line to 30 + 15 +
  // 5 = 50. With the range alone, it takes 33.
  if (sessionRangeLabel_->isHidden()) {
    placeInfo(titleBottom + kBelowTitle);
  } else if (shouldShowSessionInfoSection(e)) {
    const double rangeY = titleBottom + kBetweenLines;
    sessionRangeLabel_->setFrame(Rect(range.origin.x, rangeY, range.size.width, range.size.height));
    placeInfo(rangeY + range.size.height + kBetweenLines);
  } else {
    sessionRangeLabel_->setFrame(Rect(range.origin.x, titleBottom + kBelowTitle, range.size.width, range.size.height));
    placeInfo(titleBottom + kBelowTitle);
  }
}

void ScheduleTableCell::placeInfoItem(const std::shared_ptr<platform::View>& item,
                                      const std::shared_ptr<platform::Label>& label) {
  label->sizeToFit();
  Rect labelFrame = label->frame();
  // sizeToFit() may change the height too, so the common line height is set again and only the
  // fitted width is kept.
  label->setFrame(Rect(labelFrame.origin.x, 0, labelFrame.size.width, kInfoLineHeight));
  const double width = labelFrame.origin.x + labelFrame.size.width;
  item->setFrame(Rect(eventDetailsCurrentXPos_, 0, width, kInfoLineHeight));
  // A label 40 wide makes an item of 16 + 40 = 56, so the next item starts 56 + 16 = 72 further
  // right.
  eventDetailsCurrentXPos_ += width + kInfoItemSpacing;
}

void ScheduleTableCell::layoutTrackStripes(const Event& e) {
  // Hiding the stripes and clearing the colours first matters for reused rows: an event without
  // usable colours returns early and must not show the stripes of the one before.
  for (const auto& stripe : trackViews_) stripe->setHidden(true);
  stripeColours_.clear();
  const auto tracks = SQLManager::sharedSQLManager().getTracksFromEvent(e);
  std::vector<platform::Color> colours;
  for (const auto& track : tracks) {
    // A track whose text yields no colour is left out, so it does not take up a stripe.
    if (auto colour = colorWithHexString(track.hexValue.value_or(""))) colours.push_back(*colour);
  }
  if (colours.empty()) return;
  // The colours repeat until all five stripes are filled: A and B give A, B, A, B, A. Beyond five
  // colours, the rest are not shown.
  for (size_t i = 0; i < trackViews_.size(); ++i) stripeColours_.push_back(colours[i % colours.size()]);
  colourTrackStripes();
}

void ScheduleTableCell::colourTrackStripes() {
  for (size_t i = 0; i < trackViews_.size() && i < stripeColours_.size(); ++i) {
    trackViews_[i]->setBackgroundColor(stripeColours_[i]);
    trackViews_[i]->setHidden(false);
  }
}

void ScheduleTableCell::layoutAlertTime(const Event& e) {
  if (!e.hasAlert()) {
    // This item is hidden by transparency, unlike the others, so showing it again has to restore
    // the alpha.
    alertTimeView_->setAlpha(0);
    return;
  }
  alertTimeView_->setAlpha(1);
  showIconNamed(*alertIconView_, "ic_row_alarm");
  // Reading prior relies on hasAlert() being true only for an event that has a schedule item.
  alertTimeLabel_->setText(ReminderLeadTimes::leadTimeText(e.KTMyScheduleItem()->prior));
  placeInfoItem(alertTimeView_, alertTimeLabel_);
}

void ScheduleTableCell::layoutConnections(const Event& e) {
  if (e.attendingConnections.empty()) {
    connectionsView_->setHidden(true);
    return;
  }
  connectionsView_->setHidden(false);
  showIconNamed(*connectionsIconView_, "ic_row_connections");
  connectionsLabel_->setText(std::to_string(e.attendingConnections.size()));
  placeInfoItem(connectionsView_, connectionsLabel_);
}

void ScheduleTableCell::layoutSeats(const Event& e) {
  if (!shouldShowAttendanceCountView(e)) {
    attendanceCountView_->setHidden(true);
    return;
  }
  attendanceCountView_->setHidden(false);
  // Zero or a negative count of open seats is shown as full.
  const int open = e.numberOfOpenSeats();
  if (open > 0) {
    attendanceCountImageView_->setImage(platform::Image::imageNamed("ic_row_spaces_available"));
    attendanceCountLabel_->setText(std::to_string(open));
  } else {
    attendanceCountImageView_->setImage(platform::Image::imageNamed("ic_row_session_full"));
    attendanceCountLabel_->setText(platform::localizedString("FULL"));
  }
  placeInfoItem(attendanceCountView_, attendanceCountLabel_);
}

void ScheduleTableCell::layoutMarks(const Event& e) {
  auto item = e.KTMyScheduleItem();
  const int status = item ? item->status : 0;
  // An event has a single status, so the check shows for attending alone, and the other mark for
  // registering, unregistering or waitlisted.
  alertCheckBoxImage_->setHidden(status != KTMyScheduleItem::kStatusAttending);
  const bool pending = status == KTMyScheduleItem::kStatusRegistering || status == KTMyScheduleItem::kStatusUnregistering;
  const bool waitlisted = status == KTMyScheduleItem::kStatusWaitlisted;
  pendingRegistrationImageView_->setHidden(!pending && !waitlisted);
  if (pending || waitlisted) showIconNamed(*pendingRegistrationImageView_, "ic_row_pending");
  // Pending and waitlisted share one icon and differ only in opacity, 0.5 against 1. It is set on
  // every pass, so a reused row does not stay half transparent. Naming View selects that class's
  // own setAlpha() over any override.
  pendingRegistrationImageView_->View::setAlpha(pending ? kPendingHalf : 1.0);
}

// A colour that the theme lacks leaves the views as they are. The title, range, end time and
// reminder labels get the same colour for the highlighted state, so their text keeps its colour
// while the row is pressed.
void ScheduleTableCell::applyTheme() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  auto sub = theme->color(KTTheme::ColorName::row_sub_text);
  auto main = theme->color(KTTheme::ColorName::row_main_text);
  if (sub) {
    for (const auto& label : {sessionRangeLabel_, endingTimeLabel_, alertTimeLabel_}) {
      label->setTextColor(*sub);
      label->setHighlightedTextColor(*sub);
    }
    connectionsLabel_->setTextColor(*sub);
    attendanceCountLabel_->setTextColor(*sub);
  }
  if (main) {
    nameTitleLabel_->setTextColor(*main);
    nameTitleLabel_->setHighlightedTextColor(*main);
  }
  if (auto background = theme->color(KTTheme::ColorName::row_bgd)) {
    actualContentView()->setBackgroundColor(*background);
    if (auto back = backgroundView()) back->setBackgroundColor(*background);
    setBackgroundColor(*background);
  }
}

void ScheduleTableCell::setHighlighted(bool highlighted, bool animated) {
  KTAddRemoveContextMenuTableViewCell::setHighlighted(highlighted, animated);
  // The stripes are painted again after the base class has handled the highlight, from the colours
  // kept in stripeColours_, so no new track query is needed. With no colours kept, the stripes
  // stay hidden.
  colourTrackStripes();
}

void ScheduleTableCell::layoutSubviews() {
  KTAddRemoveContextMenuTableViewCell::layoutSubviews();
  const Rect bounds = containerView_->bounds();
  // The stripes share the real height equally: a row 70 high gives 14 each, at y = 0, 14, 28, 42
  // and 56.
  const double stripe = bounds.size.height / static_cast<double>(trackViews_.size());
  for (size_t i = 0; i < trackViews_.size(); ++i) {
    trackViews_[i]->setFrame(Rect(0, stripe * static_cast<double>(i), kStripeWidth, stripe));
  }
  for (const auto& mark : {alertCheckBoxImage_, pendingRegistrationImageView_}) {
    mark->setFrame(Rect(bounds.size.width - kMarkRightInset, (bounds.size.height - kMarkSize) / 2, kMarkSize, kMarkSize));
  }
  borderLineImageView_->setFrame(Rect(0, bounds.size.height - 1, bounds.size.width, 1));
  // The container has its new width by now, so a title that was wrapped for 320 points is wrapped
  // again if the list is wider.
  placeLinesAtRowWidth();
}

}  // namespace kestroval
