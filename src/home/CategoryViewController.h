#pragma once
// A folder of the home menu shown as a pushed list: one row per item with its icon and name. A row opens
// its item's link, or another list for a folder inside the folder. Its parameters are "menus" (the items'
// ids, comma-separated, in order) and "title".
#include <memory>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "data/MenuItem.h"
#include "platform/kit/TableView.h"

namespace kestroval {

class CategoryViewController : public ModularViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
 public:
  static constexpr double kMinimumRowHeight = 50;
  static constexpr double kHighlightSeconds = 1;

  CategoryViewController();

  void setupWithParameters(const KTParameters& parameters) override;
  const std::vector<MenuItem>& menuArray() const { return menuArray_; }
  std::shared_ptr<platform::TableView> trackTableView() const { return trackTableView_; }
  // The row height for a name at a table width.
  static double rowHeightForCaptionInWidth(const std::string& caption, double tableWidth);

  void loadView() override;
  void applyTheme(const KTTheme& theme) override;
  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                          const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                         const platform::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void removeCellHighlight(platform::TableViewCell& cell);

 private:
  std::vector<MenuItem> menuArray_;
  std::shared_ptr<platform::TableView> trackTableView_;
};

}  // namespace kestroval
