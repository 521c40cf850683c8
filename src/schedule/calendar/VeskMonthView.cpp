/*
 * Lays out a fixed set of tiles once and refills them for each month, in reading order from the
 * top left. The number of filled tiles gives the week count, which in turn sets the height and
 * limits date lookups. Tiles past the filled ones are not cleared and may keep older dates.
 */
#include "schedule/calendar/VeskMonthView.h"

#include <algorithm>

namespace kestroval {

std::shared_ptr<VeskMonthView> VeskMonthView::create(const platform::Rect& frame) {
  auto view = std::shared_ptr<VeskMonthView>(new VeskMonthView(frame));
  const platform::Size tile = VeskTileView::tileSize();
  // Positions are fixed here from the current tile size; index 9 lands in column 2 of row 1. A
  // later change of the tile size would not move them.
  for (int i = 0; i < kTileCount; ++i) {
    const int column = i % 7, row = i / 7;
    view->tiles_[static_cast<size_t>(i)] =
        VeskTileView::create(platform::Rect(column * tile.width, row * tile.height, tile.width, tile.height));
    view->addSubview(view->tiles_[static_cast<size_t>(i)]);
  }
  return view;
}

VeskMonthView::VeskMonthView(const platform::Rect& frame) : View(frame) {
  setOpaque(false);
  setClipsToBounds(true);
}

void VeskMonthView::showDatesLeadingAdjacentDatesTrailingAdjacentDates(const std::vector<VeskDate>& month,
                                                                       const std::vector<VeskDate>& leading,
                                                                       const std::vector<VeskDate>& trailing) {
  size_t k = 0;
  auto place = [&](const std::vector<VeskDate>& days, bool adjacent) {
    for (const auto& day : days) {
      if (k >= tiles_.size()) return;
      auto& tile = tiles_[k++];
      // Resetting comes first because it restores the plain frame, which setType() then enlarges
      // for today. It also drops selection and marks, so marks have to be set again after a
      // refill.
      tile->resetState();
      tile->setDate(day);
      tile->setType(adjacent ? VeskTileView::kAdjacentMonth
                             : (day.isToday() ? VeskTileView::kToday : VeskTileView::kShownMonth));
    }
  };
  place(leading, true);
  place(month, false);
  place(trailing, true);
  // Rounds up to whole weeks: 35 days give 5 rows, 36 would give 6.
  numWeeks_ = static_cast<unsigned>((k + 6) / 7);
  sizeToFit();
  setNeedsDisplay();
}

std::shared_ptr<VeskTileView> VeskMonthView::firstTileOfMonth() const {
  for (const auto& tile : tiles_)
    if (tile->date() && !tile->belongsToAdjacentMonth()) return tile;
  return nullptr;
}

std::shared_ptr<VeskTileView> VeskMonthView::tileForDate(const VeskDate& date) const {
  // Stops at the rows in use, so a leftover date in a hidden row is never returned.
  const size_t used = std::min<size_t>(tiles_.size(), numWeeks_ * 7u);
  for (size_t i = 0; i < used; ++i)
    if (tiles_[i]->date() && *tiles_[i]->date() == date) return tiles_[i];
  return nullptr;
}

// Replaces the earlier marks: a tile whose date is not listed, or that has none, is unmarked.
void VeskMonthView::markTilesForDates(const std::vector<VeskDate>& dates) {
  for (const auto& tile : tiles_)
    tile->setMarked(tile->date() && std::find(dates.begin(), dates.end(), *tile->date()) != dates.end());
}

void VeskMonthView::sizeToFit() {
  platform::Rect f = frame();
  f.size.height = numWeeks_ * VeskTileView::tileSize().height + 1;
  setFrame(f);
}

}  // namespace kestroval
