/*
 * Feeds the table with prebuilt views and moves the views around it as the table scrolls. rows_
 * and actions_ run in parallel, entry i of one belonging to entry i of the other, so adding or
 * removing a row changes both. A scroll event goes from scrollViewDidScroll to applyScrollOffset,
 * which shifts the filler, fades the sticky header on crossing the threshold and moves the
 * picture. The filler's place comes from totalHeightOfViews_, which only calculateTotalViewHeight
 * refreshes, so placeFillerBelowRows has to run again after the rows or their heights change.
 */
#include "details/page/DetailRowStack.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/TableViewCell.h"
#include "platform/kit/ViewController.h"

namespace kestroval {

std::shared_ptr<DetailRowStack> DetailRowStack::create(DetailPageViews views, std::weak_ptr<platform::ViewController> owner) {
  // The constructor is private, which rules out std::make_shared. The table is connected
  // afterwards because it needs a shared pointer, and none exists yet inside the constructor.
  auto stack = std::shared_ptr<DetailRowStack>(new DetailRowStack(std::move(views), std::move(owner)));
  if (auto table = stack->views_.tableView) {
    table->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(stack));
    table->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(stack));
  }
  return stack;
}

DetailRowStack::DetailRowStack(DetailPageViews views, std::weak_ptr<platform::ViewController> owner)
    : views_(std::move(views)), owner_(std::move(owner)) {
  rows_.reserve(kInitialCapacity);
  actions_.reserve(kInitialCapacity);
}

DetailRowStack::~DetailRowStack() {
  // The table can live on in its superview, so it is detached here while views_ is still intact:
  // members are destroyed after this body.
  if (auto table = views_.tableView) {
    table->setDataSource({});
    table->setDelegate({});
  }
}

std::optional<size_t> DetailRowStack::indexOfRow(const platform::View& view) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].get() == &view) return i;
  return std::nullopt;
}

// The table is not told of the new row, unlike in insertRowAtIndex. A null view is dropped
// together with its actions, which keeps the two lists equally long.
void DetailRowStack::appendRow(std::shared_ptr<platform::View> view, RowActions actions) {
  if (!view) return;
  rows_.push_back(std::move(view));
  actions_.push_back(std::move(actions));
}

void DetailRowStack::insertRowAtIndex(std::shared_ptr<platform::View> view, size_t index, RowActions actions) {
  if (!view) return;
  // An index past the end becomes an append: 9 with three rows turns into 3, and the table gets
  // the same clamped index.
  index = std::min(index, rows_.size());
  rows_.insert(rows_.begin() + static_cast<long>(index), std::move(view));
  actions_.insert(actions_.begin() + static_cast<long>(index), std::move(actions));
  // The lists are changed first because the table reads its row count and cells back from them.
  if (auto table = views_.tableView)
    table->insertRowsAtIndexPathsWithRowAnimation({platform::IndexPath::indexPathForRowInSection(static_cast<int>(index), 0)},
                                                  platform::TableViewRowAnimation::None);
}

bool DetailRowStack::removeRow(const platform::View& view) {
  auto index = indexOfRow(view);
  if (!index) return false;
  // This may release the last pointer to view, so from here on only the index is used.
  rows_.erase(rows_.begin() + static_cast<long>(*index));
  actions_.erase(actions_.begin() + static_cast<long>(*index));
  if (auto table = views_.tableView)
    table->deleteRowsAtIndexPathsWithRowAnimation({platform::IndexPath::indexPathForRowInSection(static_cast<int>(*index), 0)},
                                                  platform::TableViewRowAnimation::None);
  return true;
}

std::shared_ptr<platform::View> DetailRowStack::makeSpacerRow(double width, double height) {
  using namespace platform::Autoresizing;
  auto spacer = platform::View::create(platform::Rect(0, 0, width, height));
  spacer->setBackgroundColor(platform::Color::clearColor());
  spacer->setUserInteractionEnabled(false);
  spacer->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  return spacer;
}

void DetailRowStack::fitRowToTable(platform::View& view, const platform::TableView& table) {
  // Rows are made before a container gives the page its width (a tablet's pane): they take the table's.
  const double width = table.bounds().size.width;
  auto frame = view.frame();
  if (width <= 0 || frame.size.width == width) return;
  frame.size.width = width;
  view.setFrame(frame);
}

// The pointer leads into actions_ and is valid only until a row is added or removed.
const DetailRowStack::RowActions* DetailRowStack::actionsFor(size_t row) const {
  return row < actions_.size() ? &actions_[row] : nullptr;
}

int DetailRowStack::calculateTotalViewHeight() {
  double total = 0;
  // Truncating at each step differs from truncating the sum: two rows of 10.6 give 10 and then 20,
  // not 21. Heights answered by heightForRow are not counted, only those of the frames.
  for (const auto& row : rows_) total = std::trunc(total + row->frame().size.height);
  totalHeightOfViews_ = static_cast<int>(total);
  return totalHeightOfViews_;
}

void DetailRowStack::placeFillerBelowRows(double screenHeight) {
  if (!views_.bgFiller) return;
  const double top = calculateTotalViewHeight();
  auto frame = views_.bgFiller->frame();
  // The added top keeps the page covered once the rows have scrolled away: with rows of 600 and a
  // screen of 480 the filler is 1080 high, and at offset 600 it still reaches from -1 to 1079.
  views_.bgFiller->setFrame(platform::Rect(frame.origin.x, top, frame.size.width, screenHeight + top));
}

void DetailRowStack::applyScrollOffset(double y) {
  if (views_.bgFiller) {
    auto frame = views_.bgFiller->frame();
    // The filler lies in root, not in the table, so it has to be moved against the offset by hand.
    // With a total of 600 and y 50.7 its top is 600 - 50 - 1 = 549; the extra point tucks it
    // behind the last row.
    frame.origin.y = totalHeightOfViews_ - std::trunc(y) - 1;
    views_.bgFiller->setFrame(frame);
  }
  const double threshold = stickyThreshold ? stickyThreshold() : 0;
  // The flag lets a fade start only on a crossing, not on each scroll event. With a threshold of
  // 120, an offset of 121 shows the header, 119 hides it and exactly 120 leaves it as it is.
  if (y > threshold && !subTitleIsVisible_) {
    subTitleIsVisible_ = true;
    showHideSubheader(true);
  } else if (threshold > y && subTitleIsVisible_) {
    subTitleIsVisible_ = false;
    showHideSubheader(false);
  }
  scrollImageOrMap(y);
}

void DetailRowStack::showHideSubheader(bool show) {
  auto header = views_.subTitleHeaderView;
  if (!header) return;
  auto backing = subheaderBacking_;
  // The colour is copied at each fade, so a theme applied since placeSubheader reaches the backing
  // too.
  if (backing) backing->setBackgroundColor(header->backgroundColor());
  // The closure holds the views themselves, so it does not depend on the stack staying alive.
  platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
      kSubheaderFadeDuration, 0, platform::AnimationOptions::CurveEaseInOut, [header, backing, show] {
        header->setAlpha(show ? kSubheaderShownAlpha : 0);
        if (backing) backing->setAlpha(show ? 1 : 0);
      });
}

void DetailRowStack::scrollImageOrMap(double y) {
  auto picture = views_.imageView;
  if (!picture) return;
  auto frame = picture->frame();
  if (y <= 0) {
    frame.origin.y = 0;
    picture->setFrame(frame);
    picture->setAlpha(1);
    return;
  }
  // At y 55 the picture has moved up 10 points and its alpha is 0.45; from y 70 on the alpha stays
  // at 0.3.
  frame.origin.y = y / kParallaxDivisor;
  picture->setFrame(frame);
  picture->setAlpha(std::max((100 - y) * 0.01, kParallaxMinimumAlpha));
}

void DetailRowStack::placeSubheader(platform::View& root) {
  auto header = views_.subTitleHeaderView;
  if (!header) return;
  auto frame = header->frame();
  header->setFrame(platform::Rect(0, 0, frame.size.width, frame.size.height));
  header->setAlpha(0);
  subTitleIsVisible_ = false;
  // The header shows at 0.95: on its own the rows scrolling under it would show through its texts. An
  // opaque backing of its colour lies under it and fades with it, so only the header colour shows there.
  subheaderBacking_ = platform::View::create(header->frame());
  subheaderBacking_->setAutoresizingMask(header->autoresizingMask());
  subheaderBacking_->setUserInteractionEnabled(false);
  subheaderBacking_->setAlpha(0);
  root.addSubview(subheaderBacking_);
  root.addSubview(header);
}

void DetailRowStack::hideFooter() {
  auto container = views_.footerContainer;
  // A footer already taken out ends the call, so the table cannot grow by its height twice.
  if (!container || !container->superview()) return;
  if (auto table = views_.tableView) {
    auto frame = table->frame();
    frame.size.height += container->frame().size.height;
    table->setFrame(frame);
  }
  container->setHidden(true);
  container->removeFromSuperview();
}

// Only the area is resized; the picture follows through its autoresizing mask. The device is not
// asked, so a call on a phone would replace its height of 180.
void DetailRowStack::setPictureAreaHeightForOrientation(platform::InterfaceOrientation orientation) {
  auto area = views_.imageEntireView;
  if (!area) return;
  auto frame = area->frame();
  frame.size.height = platform::isLandscape(orientation) ? DetailPageViews::kPictureTabletLandscapeHeight
                                                         : DetailPageViews::kPictureTabletPortraitHeight;
  area->setFrame(frame);
}

int DetailRowStack::tableViewNumberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(rows_.size()); }

std::shared_ptr<platform::TableViewCell> DetailRowStack::tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                                       const platform::IndexPath& path) {
  auto cell = platform::TableViewCell::create();
  // The sign is tested first, as a negative row cast to size_t would become a huge index. A row
  // out of range gets an empty cell.
  if (path.row < 0 || static_cast<size_t>(path.row) >= rows_.size()) return cell;
  const auto& view = rows_[static_cast<size_t>(path.row)];
  fitRowToTable(*view, table);
  cell->setFrame(view->frame());
  const auto* actions = actionsFor(static_cast<size_t>(path.row));
  if (actions && actions->selectable) {
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Blue);
    cell->setSelectedBackgroundView(platform::ImageView::createWithImage(platform::Image::imageNamed("row_highlight")));
  } else {
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  cell->setBackgroundColor(platform::Color::clearColor());
  cell->contentView()->addSubview(view);
  view->setNeedsDisplay();
  return cell;
}

std::optional<double> DetailRowStack::tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                                       const platform::IndexPath& path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= rows_.size()) return 0.0;
  auto& view = *rows_[static_cast<size_t>(path.row)];
  // The width is set before the page is asked, so heightForRow can measure at the table's width.
  // If it gives no answer, the frame height read below includes any change the callback made to
  // the view.
  fitRowToTable(view, table);
  if (heightForRow) {
    if (auto height = heightForRow(static_cast<size_t>(path.row), view)) return height;
  }
  return view.frame().size.height;
}

void DetailRowStack::tableViewWillDisplayCellForRowAtIndexPath(platform::TableView&, platform::TableViewCell&,
                                                               const platform::IndexPath& path) {
  if (path.row < 0) return;
  if (const auto* actions = actionsFor(static_cast<size_t>(path.row)); actions && actions->willDisplay) actions->willDisplay();
}

void DetailRowStack::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
  if (path.row < 0) return;
  const auto* actions = actionsFor(static_cast<size_t>(path.row));
  auto owner = owner_.lock();
  // selectable governs only the look: a row with didSelect runs it either way. The locked pointer
  // keeps the page alive during the call, and once the page is gone nothing happens.
  if (actions && actions->didSelect && owner) actions->didSelect(*owner);
}

void DetailRowStack::scrollViewDidScroll(platform::ScrollView& scrollView) { applyScrollOffset(scrollView.contentOffset().y); }

}  // namespace kestroval
