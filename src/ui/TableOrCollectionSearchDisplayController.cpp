#include "ui/TableOrCollectionSearchDisplayController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Application.h"
#include "ui/KTSearchDisplayController.h"
#include "ui/NoResultsViewController.h"

namespace kestroval {

using platform::TableView;
using Wrapper = TableOrCollectionSearchDisplayController;

std::shared_ptr<Wrapper> Wrapper::createWithSearchBarContentsController(std::shared_ptr<platform::SearchBar> searchBar,
                                                                        std::shared_ptr<platform::ViewController> contents) {
  std::shared_ptr<Wrapper> made(new Wrapper());
  made->internal_ = KTSearchDisplayController::create(std::move(searchBar), std::move(contents));
  made->internal_->setDelegate(std::static_pointer_cast<platform::SearchDisplayDelegate>(made));
  made->internal_->searchResultsTableView()->registerClassForCellReuseIdentifier(
      [](const std::string& id) { return platform::TableViewCell::create(platform::TableViewCellStyle::Default, id); },
      kCellReuseIdentifier);
  made->configureForTableView();
  return made;
}

Wrapper::~TableOrCollectionSearchDisplayController() { keyboardObserver_.reset(); }

std::shared_ptr<platform::CollectionView> Wrapper::searchResultsCollectionView() {
  if (!grid_) {
    auto table = internal_->searchResultsTableView();
    grid_ = platform::CollectionView::create(table->frame(), platform::CollectionViewFlowLayout::create());
    grid_->setDataSource(gridDataSource_);
    grid_->setDelegate(gridDelegate_);
  }
  return grid_;
}

std::shared_ptr<NoResultsViewController> Wrapper::noResultsViewController() {
  if (!noResults_) noResults_ = NoResultsViewController::create();
  return noResults_;
}

void Wrapper::configureForTableView() {
  internal_->setSearchResultsDataSource(tableDataSource_);
  internal_->setSearchResultsDelegate(tableDelegate_);
  internal_->searchResultsTableView()->setScrollEnabled(true);
}

void Wrapper::configureForCollectionView() {
  internal_->setSearchResultsDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self()));
  internal_->setSearchResultsDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self()));
  internal_->searchResultsTableView()->setScrollEnabled(false);
}

void Wrapper::configureNoResultsView() {
  noResultsViewController()->loadViewIfNeeded();
  internal_->setSearchResultsDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self()));
  internal_->setSearchResultsDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self()));
  internal_->searchResultsTableView()->setScrollEnabled(false);
}

void Wrapper::setSearchControllerType(unsigned type) {
  if (type == type_) return;
  type_ = type;
  if (type == kCollection) configureForCollectionView();
  else configureForTableView();
}

void Wrapper::setShowNoResultsView(bool show) {
  showNoResults_ = show;
  if (show) {
    configureNoResultsView();
    internal_->searchResultsTableView()->reloadData();
    return;
  }
  if (type_ == kCollection) configureForCollectionView();
  else configureForTableView();
  internal_->searchResultsTableView()->reloadData();
  if (grid_) grid_->reloadData();
}

void Wrapper::setSearchResultsTableViewDataSource(std::weak_ptr<platform::TableViewDataSource> dataSource) {
  tableDataSource_ = dataSource;
  if (type_ == kTable && !showNoResults_) internal_->setSearchResultsDataSource(std::move(dataSource));
}

void Wrapper::setSearchResultsTableViewDelegate(std::weak_ptr<platform::TableViewDelegate> delegate) {
  tableDelegate_ = delegate;
  if (type_ == kTable && !showNoResults_) internal_->setSearchResultsDelegate(std::move(delegate));
}

void Wrapper::setSearchResultsCollectionViewDataSource(std::weak_ptr<platform::CollectionViewDataSource> dataSource) {
  gridDataSource_ = dataSource;
  if (grid_) grid_->setDataSource(std::move(dataSource));
}

void Wrapper::setSearchResultsCollectionViewDelegate(std::weak_ptr<platform::CollectionViewDelegate> delegate) {
  gridDelegate_ = delegate;
  if (grid_) grid_->setDelegate(std::move(delegate));
}

void Wrapper::reloadInternalData() { internal_->searchResultsTableView()->reloadData(); }

bool Wrapper::isActive() const { return internal_->isActive(); }
void Wrapper::setActive(bool active) { internal_->setActive(active); }
void Wrapper::setActiveAnimated(bool active, bool animated) { internal_->setActiveAnimated(active, animated); }
std::shared_ptr<platform::SearchBar> Wrapper::searchBar() const { return internal_->searchBar(); }
std::shared_ptr<platform::ViewController> Wrapper::searchContentsController() const {
  return internal_->searchContentsController();
}
std::shared_ptr<TableView> Wrapper::searchResultsTableView() const { return internal_->searchResultsTableView(); }
std::string Wrapper::searchResultsTitle() const { return internal_->searchResultsTitle(); }
void Wrapper::setSearchResultsTitle(const std::string& title) { internal_->setSearchResultsTitle(title); }

std::shared_ptr<platform::View> Wrapper::presentationView() {
  if (type_ == kCollection) return searchResultsCollectionView();
  return internal_->searchResultsTableView();
}

void Wrapper::searchDisplayControllerWillBeginSearch(platform::SearchDisplayController&) {
  if (auto d = delegate()) d->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(*this);
}
void Wrapper::searchDisplayControllerDidBeginSearch(platform::SearchDisplayController&) {
  if (auto d = delegate()) d->tableOrCollectionViewSearchDisplayControllerDidBeginSearch(*this);
}
void Wrapper::searchDisplayControllerWillEndSearch(platform::SearchDisplayController&) {
  if (auto d = delegate()) d->tableOrCollectionViewSearchDisplayControllerWillEndSearch(*this);
}
void Wrapper::searchDisplayControllerDidEndSearch(platform::SearchDisplayController&) {
  if (auto d = delegate()) d->tableOrCollectionViewSearchDisplayControllerDidEndSearch(*this);
}

void Wrapper::searchDisplayControllerDidLoadSearchResultsTableView(platform::SearchDisplayController&, TableView&) {
  if (type_ == kCollection) searchResultsCollectionView();
  if (auto d = delegate()) d->tableOrCollectionViewSearchDisplayControllerDidLoadSearchResultsView(*this, *presentationView());
}

void Wrapper::searchDisplayControllerWillUnloadSearchResultsTableView(platform::SearchDisplayController&, TableView&) {
  if (auto d = delegate())
    d->tableOrCollectionViewSearchDisplayControllerWillUnloadSearchResultsView(*this, *presentationView());
}

void Wrapper::searchDisplayControllerWillShowSearchResultsTableView(platform::SearchDisplayController&, TableView&) {
  std::weak_ptr<Wrapper> weak = self();
  keyboardObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      platform::kKeyboardWillHideNotification, nullptr, [weak](const platform::Notification&) {
        if (auto s = weak.lock()) s->keyboardWillHide();
      });
  if (auto d = delegate()) d->tableOrCollectionViewSearchDisplayControllerWillShowSearchResultsView(*this, *presentationView());
  if (grid_) grid_->setHidden(false);
}

void Wrapper::searchDisplayControllerDidShowSearchResultsTableView(platform::SearchDisplayController&, TableView&) {
  if (auto d = delegate()) d->tableOrCollectionViewSearchDisplayControllerDidShowSearchResultsView(*this, *presentationView());
}

void Wrapper::searchDisplayControllerWillHideSearchResultsTableView(platform::SearchDisplayController&, TableView&) {
  if (auto d = delegate()) d->tableOrCollectionViewSearchDisplayControllerWillHideSearchResultsView(*this, *presentationView());
  if (grid_) grid_->setHidden(true);
}

void Wrapper::searchDisplayControllerDidHideSearchResultsTableView(platform::SearchDisplayController&, TableView&) {
  keyboardObserver_.reset();
  if (auto d = delegate()) d->tableOrCollectionViewSearchDisplayControllerDidHideSearchResultsView(*this, *presentationView());
}

bool Wrapper::searchDisplayControllerShouldReloadTableForSearchString(platform::SearchDisplayController&,
                                                                      const std::string& text) {
  auto d = delegate();
  auto answer = d ? d->tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchString(*this, text)
                  : std::nullopt;
  if (!answer) return false;
  if (type_ == kCollection) {
    if (*answer) searchResultsCollectionView()->reloadData();
    return false;
  }
  return *answer;
}

bool Wrapper::searchDisplayControllerShouldReloadTableForSearchScope(platform::SearchDisplayController&, int scope) {
  auto d = delegate();
  auto answer = d ? d->tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchScope(*this, scope)
                  : std::nullopt;
  return answer.value_or(false);
}

void Wrapper::keyboardWillHide() {
  if (type_ == kCollection) internal_->searchResultsTableView()->reloadData();
}

int Wrapper::tableViewNumberOfRowsInSection(TableView&, int) { return showNoResults_ ? 1 : 0; }

std::shared_ptr<platform::TableViewCell> Wrapper::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                 const platform::IndexPath&) {
  return table.dequeueReusableCellWithIdentifier(kCellReuseIdentifier);
}

std::shared_ptr<platform::View> Wrapper::tableViewViewForHeaderInSection(TableView&, int) {
  if (showNoResults_) return noResultsViewController()->view();
  return searchResultsCollectionView();
}

std::optional<double> Wrapper::tableViewHeightForHeaderInSection(TableView& table, int) {
  if (showNoResults_) return noResultsViewController()->view()->frame().size.height;
  return table.frame().size.height;
}

}  // namespace kestroval
