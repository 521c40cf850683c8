/*
 * Adds a pull-down guide search to the home screen by replacing its grid with a scroll view whose
 * delegate is this container. Scrolling and header drags both end in the same delegate methods,
 * which lock each gesture to one axis, keep the page dots in step and decide whether a pull opens
 * the search. Opening and closing animate the grid, header and search bar between two layouts and
 * move the container in front of or behind the home's views. searchIsVisible_ says which layout
 * holds, and it changes before the frames do, so that scroll callbacks during the animation act on
 * the new state.
 */
#include "home/search/GuideSearchContainerView.h"

#include <algorithm>
#include <cmath>

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "home/MenuViewController.h"
#include "home/search/GuideSearchResultsView.h"
#include "home/search/HomeGridScrolling.h"
#include "home/search/MenuScrollView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/Screen.h"
#include "ui/KTPageControl.h"

namespace kestroval {

namespace {

using platform::Point;
using platform::Rect;

}  // namespace

// The constructor does no wiring, because build() uses shared_from_this(), which works once a
// shared pointer owns the object.
GuideSearchContainerView::GuideSearchContainerView(const Rect& frame) : platform::View(frame) {}

// The order matters: the new grid goes into the home before build() reads the home's scroll view,
// and the search bar exists after build(). The grid's delegate is set last, so no scroll callback
// reaches a half-built container.
std::shared_ptr<GuideSearchContainerView> GuideSearchContainerView::attachToHome(
    const std::shared_ptr<MenuViewController>& home) {
  // Attached once: a home that already has its search keeps it.
  if (auto current = home->scrollView(); std::dynamic_pointer_cast<MenuScrollView>(current)) {
    // The delegate doubles as the record of the attachment: a MenuScrollView whose delegate is
    // some other type gets replaced like a plain grid.
    if (auto attached = std::dynamic_pointer_cast<GuideSearchContainerView>(current->delegate())) return attached;
  }
  auto grid = MenuScrollView::create();
  home->setScrollView(grid);
  auto root = home->view();
  auto container = View::make<GuideSearchContainerView>(Rect(0, 0, root->bounds().size.width, root->bounds().size.height));
  container->build(home);
  grid->setSearchBar(container->searchBar_);
  // The gesture and page-dot handlers hold the container weakly, so they don't keep it alive and
  // do nothing once it is gone.
  std::weak_ptr<GuideSearchContainerView> weakContainer = container;
  if (platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Phone) {
    home->headerView()->addGestureRecognizer(platform::PanGestureRecognizer::create([weakContainer](auto& gesture) {
      if (auto c = weakContainer.lock()) c->panGestureOnHeader(gesture);
    }));
  }
  if (auto dots = home->pageControl()) {
    dots->addTargetActionForControlEvents(
        [weakContainer](platform::Control&) {
          if (auto c = weakContainer.lock()) c->changePage();
        },
        platform::ControlEvents::ValueChanged);
  }
  grid->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(container));
  return container;
}

void GuideSearchContainerView::build(const std::shared_ptr<MenuViewController>& home) {
  home_ = home;
  auto root = home->view();
  double width = bounds().size.width;
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  searchBarContainer_ = platform::View::create(Rect(0, 0, width, kSearchBarContainerHeight));
  searchBarContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  searchBar_ = platform::SearchBar::create(Rect(0, 0, width, kSearchBarContainerHeight));
  searchBar_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  searchBar_->setShowsCancelButton(true);
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // Without a current guide, or with a guide that has no name, the placeholder is formatted with
  // an empty string.
  searchBar_->setPlaceholder(platform::stringWithObjectFormat(platform::localizedString("SEARCH_FOR_HINT"),
                                                              {guide ? guide->name.value_or("") : std::string()}));
  searchBar_->setDelegate(std::static_pointer_cast<GuideSearchContainerView>(shared_from_this()));
  searchBarContainer_->addSubview(searchBar_);
  resultsView_ = GuideSearchResultsView::create(
      Rect(0, kSearchBarContainerHeight, width, bounds().size.height - kSearchBarContainerHeight));
  resultsView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // The results start transparent and fade in once there is search text.
  resultsView_->setAlpha(0);
  resultsView_->setFirstResponder(searchBar_);
  resultsView_->setTargetNavigationController(home->navigationController());
  resultsView_->setupWithGuide(GuideDataManager::sharedGuideDataManager().currentGuide());
  // The rows are drawn for a white ground: nothing of the home shows through them.
  resultsView_->setBackgroundColor(platform::Color::whiteColor());
  addSubview(searchBarContainer_);
  addSubview(resultsView_);
  root->addSubview(shared_from_this());
  restBehindHome(*root);
  // The first scroll step is measured from this offset, so it is taken before callbacks can
  // arrive.
  lastContentOffset_ = home->scrollView()->contentOffset();
  updateSearchBarFrame();
}

// The container is as high as the home's view: at rest it lies just above the background, under the
// header, the grid, the page dots and the banner, so it takes none of their touches.
void GuideSearchContainerView::restBehindHome(platform::View& root) {
  root.sendSubviewToBack(shared_from_this());
  // Sending to the back puts the container at index 0 and the former lowest view at 1; the swap
  // restores that view to the bottom with the container directly above it. With a single subview
  // there is no index 1 to swap.
  if (root.subviews().size() > 1) root.exchangeSubviewAtIndexWithSubviewAtIndex(0, 1);
}

// Each step settles the axis, updates what depends on that axis, then pushes the offset back onto
// it. A sideways step moves the page dots, a vertical one moves the header and bar along with the
// grid. While the search is open the header stays put, since the opening animation has placed it.
void GuideSearchContainerView::scrollViewDidScroll(platform::ScrollView& scrollView) {
  Point now = scrollView.contentOffset();
  scrollDirection_ = HomeGridScrolling::axisAfterStep(scrollDirection_, lastContentOffset_, now);
  auto home = home_.lock();
  if (scrollDirection_ == HomeGridScrolling::kSideways && home) {
    int page = HomeGridScrolling::pageForOffset(now.x, scrollView.frame().size.width);
    if (auto dots = home->pageControl(); dots && dots->currentPage() != page) dots->setCurrentPage(page);
  } else if (scrollDirection_ == HomeGridScrolling::kVertical && !searchIsVisible_) {
    updateSearchBarFrame();
  }
  Point locked = HomeGridScrolling::lockedOffset(scrollDirection_, lastContentOffset_, now);
  // Setting the offset scrolls again: the last offset is written first so that the nested step is a no-op.
  lastContentOffset_ = locked;
  if (locked != now) scrollView.setContentOffset(locked);
  // Read back rather than assumed, so that the next step starts from the offset the scroll view
  // really holds.
  lastContentOffset_ = scrollView.contentOffset();
}

// The end of a drag has two outcomes: a pull that is far enough opens the search and returns at
// once, anything else glides the grid back to y = 0. The x offset is kept, so a sideways drag
// still ends where the finger left it and can be snapped to a page afterwards.
void GuideSearchContainerView::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView,
                                                                      bool decelerate) {
  Point offset = scrollView.contentOffset();
  if (HomeGridScrolling::pullOpensSearch(offset.y, searchIsVisible_)) {
    searchIsVisible_ = true;
    adjustBarAndStartSearch();
    return;
  }
  std::weak_ptr<platform::ScrollView> grid = std::static_pointer_cast<platform::ScrollView>(scrollView.shared_from_this());
  View::animateWithDuration(HomeGridScrolling::kReturnToTopSeconds, [grid, offset] {
    if (auto g = grid.lock()) g->setContentOffset({offset.x, 0});
  });
  // A drag that ends without a deceleration hears no end of deceleration: the next gesture decides its
  // own axis all the same.
  if (!decelerate) resetAxis(scrollView);
}

// Forgets the gesture's axis and takes the current offset as the base for the next gesture.
void GuideSearchContainerView::resetAxis(platform::ScrollView& scrollView) {
  scrollDirection_ = HomeGridScrolling::kUndecided;
  lastContentOffset_ = scrollView.contentOffset();
}

void GuideSearchContainerView::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  // Runs before snapTarget because it refreshes lastContentOffset_, the offset from which the
  // target page is worked out.
  resetAxis(scrollView);
  auto target = HomeGridScrolling::snapTarget(lastContentOffset_, scrollView.frame().size.width);
  if (!target) return;
  std::weak_ptr<platform::ScrollView> grid = std::static_pointer_cast<platform::ScrollView>(scrollView.shared_from_this());
  View::animateWithDuration(HomeGridScrolling::kSnapToPageSeconds, [grid, target] {
    if (auto g = grid.lock()) g->setContentOffset(*target);
  });
  // The snap is no gesture of the user's: it leaves the axis undecided for the next one.
  resetAxis(scrollView);
}

void GuideSearchContainerView::panGestureOnHeader(platform::GestureRecognizer& gesture) {
  auto home = home_.lock();
  auto pan = dynamic_cast<platform::PanGestureRecognizer*>(&gesture);
  if (!home || !pan) return;
  // A cancelled drag is finished like a released one; otherwise the grid would stay pulled down
  // with its axis still locked.
  bool ended = gesture.state() == platform::GestureRecognizerState::Ended ||
               gesture.state() == platform::GestureRecognizerState::Cancelled;
  panGestureOnHeaderWithTranslation(pan->translationInView(home->headerView().get()), ended);
}

// Lets a drag on the header behave like a drag on the grid. A translation of (10, 30) locks the
// vertical axis, while (30, 10) or equal distances leave it undecided. Once the search is open,
// further movement of the same drag is ignored.
void GuideSearchContainerView::panGestureOnHeaderWithTranslation(Point translation, bool ended) {
  auto home = home_.lock();
  if (!home || searchIsVisible_) return;
  auto grid = home->scrollView();
  if (scrollDirection_ == HomeGridScrolling::kUndecided && std::abs(translation.x) < std::abs(translation.y)) {
    scrollDirection_ = HomeGridScrolling::kVertical;
  }
  if (ended || translation.y > home->headerView()->frame().size.height) {
    // Released: past 40 points the search opens, even before the finger lifts once past the header.
    scrollViewDidEndDraggingWillDecelerate(*grid, true);
    scrollViewDidEndDecelerating(*grid);
    return;
  }
  // The sign flips because pulling down means a negative offset: a finger 30 points lower gives y
  // = -30.
  if (scrollDirection_ == HomeGridScrolling::kVertical) grid->setContentOffset({grid->contentOffset().x, -translation.y});
  else scrollViewDidScroll(*grid);
}

void GuideSearchContainerView::changePage() {
  auto home = home_.lock();
  if (!home || !home->pageControl()) return;
  auto grid = home->scrollView();
  Rect frame = grid->frame();
  // The target is a rectangle one page wide: with a 320-point grid, page 2 starts at x = 640.
  grid->scrollRectToVisibleAnimated(
      Rect(frame.size.width * home->pageControl()->currentPage(), 0, frame.size.width, frame.size.height), true);
}

// Places the header from the grid's position and offset, then the container exactly one bar height
// above it, so the bar's lower edge touches the header's top. With a 44-point bar, a header at y =
// 10 puts the container at y = -34. The grid's frame and offset must be final before this is
// called.
void GuideSearchContainerView::updateSearchBarFrame() {
  auto home = home_.lock();
  if (!home || !home->headerView() || !home->scrollView()) return;
  auto header = home->headerView();
  auto grid = home->scrollView();
  double y = HomeGridScrolling::headerY(grid->frame().origin.y, header->frame().size.height, grid->contentOffset().y,
                                        searchBarContainer_->frame().size.height);
  Rect headerFrame = header->frame();
  headerFrame.origin.y = y;
  header->setFrame(headerFrame);
  Rect frame = this->frame();
  frame.origin.y = y - searchBarContainer_->frame().size.height;
  setFrame(frame);
}

void GuideSearchContainerView::adjustBarAndStartSearch() {
  auto home = home_.lock();
  if (!home) return;
  // Set before the grid's offset is touched, so that the scroll callbacks skip
  // updateSearchBarFrame() and don't fight the frames set below.
  searchIsVisible_ = true;
  home->setSearchIsVisible(true);
  // The user found the search: a pull-down hint still showing ends as done.
  if (auto hint = home->searchTutorialView(); hint && hint->superview()) hint->hideSuccess(true, true);
  auto root = home->view();
  auto grid = home->scrollView();
  double headerHeight = home->headerView()->frame().size.height;
  double barHeight = searchBarContainer_->frame().size.height;
  Rect gridFrame = grid->frame();
  double newY = headerHeight + barHeight;
  // The frame moves down by shift and the offset grows by the same amount, so the tiles don't jump
  // before the animation starts. With a 60-point header, a 44-point bar and a grid at y = 60, newY
  // is 104 and shift 44; an offset of -50 becomes -6, and the content's top stays at 110 on the
  // screen.
  double shift = newY - gridFrame.origin.y;
  grid->setFrame(Rect(gridFrame.origin.x, newY, gridFrame.size.width, root->bounds().size.height - newY));
  grid->setContentOffset({grid->contentOffset().x, grid->contentOffset().y + shift});
  std::weak_ptr<GuideSearchContainerView> weakSelf = std::static_pointer_cast<GuideSearchContainerView>(shared_from_this());
  View::animateWithDuration(
      kOpenSeconds,
      [grid, this] {
        grid->setContentOffset({grid->contentOffset().x, 0});
        // The animated frames: the container at the top of the view and the header under the bar.
        auto home = home_.lock();
        // The grid moved down by the bar's height while the dots stayed: they would sit on the last row's
        // captions. They go while the search is open.
        if (auto dots = home->pageControl()) dots->setAlpha(0);
        auto header = home->headerView();
        Rect headerFrame = header->frame();
        headerFrame.origin.y = searchBarContainer_->frame().size.height;
        header->setFrame(headerFrame);
        Rect frame = this->frame();
        frame.origin.y = 0;
        setFrame(frame);
      },
      [weakSelf](bool) {
        auto self = weakSelf.lock();
        auto home = self ? self->home_.lock() : nullptr;
        // If the search was closed while it was still opening, the tap button must not appear and
        // the keyboard must not come up.
        if (!home || !self->searchIsVisible_) return;
        auto root = home->view();
        auto button = platform::Button::create(root->frame());
        button->setBackgroundColor(platform::Color::clearColor());
        button->addTargetActionForControlEvents(
            [weakSelf](platform::Control&) {
              if (auto s = weakSelf.lock()) s->adjustBarAndEndSearch();
            },
            platform::ControlEvents::AllEvents);
        self->tapInterceptionButton_ = button;
        // At rest the container lies behind the grid and header, which would otherwise take the
        // touches meant for the search.
        root->bringSubviewToFront(self);
        self->insertSubviewBelowSubview(button, self->resultsView_);
        self->searchBar_->becomeFirstResponder();
        // Closing hides the results but leaves the text in the bar, so a search reopened with text
        // shows its results again without waiting for typing.
        if (!self->searchBar_->text().empty()) {
          auto results = self->resultsView_;
          View::animateWithDuration(kResultsFadeSeconds, [results] { results->setAlpha(1); });
        }
      });
}

void GuideSearchContainerView::adjustBarAndEndSearch() {
  // Cancel and the tap button both lead here, and the button reports every control event, so
  // repeated calls for one closing have to do nothing.
  if (!searchIsVisible_) return;
  auto home = home_.lock();
  if (!home) return;
  // Cleared before the animation, so that vertical scrolling moves the header again.
  searchIsVisible_ = false;
  home->setSearchIsVisible(false);
  auto root = home->view();
  auto grid = home->scrollView();
  double headerHeight = home->headerView()->frame().size.height;
  std::weak_ptr<GuideSearchContainerView> weakSelf = std::static_pointer_cast<GuideSearchContainerView>(shared_from_this());
  View::animateWithDuration(
      kOpenSeconds,
      [this, grid, root, headerHeight, dots = home->pageControl()] {
        Rect gridFrame = grid->frame();
        grid->setFrame(Rect(gridFrame.origin.x, headerHeight, gridFrame.size.width,
                            root->bounds().size.height - headerHeight));
        grid->setContentOffset({grid->contentOffset().x, 0});
        resultsView_->setAlpha(0);
        if (dots) dots->setAlpha(1);
        // Comes last in the block because the header's position is computed from the grid frame
        // and offset set just above.
        updateSearchBarFrame();
      },
      [weakSelf](bool) {
        auto self = weakSelf.lock();
        auto home = self ? self->home_.lock() : nullptr;
        if (!home) return;
        // The container goes behind the home's views after the animation, so the bar stays in
        // front while it slides away.
        self->restBehindHome(*home->view());
        if (self->tapInterceptionButton_) self->tapInterceptionButton_->removeFromSuperview();
        self->tapInterceptionButton_.reset();
        self->searchBar_->resignFirstResponder();
      });
}

void GuideSearchContainerView::searchBarTextDidChange(platform::SearchBar&, const std::string& searchText) {
  resultsView_->updateSearchText(searchText);
  auto results = resultsView_;
  // The alpha limits keep a fade from starting when the view is already nearly at its goal: typing
  // a second letter at alpha 1 animates nothing. The results themselves are updated on every
  // change, before the fade is decided.
  if (!searchText.empty() && results->alpha() < 0.95) {
    View::animateWithDuration(kResultsFadeSeconds, [results] { results->setAlpha(1); });
  } else if (searchText.empty() && results->alpha() > 0.05) {
    View::animateWithDuration(kResultsFadeSeconds, [results] { results->setAlpha(0); });
  }
}

void GuideSearchContainerView::searchBarCancelButtonClicked(platform::SearchBar&) { adjustBarAndEndSearch(); }

}  // namespace kestroval
