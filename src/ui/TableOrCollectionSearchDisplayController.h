#pragma once
// Wraps the search display so a screen can show its results in the results table or in a grid, or replace
// them with a message screen (for instance while the typed text is too short). The search itself belongs
// to the screen; this object only chooses the presentation and passes the search events on.
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/CollectionView.h"
#include "platform/kit/SearchDisplayController.h"
#include "platform/kit/TableView.h"

namespace kestroval {

class KTSearchDisplayController;
class NoResultsViewController;
class TableOrCollectionSearchDisplayController;

// Every operation is optional; the two questions answer none when the delegate does not take them.
class TableOrCollectionSearchDisplayDelegate {
 public:
  using Wrapper = TableOrCollectionSearchDisplayController;
  virtual ~TableOrCollectionSearchDisplayDelegate() = default;
  virtual void tableOrCollectionViewSearchDisplayControllerWillBeginSearch(Wrapper&) {}
  virtual void tableOrCollectionViewSearchDisplayControllerDidBeginSearch(Wrapper&) {}
  virtual void tableOrCollectionViewSearchDisplayControllerWillEndSearch(Wrapper&) {}
  virtual void tableOrCollectionViewSearchDisplayControllerDidEndSearch(Wrapper&) {}
  virtual void tableOrCollectionViewSearchDisplayControllerDidLoadSearchResultsView(Wrapper&, platform::View&) {}
  virtual void tableOrCollectionViewSearchDisplayControllerWillUnloadSearchResultsView(Wrapper&, platform::View&) {}
  virtual void tableOrCollectionViewSearchDisplayControllerWillShowSearchResultsView(Wrapper&, platform::View&) {}
  virtual void tableOrCollectionViewSearchDisplayControllerDidShowSearchResultsView(Wrapper&, platform::View&) {}
  virtual void tableOrCollectionViewSearchDisplayControllerWillHideSearchResultsView(Wrapper&, platform::View&) {}
  virtual void tableOrCollectionViewSearchDisplayControllerDidHideSearchResultsView(Wrapper&, platform::View&) {}
  virtual std::optional<bool> tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchString(
      Wrapper&, const std::string&) {
    return std::nullopt;
  }
  virtual std::optional<bool> tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchScope(Wrapper&,
                                                                                                         int) {
    return std::nullopt;
  }
};

class TableOrCollectionSearchDisplayController : public std::enable_shared_from_this<TableOrCollectionSearchDisplayController>,
                                                 public platform::SearchDisplayDelegate,
                                                 public platform::TableViewDataSource,
                                                 public platform::TableViewDelegate {
 public:
  enum Type : unsigned { kTable = 0, kCollection = 1 };
  static constexpr const char* kCellReuseIdentifier = "TableOrCollectionSearchDisplayControllerCellReuseIdentifier";

  static std::shared_ptr<TableOrCollectionSearchDisplayController> createWithSearchBarContentsController(
      std::shared_ptr<platform::SearchBar> searchBar, std::shared_ptr<platform::ViewController> contents);
  ~TableOrCollectionSearchDisplayController() override;

  std::shared_ptr<KTSearchDisplayController> internalSearchDisplayController() const { return internal_; }
  std::shared_ptr<platform::CollectionView> internalCollectionView() const { return grid_; }
  // Makes the grid when needed.
  std::shared_ptr<platform::CollectionView> searchResultsCollectionView();
  std::shared_ptr<NoResultsViewController> noResultsViewController();

  unsigned searchControllerType() const { return type_; }
  void setSearchControllerType(unsigned type);
  bool showNoResultsView() const { return showNoResults_; }
  void setShowNoResultsView(bool show);
  std::shared_ptr<TableOrCollectionSearchDisplayDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TableOrCollectionSearchDisplayDelegate> d) { delegate_ = std::move(d); }

  void setSearchResultsTableViewDataSource(std::weak_ptr<platform::TableViewDataSource> dataSource);
  void setSearchResultsTableViewDelegate(std::weak_ptr<platform::TableViewDelegate> delegate);
  void setSearchResultsCollectionViewDataSource(std::weak_ptr<platform::CollectionViewDataSource> dataSource);
  void setSearchResultsCollectionViewDelegate(std::weak_ptr<platform::CollectionViewDelegate> delegate);
  void reloadInternalData();

  // Passed through to the wrapped controller.
  bool isActive() const;
  void setActive(bool active);
  void setActiveAnimated(bool active, bool animated);
  std::shared_ptr<platform::SearchBar> searchBar() const;
  std::shared_ptr<platform::ViewController> searchContentsController() const;
  std::shared_ptr<platform::TableView> searchResultsTableView() const;
  std::string searchResultsTitle() const;
  void setSearchResultsTitle(const std::string& title);

  // Heard from the wrapped controller.
  void searchDisplayControllerWillBeginSearch(platform::SearchDisplayController&) override;
  void searchDisplayControllerDidBeginSearch(platform::SearchDisplayController&) override;
  void searchDisplayControllerWillEndSearch(platform::SearchDisplayController&) override;
  void searchDisplayControllerDidEndSearch(platform::SearchDisplayController&) override;
  void searchDisplayControllerDidLoadSearchResultsTableView(platform::SearchDisplayController&,
                                                            platform::TableView&) override;
  void searchDisplayControllerWillUnloadSearchResultsTableView(platform::SearchDisplayController&,
                                                               platform::TableView&) override;
  void searchDisplayControllerWillShowSearchResultsTableView(platform::SearchDisplayController&,
                                                             platform::TableView&) override;
  void searchDisplayControllerDidShowSearchResultsTableView(platform::SearchDisplayController&,
                                                            platform::TableView&) override;
  void searchDisplayControllerWillHideSearchResultsTableView(platform::SearchDisplayController&,
                                                             platform::TableView&) override;
  void searchDisplayControllerDidHideSearchResultsTableView(platform::SearchDisplayController&,
                                                            platform::TableView&) override;
  bool searchDisplayControllerShouldReloadTableForSearchString(platform::SearchDisplayController&,
                                                               const std::string& text) override;
  bool searchDisplayControllerShouldReloadTableForSearchScope(platform::SearchDisplayController&, int scope) override;
  void keyboardWillHide();

  // The results table while it shows the grid or the message: one section whose header is that view.
  int tableViewNumberOfRowsInSection(platform::TableView&, int) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                          const platform::IndexPath&) override;
  std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView&, int) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
    return 0;
  }

 private:
  TableOrCollectionSearchDisplayController() = default;
  void configureForTableView();
  void configureForCollectionView();
  void configureNoResultsView();
  std::shared_ptr<platform::View> presentationView();
  std::shared_ptr<TableOrCollectionSearchDisplayController> self() { return shared_from_this(); }

  std::shared_ptr<KTSearchDisplayController> internal_;
  std::shared_ptr<platform::CollectionView> grid_;
  std::shared_ptr<NoResultsViewController> noResults_;
  unsigned type_ = kTable;
  bool showNoResults_ = false;
  std::weak_ptr<TableOrCollectionSearchDisplayDelegate> delegate_;
  std::weak_ptr<platform::TableViewDataSource> tableDataSource_;
  std::weak_ptr<platform::TableViewDelegate> tableDelegate_;
  std::weak_ptr<platform::CollectionViewDataSource> gridDataSource_;
  std::weak_ptr<platform::CollectionViewDelegate> gridDelegate_;
  std::shared_ptr<void> keyboardObserver_;
};

}  // namespace kestroval
