#pragma once
// The pull-down search of the home grid: a container as high as the home's view holding the search bar
// and the results view. It sits just above the header, outside the screen, while the search is closed;
// pulling the grid down moves the header and the bar with the finger, and a pull of more than 40 points
// opens the search. It listens to the grid's scrolling: the first step of a gesture decides its axis and
// locks the other, the page dots follow sideways moves, and the grid snaps back to a page.
//
// It lives in the home's view tree, so it lives as long as the home's view does.
#include <memory>

#include "platform/kit/ScrollView.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/View.h"

namespace platform {
class Button;
class GestureRecognizer;
}  // namespace platform

namespace kestroval {

class GuideSearchResultsView;
class KTPageControl;
class MenuViewController;

class GuideSearchContainerView : public platform::View,
                                 public platform::ScrollViewDelegate,
                                 public platform::SearchBarDelegate {
 public:
  static constexpr double kSearchBarContainerHeight = 44;
  static constexpr double kOpenSeconds = 0.3;
  static constexpr double kResultsFadeSeconds = 0.5;

  // Gives the home a grid that takes pulls and, once its view is loaded, adds the search above its header.
  // Call before the home is shown.
  static std::shared_ptr<GuideSearchContainerView> attachToHome(const std::shared_ptr<MenuViewController>& home);

  int scrollDirection() const { return scrollDirection_; }
  bool searchIsVisible() const { return searchIsVisible_; }
  platform::Point lastContentOffset() const { return lastContentOffset_; }
  std::shared_ptr<platform::View> searchBarContainer() const { return searchBarContainer_; }
  std::shared_ptr<platform::SearchBar> searchBar() const { return searchBar_; }
  std::shared_ptr<GuideSearchResultsView> guideSearchResultsView() const { return resultsView_; }
  std::shared_ptr<platform::Button> tapInterceptionButton() const { return tapInterceptionButton_; }

  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  // The header's pan (phone): a pull on the header works like a pull on the grid. Ignored while the
  // search is open.
  void panGestureOnHeader(platform::GestureRecognizer& gesture);
  void panGestureOnHeaderWithTranslation(platform::Point translation, bool ended);
  // The page dots were tapped: the grid shows their page.
  void changePage();
  void updateSearchBarFrame();
  void adjustBarAndStartSearch();
  void adjustBarAndEndSearch();
  void searchBarTextDidChange(platform::SearchBar& bar, const std::string& searchText) override;
  void searchBarCancelButtonClicked(platform::SearchBar& bar) override;

 protected:
  explicit GuideSearchContainerView(const platform::Rect& frame);

 private:
  void build(const std::shared_ptr<MenuViewController>& home);
  void resetAxis(platform::ScrollView& scrollView);
  void restBehindHome(platform::View& root);

  std::weak_ptr<MenuViewController> home_;
  std::shared_ptr<platform::View> searchBarContainer_;
  std::shared_ptr<platform::SearchBar> searchBar_;
  std::shared_ptr<GuideSearchResultsView> resultsView_;
  std::shared_ptr<platform::Button> tapInterceptionButton_;
  int scrollDirection_ = 2;
  platform::Point lastContentOffset_;
  bool searchIsVisible_ = false;
};

}  // namespace kestroval
