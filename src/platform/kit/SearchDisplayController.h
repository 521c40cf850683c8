#pragma once
// Runs a search over a screen: a search bar, the screen whose content is searched, a dimming view over
// that content while the search is active and the text is empty, and a results table over it once text
// is typed. Beginning to edit the bar starts the search; the cancel button or a tap on the dimming view
// ends it. Each change of text or scope asks the delegate whether to reload the results. While the search
// is active the navigation bar is hidden, and a search bar that would then lie under the status bar moves
// down below it, with a backdrop in the bar's colour behind the status bar.
#include <memory>
#include <vector>
#include <string>

#include "platform/kit/SearchBar.h"
#include "platform/kit/TableView.h"

namespace platform {

class SearchDisplayController;
class ViewController;

class SearchDisplayDelegate {
 public:
  virtual ~SearchDisplayDelegate() = default;
  virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController&) {}
  virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController&) {}
  virtual void searchDisplayControllerWillEndSearch(SearchDisplayController&) {}
  virtual void searchDisplayControllerDidEndSearch(SearchDisplayController&) {}
  virtual void searchDisplayControllerDidLoadSearchResultsTableView(SearchDisplayController&, TableView&) {}
  virtual void searchDisplayControllerWillUnloadSearchResultsTableView(SearchDisplayController&, TableView&) {}
  virtual void searchDisplayControllerWillShowSearchResultsTableView(SearchDisplayController&, TableView&) {}
  virtual void searchDisplayControllerDidShowSearchResultsTableView(SearchDisplayController&, TableView&) {}
  virtual void searchDisplayControllerWillHideSearchResultsTableView(SearchDisplayController&, TableView&) {}
  virtual void searchDisplayControllerDidHideSearchResultsTableView(SearchDisplayController&, TableView&) {}
  virtual bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController&, const std::string&) {
    return true;
  }
  virtual bool searchDisplayControllerShouldReloadTableForSearchScope(SearchDisplayController&, int) { return true; }
};

class SearchDisplayController : public std::enable_shared_from_this<SearchDisplayController> {
 public:
  static constexpr double kAnimationDuration = 0.25;
  static constexpr double kDimmingAlpha = 0.4;
  // Becomes the search bar's delegate.
  static std::shared_ptr<SearchDisplayController> create(std::shared_ptr<SearchBar> searchBar,
                                                         std::shared_ptr<ViewController> contentsController);
  virtual ~SearchDisplayController();

  std::shared_ptr<SearchBar> searchBar() const { return searchBar_; }
  std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }
  // Made on first use (the delegate hears that it was loaded).
  std::shared_ptr<TableView> searchResultsTableView();
  bool isSearchResultsTableViewLoaded() const { return static_cast<bool>(results_); }
  bool isShowingSearchResults() const { return resultsShown_; }
  std::shared_ptr<View> dimmingView() const { return dimming_; }
  // Behind the status bar above the moved search bar while the search is active; none otherwise.
  std::shared_ptr<View> statusBarBackdrop() const { return statusBarBackdrop_; }

  void setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDataSource> searchResultsDataSource() const { return resultsDataSource_.lock(); }
  void setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate);
  std::shared_ptr<TableViewDelegate> searchResultsDelegate() const { return resultsDelegate_.lock(); }
  std::shared_ptr<SearchDisplayDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SearchDisplayDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& searchResultsTitle() const { return resultsTitle_; }
  void setSearchResultsTitle(const std::string& title) { resultsTitle_ = title; }

  bool isActive() const { return active_; }
  void setActive(bool active) { setActiveAnimated(active, false); }
  virtual void setActiveAnimated(bool active, bool animated);

 protected:
  SearchDisplayController(std::shared_ptr<SearchBar> searchBar, std::shared_ptr<ViewController> contentsController);
  // Starts hearing the search bar; a subclass made by its own factory calls it once a shared pointer holds it.
  void listenToSearchBar();

 private:
  struct BarDelegate;
  void searchTextChanged(const std::string& text);
  void scopeChanged(int scope);
  void showResults();
  void hideResults();
  Rect coveredFrame();
  void moveSearchBarBelowStatusBar();
  void restoreSearchBarPosition();

  std::shared_ptr<SearchBar> searchBar_;
  std::weak_ptr<ViewController> contents_;
  std::shared_ptr<BarDelegate> barDelegate_;
  std::shared_ptr<TableView> results_;
  std::shared_ptr<View> dimming_;
  std::shared_ptr<View> statusBarBackdrop_;
  double searchBarShift_ = 0;
  // Lists right under the search bar, pushed down with it while it stands below the status bar.
  std::vector<std::weak_ptr<ScrollView>> insetLists_;
  std::weak_ptr<TableViewDataSource> resultsDataSource_;
  std::weak_ptr<TableViewDelegate> resultsDelegate_;
  std::weak_ptr<SearchDisplayDelegate> delegate_;
  std::string resultsTitle_;
  bool active_ = false;
  bool resultsShown_ = false;
  bool hidNavigationBar_ = false;
};

}  // namespace platform
