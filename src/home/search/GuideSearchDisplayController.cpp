/*
 * Adds a search bar to the results table and ties typing, keyboard focus and result selection
 * together. The bar is made in viewDidLoad so that viewDidAppear can focus it, and this
 * controller, as the bar's delegate, hands text changes straight to the results view.
 */
#include "home/search/GuideSearchDisplayController.h"

#include "home/search/GuideSearchResultsView.h"
#include "platform/kit/Label.h"

namespace kestroval {

GuideSearchDisplayController::GuideSearchDisplayController() = default;

void GuideSearchDisplayController::viewDidLoad() {
  GuideSearchViewController::viewDidLoad();
  if (auto helper = helperText()) helper->setText("");
  auto results = resultsView();
  // Without a results view no bar is made: ownedSearchBar_ stays null and viewDidAppear skips the
  // focus step.
  if (!results) return;
  auto bar = platform::SearchBar::create(platform::Rect(0, 0, results->bounds().size.width, kSearchBarHeight));
  bar->setBarTintColor(platform::Color::clearColor());
  bar->setSearchBarStyle(platform::SearchBarStyle::Minimal);
  bar->setBackgroundColor(platform::Color::clearColor());
  bar->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // shared_from_this needs a controller already owned by a shared_ptr, so this cannot move into
  // the constructor.
  bar->setDelegate(std::dynamic_pointer_cast<platform::SearchBarDelegate>(shared_from_this()));
  ownedSearchBar_ = bar;
  setSearchBar(bar);
  results->setFirstResponder(bar);
  results->tableView()->setTableHeaderView(bar);
}

void GuideSearchDisplayController::viewDidAppear(bool animated) {
  GuideSearchViewController::viewDidAppear(animated);
  if (ownedSearchBar_) ownedSearchBar_->becomeFirstResponder();
}

void GuideSearchDisplayController::searchBarTextDidChange(platform::SearchBar&, const std::string& searchText) {
  if (auto results = resultsView()) results->updateSearchText(searchText);
}

void GuideSearchDisplayController::didPushViewControllerFromResultsViewPushViewController(
    GuideSearchResultsView&, const std::shared_ptr<platform::ViewController>&) {
  if (searchResultSelectedCallback_) searchResultSelectedCallback_();
}

}  // namespace kestroval
