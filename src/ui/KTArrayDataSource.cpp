#include "ui/KTArrayDataSource.h"

#include "platform/kit/InterfaceRegistry.h"

namespace kestroval {

std::shared_ptr<KTArrayDataSource> KTArrayDataSource::createWithItemsCellIdentifierConfigureCellBlockHasMultipleSections(
    platform::Value items, const std::string& cellIdentifier, ConfigureCellBlock configureCellBlock,
    bool hasMultipleSections) {
  std::shared_ptr<KTArrayDataSource> source(new KTArrayDataSource());
  source->items_ = std::move(items);
  source->cellIdentifier_ = cellIdentifier;
  source->configureCellBlock_ = std::move(configureCellBlock);
  source->hasMultipleSections_ = hasMultipleSections;
  return source;
}

platform::Value KTArrayDataSource::itemAtIndexPath(const platform::IndexPath& indexPath) const {
  const platform::Value* list = &items_;
  if (hasMultipleSections_) {
    if (!items_.is_array() || indexPath.section < 0 || indexPath.section >= static_cast<int>(items_.size())) return {};
    list = &items_[indexPath.section];
  }
  if (!list->is_array() || indexPath.row < 0 || indexPath.row >= static_cast<int>(list->size())) return {};
  return (*list)[indexPath.row];
}

int KTArrayDataSource::numberOfSectionsInTableView(platform::TableView&) {
  if (!hasMultipleSections_) return 1;
  return items_.is_array() ? static_cast<int>(items_.size()) : 0;
}

int KTArrayDataSource::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
  const platform::Value* list = &items_;
  if (hasMultipleSections_) {
    if (!items_.is_array() || section < 0 || section >= static_cast<int>(items_.size())) return 0;
    list = &items_[section];
  }
  return list->is_array() ? static_cast<int>(list->size()) : 0;
}

std::shared_ptr<platform::TableViewCell> KTArrayDataSource::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
  auto cell = table.dequeueReusableCellWithIdentifier(cellIdentifier_);
  if (!cell) {
    auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(cellIdentifier_);
    if (loaded) cell = std::dynamic_pointer_cast<platform::TableViewCell>(loaded->firstObject());
  }
  // A missing interface must not leave the table without a row.
  if (!cell) cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, cellIdentifier_);
  if (configureCellBlock_) configureCellBlock_(*cell, itemAtIndexPath(indexPath));
  return cell;
}

}  // namespace kestroval
