/*
 * Presents a results view as a screen of its own. loadView makes that view the controller's view
 * and lays a helper label over it; viewDidLoad connects it to the search bar, the navigation
 * controller and the current guide, then passes on the text. As the view's delegate, the
 * controller fades the label in or out after a page has been shown.
 */
#include "home/search/GuideSearchViewController.h"

#include "app/routing/KTScreenRegistry.h"
#include "data/GuideDataManager.h"
#include "home/search/GuideSearchResultsView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/SearchBar.h"

namespace kestroval {

GuideSearchViewController::GuideSearchViewController() = default;

void GuideSearchViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  // Only stored here; viewDidLoad reads it, so the parameters have to arrive before the view
  // loads.
  if (auto it = parameters.find("searchText"); it != parameters.end()) searchText_ = it->second;
}

void GuideSearchViewController::loadView() {
  auto results = GuideSearchResultsView::create(platform::Rect(0, 0, 320, 480));
  results->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  auto helper = platform::Label::create(platform::Rect(20, 120, 280, 40));
  helper->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  helper->setTextAlignment(platform::TextAlignment::Center);
  helper->setFont(platform::Font::fontWithName("HelveticaNeue", 14));
  helper->setTextColor(platform::Color::grayColor());
  results->addSubview(helper);
  // The results view owns the label as its subview; the controller keeps only a weak reference.
  helperText_ = helper;
  setView(results);
}

std::shared_ptr<GuideSearchResultsView> GuideSearchViewController::resultsView() const {
  // view() is called on a non-const controller, hence the cast; the result is null if the view is
  // of another type.
  return std::dynamic_pointer_cast<GuideSearchResultsView>(const_cast<GuideSearchViewController*>(this)->view());
}

void GuideSearchViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  setTitle("Search Results");
  if (auto helper = helperText()) helper->setText(platform::localizedString("GUIDE_DOWNLOAD_NO_RESULTS"));
  auto results = resultsView();
  if (!results) return;
  results->setFirstResponder(searchBar_);
  results->setTargetNavigationController(targetNavigationController_);
  results->setDelegate(std::dynamic_pointer_cast<GuideSearchResultsDelegate>(shared_from_this()));
  // The guide has to be set before updateSearchText below, because reloadData picks it up when it
  // queues the search.
  results->setupWithGuide(GuideDataManager::sharedGuideDataManager().currentGuide());
  // Without a text the view keeps its "too short" hint, as for a text the user has not typed yet.
  if (searchText_) {
    results->updateSearchText(*searchText_);
  } else {
    results->updateHelperText();
  }
}

void GuideSearchViewController::viewWillDisappear(bool animated) {
  if (auto bar = searchBar()) bar->resignFirstResponder();
  ModularViewController::viewWillDisappear(animated);
}

void GuideSearchViewController::guideSearchResultsViewDidUpdate(GuideSearchResultsView& view) {
  auto helper = helperText();
  if (!helper) return;
  double target = view.searchResults().empty() ? 1 : 0;
  // Animates only on a change, so further pages of hits do not restart a fade that has already
  // finished.
  if (helper->alpha() != target) {
    platform::View::animateWithDuration(kHelperFadeSeconds, [helper, target] { helper->setAlpha(target); });
  }
}

void registerGuideSearchScreens() {
  KTScreenRegistry::sharedRegistry().registerScreen(GuideSearchViewController::kInterfaceName, [] {
    return std::make_shared<GuideSearchViewController>();
  });
}

}  // namespace kestroval
