// The rows of the installed-guides list and the road from a tapped row to the open guide's home.
#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "data/DataController.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "library/GuideOpener.h"
#include "library/GuideOpeningSeams.h"
#include "library/GuideSelectViewController.h"
#include "library/GuideTableCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Window.h"
#include "ui/KTDateUtils.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kGuideRowPopInDuration = 0.4;
constexpr double kGuideCoverFadeDuration = 0.2;

}  // namespace

// ---- table

int GuideSelectViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(guides().size());
}

std::optional<double> GuideSelectViewController::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                                  const platform::IndexPath&) {
  return GuideTableCell::kRowHeight;
}

// A row can be edited, and so deleted, once its download has ended.
bool GuideSelectViewController::tableViewCanEditRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  return finishedDownloadingRowAtIndexPath(indexPath);
}

// Takes a reused cell or makes one, and sets both delegates on each pass because a new cell
// arrives without them. A row outside the current list gets its cell back unfilled instead of
// reading past the end.
std::shared_ptr<platform::TableViewCell> GuideSelectViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<GuideTableCell>(table.dequeueReusableCellWithIdentifier(GuideTableCell::kReuseIdentifier));
  if (!cell) cell = GuideTableCell::create();
  auto self = std::static_pointer_cast<GuideSelectViewController>(shared_from_this());
  cell->setDelegate(std::static_pointer_cast<ContextMenuTableViewCellDelegate>(self));
  cell->setCellDelegate(std::static_pointer_cast<GuideTableCellDelegate>(self));
  const auto list = guides();
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < list.size()) {
    configureCell(*cell, static_cast<size_t>(indexPath.row), list[indexPath.row]);
    showCover(*cell, indexPath);
  }
  return cell;
}

void GuideSelectViewController::configureCell(GuideTableCell& cell, size_t row, const std::shared_ptr<GuideSummary>& guide) {
  cell.setDisclosureToArrow();
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto background = theme->color(KTTheme::ColorName::app_bgd)) cell.cellBgd()->setBackgroundColor(*background);
  }
  const bool downloading = guide->isDownloading();
  if (downloading) {
    // A row that starts downloading pops in.
    const bool fresh = cell.progressBarView() == nullptr || cell.progressBarView()->isHidden();
    // The hidden progress bar is what marks a row as newly downloading, so this test has to come
    // before showDownloading() below. Once the bar shows, filling the same cell again does not
    // replay the animation.
    if (fresh) {
      cell.setTransform(platform::AffineTransform::makeScale(0.01, 0.01));
      platform::View::animateKeyframesWithDurationDelayOptionsAnimationsCompletion(
          kGuideRowPopInDuration, 0, platform::AnimationOptions::CurveEaseIn, [&cell] {
            platform::View::addKeyframeWithRelativeStartTimeRelativeDurationAnimations(
                0, 0.5, [&cell] { cell.setTransform(platform::AffineTransform::makeScale(1.05, 1.05)); });
            platform::View::addKeyframeWithRelativeStartTimeRelativeDurationAnimations(
                0.5, 0.5, [&cell] { cell.setTransform(platform::AffineTransform::identity()); });
          });
    }
    // The guide has one delegate slot, so its progress goes to the cell that was filled for it
    // last.
    guide->delegate = std::static_pointer_cast<GuideTableCell>(cell.shared_from_this());
  }
  cell.showDownloading(downloading);
  const std::string name = guide->name.value_or("");
  cell.nameLabel()->setText(name);
  cell.setAccessibilityLabel(name);
  placeDateAndLocation(cell, *guide);
  auto icon = guide->icon();
  cell.iconView()->setImage(icon ? icon : platform::Image::imageNamed("convention_image_blank.png"));
  // The tag carries the row number to the delete button's handler; renumberVisibleRows() corrects
  // it after a deletion.
  cell.setTagIdentifier(row);
}

// Lays the dates and the place side by side. The date button is sized to its text first, because
// the place's left edge and width follow from where the dates end.
void GuideSelectViewController::placeDateAndLocation(GuideTableCell& cell, const GuideSummary& guide) {
  auto date = cell.dateButton();
  auto location = cell.locationButton();
  platform::Rect dateFrame = date->frame();
  platform::Rect locationFrame = location->frame();
  if (guide.startDate) {
    const std::string text = KTDateUtils::dateRangeStringForStartDateEndDate(guide.startDate, guide.endDate);
    date->setTitleForState(text, platform::ControlState::Normal);
    // The very large width limit lets the dates be measured as a single line.
    const platform::Size size =
        ktSizeWithFontConstrainedToSize(text, date->titleLabel()->font(), {9999, date->titleLabel()->frame().size.height});
    dateFrame.size.width = dateFrame.origin.x + size.width + 20;
    date->setFrame(dateFrame);
    const double deleteRight = cell.deleteButton()->frame().origin.x + cell.deleteButton()->frame().size.width;
    locationFrame.origin.x = dateFrame.origin.x + dateFrame.size.width + 10;
    // With a date button at x 10 that is 150 wide and a delete button ending at 300, the place
    // starts at 10 + 150 + 10 = 170 and gets 300 - 20 - 170 = 110. Dates long enough to use up the
    // room give a width of 0, not a negative one.
    locationFrame.size.width = std::max(0.0, deleteRight - 20 - locationFrame.origin.x);
    // Across from the dates, the place ends at the right of the room it is given.
    location->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
  } else {
    date->setHidden(true);
    // Without dates the place moves to where they would start, 6 points further in, and keeps its
    // own width.
    locationFrame.origin.x = dateFrame.origin.x + 6;
    location->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  }
  location->setFrame(locationFrame);
  if (guide.venue) {
    location->setTitleForState(guide.venue->address.cityStateString(), platform::ControlState::Normal);
  } else {
    location->setHidden(true);
  }
}

// Picks one of four ways to a cover: from the cache, none yet while the guide downloads, read at
// once, or read on a worker. The file path is the key in both coverCache_ and awaitedCovers_.
void GuideSelectViewController::showCover(GuideTableCell& cell, const platform::IndexPath& indexPath) {
  auto path = imageFilenameForGuideAtIndexPath(indexPath);
  if (!path) return;
  // The cache is asked before the download state, so a cover read earlier shows even while its
  // guide is downloading.
  if (auto hit = coverCache_.find(*path); hit != coverCache_.end()) {
    cell.coverImageView()->setImage(hit->second);
    return;
  }
  const auto list = guides();
  const bool downloading = indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < list.size() &&
                           list[indexPath.row]->isDownloading();
  if (downloading) {
    // No cover before the bundle is in place; the row shows it as soon as its download has ended.
    cell.coverImageView()->setImage(nullptr);
    awaitedCovers_.insert(*path);
    return;
  }
  // The erase is both test and removal: a cover awaited from a download is read at once one time,
  // and the path is then no longer awaited. Before the screen has appeared the erase is not
  // reached, and the read is immediate anyway.
  if (!viewDidAppear_ || awaitedCovers_.erase(*path) > 0) {
    // The first screenful comes up complete.
    auto image = platform::Image::imageWithContentsOfFile(*path);
    cell.coverImageView()->setImage(image);
    // A failed read is not cached, so the next filling of the row tries the file again.
    if (image) coverCache_[*path] = image;
    return;
  }
  // Cleared first, since a reused cell would show another guide's cover until the worker is done.
  cell.coverImageView()->setImage(nullptr);
  loadImageForGuide(*path, indexPath);
}

// Reads the file on a worker thread and returns to the main thread for the cache and the cell. The
// weak pointer lets the screen go away during the read, in which case the image is dropped.
void GuideSelectViewController::loadImageForGuide(const std::string& path, const platform::IndexPath& indexPath) {
  std::weak_ptr<GuideSelectViewController> weak = std::static_pointer_cast<GuideSelectViewController>(shared_from_this());
  platform::dispatchGlobal([weak, path, indexPath] {
    std::shared_ptr<platform::Image> image = platform::Image::imageWithContentsOfFile(path);
    platform::dispatchMain([weak, path, indexPath, image] {
      auto self = weak.lock();
      if (!self) return;
      if (!image) {
        self->coverCache_.erase(path);
        return;
      }
      // Stored before the cell is looked up, so a row that has scrolled away still finds its cover
      // the next time it is filled.
      self->coverCache_[path] = image;
      auto cell = std::dynamic_pointer_cast<GuideTableCell>(self->tableView_->cellForRowAtIndexPath(indexPath));
      if (!cell) return;
      auto cover = cell->coverImageView();
      cover->setImage(image);
      cover->setAlpha(0);
      platform::View::animateWithDuration(kGuideCoverFadeDuration, [cover] { cover->setAlpha(1); });
    });
  });
}

// ---- revealed delete action and pressed rows

bool GuideSelectViewController::guideTableCellShouldTransform(GuideTableCell&) { return !isTableViewScrolling_; }

// With no row expanded the stored pointer is null and matches no cell.
bool GuideSelectViewController::contextMenuCellShouldShowMenu(ContextMenuTableViewCell& cell) {
  return currentGuideExpanded().get() == &cell;
}

// Keeps one row expanded at a time. The earlier row is told to close before the new one is
// recorded, so a hide callback that comes at once clears the old record and not the new one.
void GuideSelectViewController::contextMenuCellWillShowMenu(ContextMenuTableViewCell& cell) {
  auto previous = currentGuideExpanded();
  if (previous && previous.get() != &cell) previous->setMenuViewHiddenAnimatedCompletionHandler(true, true);
  currentGuideExpanded_ = std::dynamic_pointer_cast<GuideTableCell>(cell.shared_from_this());
}

void GuideSelectViewController::contextMenuCellDidHideMenu(ContextMenuTableViewCell& cell) {
  // The hide callback of an earlier row can arrive after another row was recorded; comparing the
  // cells keeps that newer record.
  if (currentGuideExpanded().get() == &cell) currentGuideExpanded_.reset();
}

void GuideSelectViewController::closeExpandedRow() {
  if (auto expanded = currentGuideExpanded()) expanded->setMenuViewHiddenAnimatedCompletionHandler(true, true);
  // Forgotten right away, without waiting for the hide callback, so the row no longer counts as
  // expanded while it closes.
  currentGuideExpanded_.reset();
}

void GuideSelectViewController::scrollViewWillBeginDragging(platform::ScrollView&) { closeExpandedRow(); }

void GuideSelectViewController::scrollViewDidScroll(platform::ScrollView&) {
  isTableViewScrolling_ = true;
  // Only the latest scroll event's end-of-scroll call counts.
  const unsigned turn = ++scrollTurn_;
  std::weak_ptr<GuideSelectViewController> weak = std::static_pointer_cast<GuideSelectViewController>(shared_from_this());
  platform::Timer::scheduledTimer(kEndOfScrollDelay, false, [weak, turn](platform::Timer&) {
    // After three scroll events scrollTurn_ is 3: the timers holding 1 and 2 find a mismatch and
    // do nothing, and the third ends the scrolling. The flag therefore stays set until
    // kEndOfScrollDelay has passed since the last event.
    if (auto self = weak.lock(); self && self->scrollTurn_ == turn) self->endScrolling();
  });
}

void GuideSelectViewController::endScrolling() { isTableViewScrolling_ = false; }

// ---- opening a guide

void GuideSelectViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& indexPath) {
  // Done before the early returns, so a tap that opens nothing does not leave the row highlighted.
  table.deselectRowAtIndexPathAnimated(indexPath, true);
  const auto list = guides();
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= list.size()) return;
  if (list[indexPath.row]->isDownloading()) return;
  auto cell = table.cellForRowAtIndexPath(indexPath);
  // A tap on the expanded row closes it and does not open its guide. The null check matters: with
  // no cell and no expanded row both sides would be null, compare equal and swallow the tap.
  if (cell && cell == std::static_pointer_cast<platform::TableViewCell>(currentGuideExpanded())) {
    closeExpandedRow();
    return;
  }
  openGuideAtRow(static_cast<size_t>(indexPath.row));
}

void GuideSelectViewController::openGuideAtRow(size_t row) {
  const auto list = guides();
  if (row >= list.size()) return;
  // One opener is made at the first opening and kept, so it can refuse a second opening while its
  // load runs. Its callback holds the screen weakly, because the screen owns the opener and a
  // strong pointer would keep both alive.
  if (!opener_) {
    std::weak_ptr<GuideSelectViewController> weak = std::static_pointer_cast<GuideSelectViewController>(shared_from_this());
    opener_ = GuideOpener::create([weak] { if (auto self = weak.lock()) self->pushMenuViewController(); });
  }
  // The store container is passed by reference, so one that the opener makes for a rebuild ends up
  // in this screen's own member.
  opener_->openGuideOverView(list[row], view(), storeNavigationController_);
}

// Null until the first opening has made an opener.
std::shared_ptr<platform::ProgressOverlay> GuideSelectViewController::progressOverlay() const {
  return opener_ ? opener_->overlay() : nullptr;
}

// Called by the opener once the guide is open. The home and the navigation controller are both
// checked before the flip starts, so a missing one costs a log line and no animation.
void GuideSelectViewController::pushMenuViewController() {
  auto& make = GuideOpeningSeams::shared().makeMenuViewController;
  auto home = make ? make(true) : nullptr;
  auto nav = navigationController();
  if (!home || !nav) {
    KT_LOG("no guide home to show");
    return;
  }
  // The application's window is preferred and the one holding this view is the fallback; with
  // neither, the push happens without a flip.
  std::shared_ptr<platform::View> window = KTAppManager::sharedManager().window();
  if (!window) window = view()->window();
  // The push is not animated because the flip around it is the visible transition.
  GuideOpener::pushHomeInsideFlip(window, [nav, home] { nav->pushViewControllerAnimated(home, false); });
}

}  // namespace kestroval
