/*
 * Declares a controller that is also the delegate of the results view it shows. The search bar,
 * navigation controller and text are stored here and handed to that view in viewDidLoad, so values
 * set later do not reach it.
 */
#pragma once
// The search screen opened by a "guideSearch" link: a results view over the open guide, started with the
// link's "searchText".
#include <memory>
#include <optional>
#include <string>

#include "app/screens/ModularViewController.h"
#include "home/search/GuideSearchResultsDelegate.h"

namespace platform {
class Label;
class NavigationController;
class SearchBar;
}  // namespace platform

namespace kestroval {

class GuideSearchResultsView;

class GuideSearchViewController : public ModularViewController, public GuideSearchResultsDelegate {
 public:
  static constexpr const char* kInterfaceName = "GuideSearchViewController";
  static constexpr double kHelperFadeSeconds = 0.3;

  GuideSearchViewController();

  void setupWithParameters(const KTParameters& parameters) override;
  void loadView() override;
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void guideSearchResultsViewDidUpdate(GuideSearchResultsView& view) override;

  std::shared_ptr<GuideSearchResultsView> resultsView() const;
  std::shared_ptr<platform::Label> helperText() const { return helperText_.lock(); }
  // Null when no bar was set or the bar is gone; viewWillDisappear then skips giving up its focus.
  std::shared_ptr<platform::SearchBar> searchBar() const { return searchBar_.lock(); }
  void setSearchBar(std::weak_ptr<platform::SearchBar> bar) { searchBar_ = std::move(bar); }
  void setTargetNavigationController(std::weak_ptr<platform::NavigationController> controller) {
    targetNavigationController_ = std::move(controller);
  }
  const std::optional<std::string>& searchText() const { return searchText_; }

 private:
  std::weak_ptr<platform::NavigationController> targetNavigationController_;
  std::weak_ptr<platform::SearchBar> searchBar_;
  // Weak because the label belongs to the results view, which holds it as a subview.
  std::weak_ptr<platform::Label> helperText_;
  // Unset and empty differ: unset leads to the "too short" hint, while "" goes through
  // updateSearchText and, with the minimum of 3, gives the start hint.
  std::optional<std::string> searchText_;
};

// Makes "GuideSearchViewController" openable by link.
void registerGuideSearchScreens();

}  // namespace kestroval
