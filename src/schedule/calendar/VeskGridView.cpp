/*
 * Two month views take turns as front and back, and slide() is the one place where they are
 * filled, moved and swapped. It reads its days from the shared logic, so the logic must already
 * stand on the new month when a slide or jump is asked for. Touches are resolved against the front
 * view's tiles and end in setSelectedTile(), which reports to the delegate. A tap on an adjacent
 * month's day goes the other way: the delegate is asked to change the month, and the day is then
 * looked up in whatever view is in front.
 */
#include "schedule/calendar/VeskGridView.h"

#include "app/screens/KTDevice.h"
#include "platform/kit/Touch.h"
#include "schedule/calendar/VeskLogic.h"
#include "schedule/calendar/VeskMonthView.h"
#include "schedule/calendar/VeskTileView.h"
#include "schedule/calendar/VeskViewDelegate.h"

namespace kestroval {

std::shared_ptr<VeskGridView> VeskGridView::initWithFrameLogicDelegate(const platform::Rect& frame,
                                                                       std::shared_ptr<VeskLogic> logic,
                                                                       std::weak_ptr<VeskViewDelegate> delegate) {
  // The tile size is shared by all tiles and read when the month views lay theirs out, so it has
  // to be set before they are created. Seven rounded-up tiles can be wider than the frame asked
  // for: a width of 768 gives tiles of 110.5 and a grid of 773.5.
  if (KTDevice::isPad()) VeskTileView::setTileSize(VeskTileView::tabletTileSizeForWidth(frame.size.width));
  const double width = 7 * VeskTileView::tileSize().width;
  auto grid = std::shared_ptr<VeskGridView>(
      new VeskGridView(platform::Rect(frame.origin.x, frame.origin.y, width, frame.size.height)));
  grid->logic_ = std::move(logic);
  grid->delegate_ = std::move(delegate);
  grid->frontMonthView_ = VeskMonthView::create(platform::Rect(0, 0, width, frame.size.height));
  grid->backMonthView_ = VeskMonthView::create(platform::Rect(0, 0, width, frame.size.height));
  grid->backMonthView_->setHidden(true);
  grid->addSubview(grid->backMonthView_);
  grid->addSubview(grid->frontMonthView_);
  // The first fill must wait until both month views, the logic and the delegate are in place. It
  // also needs the grid to be owned by a shared_ptr, because slide() calls shared_from_this(), so
  // it can't move into the constructor.
  grid->jumpToSelectedMonth();
  return grid;
}

VeskGridView::VeskGridView(const platform::Rect& frame) : View(frame) { setClipsToBounds(true); }

void VeskGridView::setFrame(const platform::Rect& frame) {
  View::setFrame(frame);
  if (onFrameChange) onFrameChange();
}

// Takes the height from the front month and goes through setFrame(), so onFrameChange fires here
// too.
void VeskGridView::sizeToFit() {
  platform::Rect f = frame();
  f.size.height = frontMonthView_->frame().size.height;
  setFrame(f);
}

// A date that isn't in the front view's rows gives a null tile, which clears the selection and
// reports null to the delegate.
void VeskGridView::selectDate(const VeskDate& date) { setSelectedTile(frontMonthView_->tileForDate(date)); }

void VeskGridView::markTilesForDates(const std::vector<VeskDate>& dates) { frontMonthView_->markTilesForDates(dates); }

// The pointer leads into the tile's own date and is only good while that tile keeps it; copy the
// value before a slide can refill the tiles.
const VeskDate* VeskGridView::selectedDate() const {
  auto tile = selectedTile_.lock();
  return tile && tile->date() ? &*tile->date() : nullptr;
}

// Choosing the tile that is already selected returns early, so the delegate isn't told twice while
// a finger moves within one day. The new tile is stored before the delegate is called, so
// selectedDate() already answers with the new day inside the callback.
void VeskGridView::setSelectedTile(const std::shared_ptr<VeskTileView>& tile) {
  auto old = selectedTile_.lock();
  if (old == tile) return;
  if (old) old->setSelected(false);
  selectedTile_ = tile;
  if (tile) tile->setSelected(true);
  if (auto delegate = delegate_.lock()) delegate->didSelectDate(tile && tile->date() ? &*tile->date() : nullptr);
}

void VeskGridView::setHighlightedTile(const std::shared_ptr<VeskTileView>& tile) {
  auto old = highlightedTile_.lock();
  if (old == tile) return;
  if (old) old->setHighlighted(false);
  highlightedTile_ = tile;
  if (tile) tile->setHighlighted(true);
}

void VeskGridView::slide(SlideDirection direction) {
  transitioning_ = true;
  backMonthView_->showDatesLeadingAdjacentDatesTrailingAdjacentDates(logic_->daysInSelectedMonth(),
                                                                     logic_->daysInFinalWeekOfPreviousMonth(),
                                                                     logic_->daysInFirstWeekOfFollowingMonth());
  // Sliding up, the new month's leading days sit in the same week as the old month's last row;
  // sliding down, its trailing days share the old month's first row. That row must overlap during
  // the move instead of appearing twice.
  const bool keepOneRow = (direction == kSlideUp && !logic_->daysInFinalWeekOfPreviousMonth().empty()) ||
                          (direction == kSlideDown && !logic_->daysInFirstWeekOfFollowingMonth().empty());
  const double h = VeskTileView::tileSize().height;
  double start = 0;
  // With tiles 44 high, a five-row front is 221 high, so sliding up with a shared week starts the
  // back view at 177. Sliding down to a five-row month with a shared week starts it at 44 * (1 -
  // 5) = -176. The week count is cast to double because it is unsigned and the subtraction would
  // wrap.
  if (direction == kSlideUp) start = frontMonthView_->frame().maxY() - (keepOneRow ? h : 0);
  else if (direction == kSlideDown) start = h * ((keepOneRow ? 1 : 0) - static_cast<double>(backMonthView_->numWeeks()));
  backMonthView_->setHidden(false);
  auto moveTop = [](const std::shared_ptr<platform::View>& view, double top) {
    platform::Rect f = view->frame();
    f.origin.y = top;
    view->setFrame(f);
  };
  moveTop(backMonthView_, start);
  auto front = frontMonthView_, back = backMonthView_;
  auto self = std::static_pointer_cast<VeskGridView>(shared_from_this());
  // Borrows the locals by reference, so it may only run before slide() returns. The completion
  // below can run later and therefore holds just a weak pointer and a number.
  auto changes = [&] {
    moveTop(front, -start);
    moveTop(back, 0);
    front->setAlpha(0);
    back->setAlpha(1);
    platform::Rect f = frame();
    f.size.height = back->frame().size.height;
    setFrame(f);
  };
  // Each slide takes a new number, and a completion with an older one does nothing. Otherwise the
  // end of a first slide would hide the outgoing view of a second one still running and clear its
  // transitioning flag.
  const int generation = ++slideGeneration_;
  std::weak_ptr<VeskGridView> weak = self;
  auto stopped = [weak, generation](bool) {
    auto grid = weak.lock();
    if (!grid || grid->slideGeneration_ != generation) return;
    grid->transitioning_ = false;
    grid->backMonthView_->setHidden(true);
  };
  if (direction == kSlideNone) changes();
  else platform::View::animateWithDuration(kSlideDuration, changes, stopped);
  // The roles swap at once, not when the animation ends, so selection and touches work on the new
  // month straight away.
  frontMonthView_ = back;
  backMonthView_ = front;
  bringSubviewToFront(frontMonthView_);
  setSelectedTile(frontMonthView_->firstTileOfMonth());
  if (direction == kSlideNone) stopped(true);
}

// Bounds are half open, so a point on a shared edge belongs to one tile. Where today's enlarged
// tile overlaps its left neighbour, the neighbour wins because it comes first in the array. The
// row limit keeps out tiles below the weeks in use, which may still hold dates from a longer
// month.
std::shared_ptr<VeskTileView> VeskGridView::tileAt(const platform::TouchSet& touches) const {
  if (touches.empty()) return nullptr;
  const platform::Point point = touches.front()->locationInView(this);
  for (const auto& tile : frontMonthView_->tiles()) {
    if (!tile->date()) continue;
    const platform::Rect f = tile->frame();
    const platform::Point inMonth = frontMonthView_->convertPointFromView(point, this);
    if (inMonth.x >= f.origin.x && inMonth.x < f.maxX() && inMonth.y >= f.origin.y && inMonth.y < f.maxY() &&
        inMonth.y < frontMonthView_->numWeeks() * VeskTileView::tileSize().height)
      return tile;
  }
  return nullptr;
}

void VeskGridView::trackTouch(const platform::TouchSet& touches) {
  auto tile = tileAt(touches);
  if (!tile) return;
  // A day of an adjacent month is only highlighted while the finger is down; selecting it waits
  // for touchesEnded(), since that changes the month.
  if (tile->belongsToAdjacentMonth()) {
    setHighlightedTile(tile);
  } else {
    setHighlightedTile(nullptr);
    setSelectedTile(tile);
  }
}

void VeskGridView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
  trackTouch(touches);
  View::touchesBegan(touches, event);
}

void VeskGridView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
  trackTouch(touches);
  View::touchesMoved(touches, event);
}

void VeskGridView::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
  auto tile = tileAt(touches);
  if (tile && tile->belongsToAdjacentMonth() && tile->date()) {
    const VeskDate day = *tile->date();
    // The base date is the first of the shown month, so an adjacent day is either before it or
    // after it: with 1 February as base, 31 January is earlier and 1 March later.
    const bool later = day.compare(VeskDate::dateFromNSDate(logic_->baseDate())) > 0;
    if (auto delegate = delegate_.lock()) {
      if (later) delegate->showFollowingMonth();
      else delegate->showPreviousMonth();
    }
    // Looked up afresh because a slide made by the delegate has swapped the views and selected the
    // first of the month; this moves the selection on to the tapped day.
    setSelectedTile(frontMonthView_->tileForDate(day));
  } else if (tile) {
    setSelectedTile(tile);
  }
  setHighlightedTile(nullptr);
}

}  // namespace kestroval
