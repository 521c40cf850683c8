/*
 * Runs the life of a search over a contents controller's view, driven by the search bar's events
 * through BarDelegate or by setActiveAnimated. Starting hides the navigation bar, moves the search
 * bar clear of the status bar and lays a dimming view over the content; text then swaps the
 * dimming for the results table, and ending undoes these steps. active_ and resultsShown_ guard
 * the steps against repeats, while searchBarShift_, insetLists_ and hidNavigationBar_ record what
 * has to be undone. The order matters: the bar must be in its final place before coveredFrame is
 * measured.
 */
#include "platform/kit/SearchDisplayController.h"

#include <utility>

#include "platform/kit/Application.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ViewController.h"

namespace platform {

struct SearchDisplayController::BarDelegate : SearchBarDelegate {
  // Weak, because the controller owns this object and a strong pointer back would keep both alive
  // for good.
  std::weak_ptr<SearchDisplayController> owner;
  void searchBarTextDidBeginEditing(SearchBar&) override {
    if (auto o = owner.lock()) o->setActiveAnimated(true, true);
  }
  void searchBarTextDidChange(SearchBar&, const std::string& text) override {
    if (auto o = owner.lock()) o->searchTextChanged(text);
  }
  void searchBarCancelButtonClicked(SearchBar&) override {
    if (auto o = owner.lock()) o->setActiveAnimated(false, true);
  }
  void searchBarSelectedScopeButtonIndexDidChange(SearchBar&, int scope) override {
    if (auto o = owner.lock()) o->scopeChanged(scope);
  }
};

std::shared_ptr<SearchDisplayController> SearchDisplayController::create(std::shared_ptr<SearchBar> searchBar,
                                                                         std::shared_ptr<ViewController> contents) {
  // The constructor is protected, so std::make_shared cannot call it; this local subclass can.
  struct Made : SearchDisplayController {
    Made(std::shared_ptr<SearchBar> b, std::shared_ptr<ViewController> c) : SearchDisplayController(std::move(b), std::move(c)) {}
  };
  auto made = std::make_shared<Made>(std::move(searchBar), std::move(contents));
  // Must wait until the shared pointer exists: inside the constructor weak_from_this() is still
  // empty, and each event would find no owner.
  made->listenToSearchBar();
  return made;
}

void SearchDisplayController::listenToSearchBar() { barDelegate_->owner = weak_from_this(); }

SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> searchBar,
                                                 std::shared_ptr<ViewController> contents)
    : searchBar_(std::move(searchBar)), contents_(contents), barDelegate_(std::make_shared<BarDelegate>()) {
  // Takes the listener slot, so the bar's own delegate stays free for the app. The bar holds it
  // weakly; barDelegate_ is what keeps it alive.
  if (searchBar_) searchBar_->setSearchDisplayListener(barDelegate_);
}

SearchDisplayController::~SearchDisplayController() {
  // These views sit in the contents controller's view, which can outlive this object and would
  // otherwise go on showing them.
  if (results_) results_->removeFromSuperview();
  if (dimming_) dimming_->removeFromSuperview();
  restoreSearchBarPosition();
}

std::shared_ptr<TableView> SearchDisplayController::searchResultsTableView() {
  if (!results_) {
    // results_ is set before the delegate is told, so a delegate that asks for the table during
    // the call gets this one instead of making another.
    results_ = TableView::create();
    results_->setDataSource(resultsDataSource_);
    results_->setDelegate(resultsDelegate_);
    if (auto d = delegate()) d->searchDisplayControllerDidLoadSearchResultsTableView(*this, *results_);
  }
  return results_;
}

void SearchDisplayController::setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  // Kept as well as passed on, since the table may not exist yet; searchResultsTableView applies
  // the stored value when it makes one.
  resultsDataSource_ = dataSource;
  if (results_) results_->setDataSource(std::move(dataSource));
}

void SearchDisplayController::setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  resultsDelegate_ = delegate;
  if (results_) results_->setDelegate(std::move(delegate));
}

Rect SearchDisplayController::coveredFrame() {
  auto contents = contents_.lock();
  if (!contents) return Rect();
  auto v = contents->view();
  Rect b = v->bounds();
  // The area below the search bar, in the contents view's coordinates. In a 320 by 568 view with
  // the bar's bottom at 64 it is 504 high from y 64; a bar outside the view takes nothing off.
  double top = b.minY();
  if (searchBar_ && searchBar_->isDescendantOfView(v.get()))
    top = std::max(top, searchBar_->convertRectToView(searchBar_->bounds(), v.get()).maxY());
  return Rect(b.minX(), top, b.size.width, std::max(0.0, b.maxY() - top));
}

// From version 7 the status bar lies over the top of the screen: a search bar that reaches up under it
// moves down by what it covers.
void SearchDisplayController::moveSearchBarBelowStatusBar() {
  auto& app = Application::sharedApplication();
  if (!searchBar_ || !searchBar_->window() || !searchBar_->superview() || app.systemMajorVersion() < 7) return;
  // The overlap in window coordinates: with the status bar ending at 20, a bar at 0 is covered by
  // 20 and a bar at 5 by 15. Zero or less means it is already clear. The bar needs a window for
  // this to be measured.
  double covered = app.statusBarFrame().maxY() - searchBar_->convertPointToView({0, 0}, nullptr).y;
  if (covered <= 0) return;
  Rect frame = searchBar_->frame();
  searchBarShift_ = covered;
  searchBar_->setFrame(Rect(frame.minX(), frame.minY() + covered, frame.size.width, frame.size.height));
  // Fills the strip the bar has just left: a bar moved from 0 to 20 gets a backdrop from 0 to 20.
  statusBarBackdrop_ = View::create(Rect(frame.minX(), frame.minY(), frame.size.width, covered));
  statusBarBackdrop_->setUserInteractionEnabled(false);
  statusBarBackdrop_->setAutoresizingMask(Autoresizing::FlexibleWidth);
  statusBarBackdrop_->setBackgroundColor(searchBar_->backgroundFillColor().value_or(Color::clearColor()));
  searchBar_->superview()->insertSubviewBelowSubview(statusBarBackdrop_, searchBar_);
  // A list that starts right under the bar would lose its first row under the moved bar: it is inset by
  // as much, and shows the same rows below the bar.
  for (const auto& sibling : searchBar_->superview()->subviews()) {
    auto list = std::dynamic_pointer_cast<ScrollView>(sibling);
    if (!list || list->isHidden()) continue;
    double top = list->frame().minY();
    // frame is still the bar's old place. With its bottom at 44 and a shift of 20, lists starting
    // from 43.5 up to, but not including, 64 are taken; the half point allows for rounding.
    if (top < frame.maxY() - 0.5 || top >= frame.maxY() + covered) continue;
    const Point offset = list->contentOffset();
    EdgeInsets inset = list->contentInset();
    inset.top += covered;
    list->setContentInset(inset);
    // An inset of 0 and an offset of 0 become 20 and -20, so the rows move down with the bar. The
    // offset was read before the inset changed, so the shift is applied to it just once.
    list->setContentOffset(Point(offset.x, offset.y - covered));
    insetLists_.push_back(list);
  }
  searchBar_->superview()->setNeedsLayout();
}

void SearchDisplayController::restoreSearchBarPosition() {
  if (statusBarBackdrop_) statusBarBackdrop_->removeFromSuperview();
  statusBarBackdrop_.reset();
  // Emptying the list first makes a second call harmless, as when the destructor runs after a
  // finished search. The insets must be put back before searchBarShift_ is cleared below.
  for (const auto& weak : std::exchange(insetLists_, {})) {
    auto list = weak.lock();
    if (!list) continue;
    const Point offset = list->contentOffset();
    EdgeInsets inset = list->contentInset();
    inset.top -= searchBarShift_;
    list->setContentInset(inset);
    list->setContentOffset(Point(offset.x, offset.y + searchBarShift_));
  }
  if (searchBarShift_ == 0 || !searchBar_) return;
  Rect frame = searchBar_->frame();
  // Subtracts the shift from the present frame instead of restoring a saved one, so a resize
  // during the search is kept.
  searchBar_->setFrame(Rect(frame.minX(), frame.minY() - searchBarShift_, frame.size.width, frame.size.height));
  searchBarShift_ = 0;
  if (auto parent = searchBar_->superview()) parent->setNeedsLayout();
}

void SearchDisplayController::setActiveAnimated(bool active, bool animated) {
  // Also stops the loop in which becoming first responder below reports the start of editing,
  // which calls this method again.
  if (active == active_) return;
  // Delegates called along the way may drop the last outside reference; this one keeps the object
  // alive until the method returns.
  auto keep = shared_from_this();
  auto contents = contents_.lock();
  double duration = animated ? kAnimationDuration : 0;
  std::weak_ptr<SearchDisplayController> weak = keep;
  if (active) {
    if (auto d = delegate()) d->searchDisplayControllerWillBeginSearch(*this);
    // Set before the bar becomes first responder and before searchTextChanged, which does nothing
    // while inactive.
    active_ = true;
    if (auto nav = contents ? contents->navigationController() : nullptr; nav && !nav->isNavigationBarHidden()) {
      nav->setNavigationBarHidden(true, animated);
      // Noted only when the bar was showing, so a navigation bar the app had already hidden stays
      // hidden afterwards.
      hidNavigationBar_ = true;
      // The screen takes the bar's place now, so that the search bar's place on screen is known.
      if (nav->isViewLoaded()) nav->view()->layoutIfNeeded();
    }
    moveSearchBarBelowStatusBar();
    if (searchBar_) searchBar_->setShowsCancelButton(true, animated);
    if (contents) {
      if (!dimming_) {
        dimming_ = View::create();
        dimming_->setBackgroundColor(Color::blackColor());
        // The recognizer belongs to a view this object owns, so it captures a weak pointer to
        // avoid a cycle.
        dimming_->addGestureRecognizer(TapGestureRecognizer::create([weak](GestureRecognizer& g) {
          if (g.state() != kGestureRecognized) return;
          if (auto self = weak.lock()) self->setActiveAnimated(false, true);
        }));
      }
      dimming_->setAlpha(0);
      // The view is reused, and a search that ended with results showing left it hidden.
      dimming_->setHidden(false);
      contents->view()->addSubview(dimming_);
      dimming_->setFrame(coveredFrame());
      View::animateWithDuration(duration, [this] { dimming_->setAlpha(kDimmingAlpha); });
    }
    if (searchBar_ && !searchBar_->isFirstResponder()) searchBar_->becomeFirstResponder();
    // Text set before the search began gets its results at once, without waiting for a keystroke.
    if (searchBar_ && !searchBar_->text().empty()) searchTextChanged(searchBar_->text());
    View::animateWithDuration(duration, [] {}, [weak](bool) {
      // If the search was ended during the animation, its start is no longer reported.
      if (auto self = weak.lock(); self && self->active_)
        if (auto d = self->delegate()) d->searchDisplayControllerDidBeginSearch(*self);
    });
    return;
  }
  if (auto d = delegate()) d->searchDisplayControllerWillEndSearch(*this);
  active_ = false;
  // Runs with active_ already false, so hideResults does not bring the dimming view back.
  hideResults();
  if (dimming_) {
    auto dimming = dimming_;
    View::animateWithDuration(duration, [dimming] { dimming->setAlpha(0); }, [dimming, weak](bool) {
      auto self = weak.lock();
      // A search begun again during the fade uses this same view, so it is then left in place.
      // With the controller gone it is removed.
      if (!self || !self->active_) dimming->removeFromSuperview();
    });
  }
  restoreSearchBarPosition();
  if (hidNavigationBar_) {
    hidNavigationBar_ = false;
    if (auto nav = contents ? contents->navigationController() : nullptr) nav->setNavigationBarHidden(false, animated);
  }
  if (searchBar_) {
    // Silent, so searchTextChanged does not run; the results were already taken away above.
    searchBar_->setText("");
    searchBar_->setShowsCancelButton(false, animated);
    searchBar_->resignFirstResponder();
  }
  View::animateWithDuration(duration, [] {}, [weak](bool) {
    if (auto self = weak.lock(); self && !self->active_)
      if (auto d = self->delegate()) d->searchDisplayControllerDidEndSearch(*self);
  });
}

void SearchDisplayController::searchTextChanged(const std::string& text) {
  if (!active_) return;
  auto keep = shared_from_this();
  if (text.empty()) {
    // Clearing the text keeps the search active and goes back to the dimmed content.
    hideResults();
    return;
  }
  showResults();
  auto d = delegate();
  if (!d || d->searchDisplayControllerShouldReloadTableForSearchString(*this, text)) results_->reloadData();
}

void SearchDisplayController::scopeChanged(int scope) {
  // Without text there are no results to reload. resultsShown_ also guarantees that results_
  // exists.
  if (!active_ || !resultsShown_) return;
  auto keep = shared_from_this();
  auto d = delegate();
  if (!d || d->searchDisplayControllerShouldReloadTableForSearchScope(*this, scope)) results_->reloadData();
}

void SearchDisplayController::showResults() {
  if (resultsShown_) return;
  auto contents = contents_.lock();
  if (!contents) return;
  auto table = searchResultsTableView();
  if (auto d = delegate()) d->searchDisplayControllerWillShowSearchResultsTableView(*this, *table);
  // Measured on each showing, because the bar may have moved since the last one.
  table->setFrame(coveredFrame());
  contents->view()->addSubview(table);
  resultsShown_ = true;
  if (dimming_) dimming_->setHidden(true);
  if (auto d = delegate()) d->searchDisplayControllerDidShowSearchResultsTableView(*this, *table);
}

void SearchDisplayController::hideResults() {
  if (!resultsShown_) return;
  if (auto d = delegate()) d->searchDisplayControllerWillHideSearchResultsTableView(*this, *results_);
  results_->removeFromSuperview();
  resultsShown_ = false;
  if (dimming_ && active_) dimming_->setHidden(false);
  if (auto d = delegate()) d->searchDisplayControllerDidHideSearchResultsTableView(*this, *results_);
}

}  // namespace platform
