/*
 * Serves as its own table delegate and takes its rows from the data source, treating a missing
 * source like a day without events. Two things are followed through a drag: the offset limit
 * stored in the shared drag state at first touch, and the scrolling flag set when dragging begins.
 * When the drag ends without deceleration, they decide whether the owning view folds up, and the
 * list's resting position is then checked. The owning view is held weakly, so its calls are
 * skipped once it is gone.
 */
#include "schedule/calendar/VeskTableView.h"

#include "data/Event.h"
#include "platform/kit/Touch.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleTableHeaderView.h"
#include "schedule/calendar/VeskDataSource.h"
#include "schedule/calendar/VeskDragState.h"
#include "schedule/calendar/VeskTheme.h"
#include "schedule/calendar/VeskView.h"

namespace kestroval {

std::shared_ptr<VeskTableView> VeskTableView::initWithFrameStyleTouchDelegate(const platform::Rect& frame,
                                                                              std::weak_ptr<VeskView> touchDelegate) {
  auto table = std::shared_ptr<VeskTableView>(new VeskTableView(frame));
  table->touchDelegate_ = std::move(touchDelegate);
  // Needs the finished shared_ptr, so it can't be done in the constructor.
  table->platform::TableView::setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(table));
  table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  table->setShowsVerticalScrollIndicator(false);
  table->setShowsHorizontalScrollIndicator(false);
  return table;
}

VeskTableView::VeskTableView(const platform::Rect& frame) : TableView(frame, platform::TableViewStyle::Plain) {}

std::shared_ptr<VeskDataSource> VeskTableView::veskDataSource() const {
  return std::dynamic_pointer_cast<VeskDataSource>(dataSource());
}

// Changes only the top inset and keeps the other three sides.
void VeskTableView::setInsetHeight(double height) {
  platform::EdgeInsets insets = contentInset();
  insets.top = height;
  setContentInset(insets);
}

std::optional<double> VeskTableView::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                     const platform::IndexPath& path) {
  auto source = veskDataSource();
  // The empty day is tested before any event is fetched, as its single row has no event behind it.
  // A path without an event on a day that has some gets the tall filler height instead.
  if (!source || source->noEventsForCurrentDay()) return kEmptyRowHeight;
  auto event = source->getEventAtIndexPath(path);
  if (!event) return kMissingRowHeight;
  return ScheduleTableCell::heightForEvent(*event, bounds().size.width);
}

std::optional<double> VeskTableView::tableViewEstimatedHeightForRowAtIndexPath(platform::TableView&,
                                                                              const platform::IndexPath& path) {
  auto source = veskDataSource();
  if (!source || source->noEventsForCurrentDay() || !source->getEventAtIndexPath(path)) return std::nullopt;
  return ScheduleTableCell::kEstimatedHeight;
}

std::shared_ptr<platform::View> VeskTableView::tableViewViewForHeaderInSection(platform::TableView&, int section) {
  auto source = veskDataSource();
  // Without events the header is a blank view of the same height that
  // tableViewHeightForHeaderInSection() reports.
  if (!source || source->noEventsForCurrentDay())
    return platform::View::create(platform::Rect(0, 0, bounds().size.width, kHeaderHeight));
  setBackgroundColor(veskThemeColor(&KTTheme::app_bgd, platform::Color::blackColor()));
  // The section's first event stands for the whole day in the header.
  auto first = source->getEventAtIndexPath(platform::IndexPath{section, 0});
  auto header = ScheduleTableHeaderView::create();
  header->setRelativeDate(relativeDate_);
  if (first) header->layoutForEvent(*first);
  return header;
}

void VeskTableView::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  auto source = veskDataSource();
  // The "no events" row is not a choice: it is deselected without animation and the owning view
  // hears nothing.
  if (!source || source->noEventsForCurrentDay()) {
    table.deselectRowAtIndexPathAnimated(path, false);
    return;
  }
  table.deselectRowAtIndexPathAnimated(path, true);
  if (auto view = touchDelegate_.lock()) view->didSelectEventWithIndexPath(path);
}

void VeskTableView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
  if (auto view = touchDelegate_.lock(); view && !touches.empty()) {
    const double y = touches.front()->locationInView(view.get()).y;
    // The limit is the offset at which the touched point reaches the lower edge of the upper
    // content. A touch at y 500 with 300 of upper content and an offset of 50 gives 250: scrolling
    // 200 further lifts the point from 500 to 300.
    VeskDragState::shared().maxOffsetBeforeHide =
        static_cast<int>(y - view->upperContentHeight() + contentOffset().y);
  }
  TableView::touchesBegan(touches, event);
}

void VeskTableView::scrollViewWillBeginDragging(platform::ScrollView&) {
  auto source = veskDataSource();
  // The flag stays off on an empty day, so the end of such a drag neither folds the view nor
  // checks the position.
  if (source && !source->noEventsForCurrentDay()) scrolling_ = true;
}

void VeskTableView::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView&, bool decelerate) {
  if (!scrolling_) return;
  // With deceleration still to come, the flag stays set and nothing is decided here.
  if (contentOffset().y > VeskDragState::shared().maxOffsetBeforeHide && !decelerate) {
    scrolling_ = false;
    if (auto view = touchDelegate_.lock()) view->animateUp();
  } else if (!decelerate) {
    scrolling_ = false;
  }
  if (!scrolling_) checkOverscroll();
}

// Pulls the list back when it has gone past its real rows into the tail room. With a height of
// 400, a content height of 1280 and an offset of 500, the excess is 500 + 400 + 480 - 1280 = 100,
// and the list returns to 400, where the rows end at the bottom edge.
void VeskTableView::checkOverscroll() {
  const double height = bounds().size.height;
  const double content = contentSize().height;
  const int excess = static_cast<int>(contentOffset().y + height + kTailRoom - content);
  // Lists whose rows fit within the height are never pulled back this way; they go to the owning
  // view's underscroll check, as does an excess under one point.
  if (excess >= 1 && content - kTailRoom > height) {
    setContentOffsetAnimated({0, contentOffset().y - excess}, true);
  } else if (auto view = touchDelegate_.lock()) {
    view->checkUnderscroll();
  }
}

}  // namespace kestroval
