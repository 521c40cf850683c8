#pragma once
// A table data source over a list of items (or, with sections, a list of lists), with cells made from
// the interface named by the cell identifier and filled by a block.
#include <functional>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>  // members hold a Value by value

#include "platform/foundation/Value.h"
#include "platform/kit/TableView.h"

namespace kestroval {

class KTArrayDataSource : public platform::TableViewDataSource {
 public:
  using ConfigureCellBlock = std::function<void(platform::TableViewCell& cell, const platform::Value& item)>;

  static std::shared_ptr<KTArrayDataSource> createWithItemsCellIdentifierConfigureCellBlockHasMultipleSections(
      platform::Value items, const std::string& cellIdentifier, ConfigureCellBlock configureCellBlock,
      bool hasMultipleSections);

  // Null when the index path lies outside the items.
  platform::Value itemAtIndexPath(const platform::IndexPath& indexPath) const;
  const platform::Value& items() const { return items_; }
  void setItems(platform::Value items) { items_ = std::move(items); }

  int numberOfSectionsInTableView(platform::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                          const platform::IndexPath& indexPath) override;

 private:
  KTArrayDataSource() = default;
  platform::Value items_;
  std::string cellIdentifier_;
  ConfigureCellBlock configureCellBlock_;
  bool hasMultipleSections_ = false;
};

}  // namespace kestroval
