#pragma once
// The tablet's search, shown in a popover: the search screen with its own search bar as the table's
// header; every text change searches, and a pushed result runs the callback (the popover closes).
#include <functional>
#include <memory>

#include "home/search/GuideSearchViewController.h"
#include "platform/kit/SearchBar.h"

namespace kestroval {

class GuideSearchDisplayController : public GuideSearchViewController, public platform::SearchBarDelegate {
 public:
  static constexpr double kSearchBarHeight = 40;

  GuideSearchDisplayController();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void searchBarTextDidChange(platform::SearchBar& bar, const std::string& searchText) override;
  bool searchBarShouldBeginEditing(platform::SearchBar&) override { return true; }
  bool searchBarShouldEndEditing(platform::SearchBar&) override { return true; }
  void didPushViewControllerFromResultsViewPushViewController(
      GuideSearchResultsView& view, const std::shared_ptr<platform::ViewController>& pushed) override;

  const std::function<void()>& searchResultSelectedCallback() const { return searchResultSelectedCallback_; }
  void setSearchResultSelectedCallback(std::function<void()> callback) {
    searchResultSelectedCallback_ = std::move(callback);
  }

 private:
  std::shared_ptr<platform::SearchBar> ownedSearchBar_;
  std::function<void()> searchResultSelectedCallback_;
};

}  // namespace kestroval
