#include "ui/KTRowButton.h"

namespace kestroval {

using platform::IndexPath;
using platform::Rect;
using platform::TableView;

std::shared_ptr<KTRowButton> KTRowButton::createWithFrameTableCellIdentifierDataSource(
    const Rect& frame, const std::string& cellIdentifier, std::shared_ptr<void> dataSource) {
  return View::make<KTRowButton>(frame, cellIdentifier, std::move(dataSource));
}

KTRowButton::KTRowButton(const Rect& frame, std::string cellIdentifier, std::shared_ptr<void> dataSource)
    : View(frame), cellIdentifier_(std::move(cellIdentifier)), dataSource_(std::move(dataSource)) {
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
}

void KTRowButton::layoutSubviews() {
  View::layoutSubviews();
  Rect frame(0, 0, bounds().size.width, bounds().size.height);
  if (!tableView_) {
    tableView_ = TableView::create(frame);
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setScrollEnabled(false);
    auto self = std::static_pointer_cast<KTRowButton>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    tableView_->registerNibForCellReuseIdentifier(cellIdentifier_, cellIdentifier_);
    addSubview(tableView_);
  } else if (!(tableView_->frame() == frame)) {
    tableView_->setFrame(frame);
    tableView_->reloadData();
  }
}

std::shared_ptr<platform::TableViewCell> KTRowButton::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                     const IndexPath&) {
  auto cell = table.dequeueReusableCellWithIdentifier(cellIdentifier_);
  if (!cell) cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, cellIdentifier_);
  if (auto rowCell = std::dynamic_pointer_cast<KTRowButtonTableCell>(cell)) {
    rowCell->setDataSource(dataSource_);
    rowCell->layoutCell();
  }
  return cell;
}

std::optional<double> KTRowButton::tableViewHeightForRowAtIndexPath(TableView& table, const IndexPath&) {
  return table.frame().size.height;
}

void KTRowButton::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
  table.deselectRowAtIndexPathAnimated(indexPath, true);
  if (auto d = delegate()) d->rowButtonPressed();
}

}  // namespace kestroval
